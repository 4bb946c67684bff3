// The POSIX calls that the program and the C library make, each a Linux
// system call. picolibc's headers describe a generic system, so flags,
// records and error numbers are translated here where Linux's differ: open's
// flags, the stat record, the signal action record and the error numbers
// above 34.
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/linux_runtime/linux_syscall.h"

namespace {

// Linux's error numbers where picolibc's differ (1 to 34 are the same).
struct ErrorNumber {
    long linux_number;
    int ours;
};
constexpr ErrorNumber ERROR_NUMBERS[] = {
    {35, EDEADLK}, {36, ENAMETOOLONG}, {37, ENOLCK},    {38, ENOSYS},    {39, ENOTEMPTY},
    {40, ELOOP},   {75, EOVERFLOW},    {95, ENOTSUP},   {110, ETIMEDOUT}, {111, ECONNREFUSED},
};

int our_error(long linux_number) {
    if (linux_number <= 34) return static_cast<int>(linux_number);
    for (const ErrorNumber& e : ERROR_NUMBERS) {
        if (e.linux_number == linux_number) return e.ours;
    }
    return EIO;
}

// open's flags: picolibc's bits on the left, the ARM kernel's on the right.
struct OpenFlag {
    int ours;
    long linux_flag;
};
constexpr OpenFlag OPEN_FLAGS[] = {
    {O_CREAT, 00000100},   {O_EXCL, 00000200},     {O_NOCTTY, 00000400},     {O_TRUNC, 00001000},
    {O_APPEND, 00002000},  {O_NONBLOCK, 00004000}, {O_DIRECTORY, 00040000},  {O_NOFOLLOW, 00100000},
    {O_CLOEXEC, 02000000},
};
constexpr long LINUX_O_LARGEFILE = 00400000;

long linux_open_flags(int flags) {
    long result = (flags & O_ACCMODE) | LINUX_O_LARGEFILE;
    for (const OpenFlag& f : OPEN_FLAGS) {
        if (flags & f.ours) result |= f.linux_flag;
    }
    return result;
}

// The kernel's 64-bit record fields: the EABI aligns them to 8 bytes, the
// old ABI to 4.
#if SIXBIT_LINUX_OLD_ABI
typedef std::uint64_t kernel_u64 __attribute__((aligned(4)));
typedef std::int64_t kernel_s64 __attribute__((aligned(4)));
constexpr std::size_t STAT64_BYTES = 96;
#else
typedef std::uint64_t kernel_u64;
typedef std::int64_t kernel_s64;
constexpr std::size_t STAT64_BYTES = 104;
#endif

// The kernel's stat64 record on 32-bit ARM.
struct LinuxStat64 {
    kernel_u64 dev;
    std::uint8_t pad0[4];
    std::uint32_t short_ino;
    std::uint32_t mode;
    std::uint32_t nlink;
    std::uint32_t uid;
    std::uint32_t gid;
    kernel_u64 rdev;
    std::uint8_t pad3[4];
    kernel_s64 size;
    std::uint32_t blksize;
    kernel_u64 blocks;
    std::uint32_t atime, atime_nsec;
    std::uint32_t mtime, mtime_nsec;
    std::uint32_t ctime, ctime_nsec;
    kernel_u64 ino;
};
static_assert(sizeof(LinuxStat64) == STAT64_BYTES, "the kernel's struct stat64");

int stat_result(long result, const LinuxStat64& k, struct stat* st) {
    if (linux_result(result) < 0) return -1;
    std::memset(st, 0, sizeof *st);
    st->st_dev = static_cast<dev_t>(k.dev);
    st->st_ino = static_cast<ino_t>(k.ino);
    st->st_mode = static_cast<mode_t>(k.mode);
    st->st_nlink = static_cast<nlink_t>(k.nlink);
    st->st_uid = static_cast<uid_t>(k.uid);
    st->st_gid = static_cast<gid_t>(k.gid);
    st->st_rdev = static_cast<dev_t>(k.rdev);
    st->st_size = static_cast<off_t>(k.size);
    st->st_blksize = static_cast<blksize_t>(k.blksize);
    st->st_blocks = static_cast<blkcnt_t>(k.blocks);
    st->st_atime = static_cast<time_t>(k.atime);
    st->st_mtime = static_cast<time_t>(k.mtime);
    st->st_ctime = static_cast<time_t>(k.ctime);
    return 0;
}

// The kernel's signal action record for rt_sigaction on ARM.
struct LinuxSigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    std::uint32_t mask[2];
};
constexpr unsigned long LINUX_SA_RESTORER = 0x04000000;

long kernel(long number, const void* a, long b = 0, long c = 0) {
    return linux_syscall(number, reinterpret_cast<long>(a), b, c);
}

}  // namespace

long linux_result(long result) {
    if (result < 0 && result > -4096) {
        errno = our_error(-result);
        return -1;
    }
    return result;
}

extern "C" {

void linux_signal_return();

ssize_t read(int fd, void* buffer, size_t count) {
    return linux_result(linux_syscall(SYS_READ, fd, reinterpret_cast<long>(buffer), static_cast<long>(count)));
}

ssize_t write(int fd, const void* buffer, size_t count) {
    return linux_result(linux_syscall(SYS_WRITE, fd, reinterpret_cast<long>(buffer), static_cast<long>(count)));
}

int open(const char* path, int flags, ...) {
    long mode = 0;
    if (flags & O_CREAT) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, int);
        va_end(args);
    }
    return static_cast<int>(linux_result(kernel(SYS_OPEN, path, linux_open_flags(flags), mode)));
}

int close(int fd) { return static_cast<int>(linux_result(linux_syscall(SYS_CLOSE, fd))); }

off_t lseek(int fd, off_t offset, int whence) {
    return static_cast<off_t>(linux_result(linux_syscall(SYS_LSEEK, fd, offset, whence)));
}

int fstat(int fd, struct stat* st) {
    LinuxStat64 k;
    return stat_result(linux_syscall(SYS_FSTAT64, fd, reinterpret_cast<long>(&k)), k, st);
}

int stat(const char* path, struct stat* st) {
    LinuxStat64 k;
    return stat_result(kernel(SYS_STAT64, path, reinterpret_cast<long>(&k)), k, st);
}

int access(const char* path, int mode) { return static_cast<int>(linux_result(kernel(SYS_ACCESS, path, mode))); }

int chdir(const char* path) { return static_cast<int>(linux_result(kernel(SYS_CHDIR, path))); }

int mkdir(const char* path, mode_t mode) { return static_cast<int>(linux_result(kernel(SYS_MKDIR, path, mode))); }

int dup(int fd) { return static_cast<int>(linux_result(linux_syscall(SYS_DUP, fd))); }

int dup2(int fd, int to) { return static_cast<int>(linux_result(linux_syscall(SYS_DUP2, fd, to))); }

int unlink(const char* path) { return static_cast<int>(linux_result(kernel(SYS_UNLINK, path))); }

char* getcwd(char* buffer, size_t size) {
    return linux_result(kernel(SYS_GETCWD, buffer, static_cast<long>(size))) < 0 ? nullptr : buffer;
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
    return linux_result(kernel(SYS_READLINK, path, reinterpret_cast<long>(buffer), static_cast<long>(size)));
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    return static_cast<int>(
        linux_result(linux_syscall(SYS_IOCTL, fd, static_cast<long>(request), reinterpret_cast<long>(argument))));
}

// A terminal answers the terminal attributes request (TCGETS).
int isatty(int fd) {
    std::uint8_t termios[60];
    return linux_syscall(SYS_IOCTL, fd, 0x5401, reinterpret_cast<long>(termios)) == 0 ? 1 : 0;
}

// The process has one thread, so exit, the one call Linux 2.4 has, ends it
// as exit_group does.
[[noreturn]] void _exit(int status) {
    for (;;) linux_syscall(SIXBIT_LINUX_OLD_ABI ? SYS_EXIT : SYS_EXIT_GROUP, status);
}

pid_t getpid() { return static_cast<pid_t>(linux_syscall(SYS_GETPID)); }

int kill(pid_t pid, int sig) { return static_cast<int>(linux_result(linux_syscall(SYS_KILL, pid, sig))); }

int raise(int sig) { return kill(getpid(), sig); }

// Signal numbers and sa_mask bits up to 31 are Linux's own; the handler
// returns through linux_signal_return.
int sigaction(int sig, const struct sigaction* action, struct sigaction* old) {
    LinuxSigaction k_new = {};
    LinuxSigaction k_old = {};
    if (action != nullptr) {
        k_new.handler = action->sa_handler;
        k_new.flags = LINUX_SA_RESTORER;
        k_new.restorer = linux_signal_return;
        k_new.mask[0] = static_cast<std::uint32_t>(action->sa_mask);
    }
    long result = linux_syscall(SYS_RT_SIGACTION, sig, action != nullptr ? reinterpret_cast<long>(&k_new) : 0,
                                old != nullptr ? reinterpret_cast<long>(&k_old) : 0, 8);
    if (linux_result(result) < 0) return -1;
    if (old != nullptr) {
        old->sa_handler = k_old.handler;
        old->sa_mask = k_old.mask[0];
        old->sa_flags = 0;
    }
    return 0;
}

_sig_func_ptr signal(int sig, _sig_func_ptr handler) {
    struct sigaction action = {};
    struct sigaction old = {};
    action.sa_handler = handler;
    if (sigaction(sig, &action, &old) < 0) return SIG_ERR;
    return old.sa_handler;
}

int execve(const char* path, char* const argv[], char* const envp[]) {
    return static_cast<int>(
        linux_result(kernel(SYS_EXECVE, path, reinterpret_cast<long>(argv), reinterpret_cast<long>(envp))));
}

int execl(const char* path, const char* arg, ...) {
    const char* argv[16];
    int n = 0;
    argv[n++] = arg;
    va_list args;
    va_start(args, arg);
    while (argv[n - 1] != nullptr && n < 16) argv[n++] = va_arg(args, const char*);
    va_end(args);
    if (argv[n - 1] != nullptr) {
        errno = E2BIG;
        return -1;
    }
    return execve(path, const_cast<char* const*>(argv), environ);
}

// The kernel's times are 32-bit seconds and microseconds or nanoseconds;
// picolibc's time_t is 64-bit.
int gettimeofday(struct timeval* tv, void*) {
    std::int32_t k[2];
    if (linux_result(linux_syscall(SYS_GETTIMEOFDAY, reinterpret_cast<long>(k), 0)) < 0) return -1;
    tv->tv_sec = k[0];
    tv->tv_usec = k[1];
    return 0;
}

// picolibc numbers the clocks 0 (coarse real time), 1 (real time), 2 and 3
// (process and thread time) and 4 (monotonic); Linux 5, 0, 2, 3 and 1.
// Linux 2.4 has no clock_gettime: there every clock reads the time of day
// (the handheld's is not set while the show plays).
int clock_gettime(clockid_t clock, struct timespec* ts) {
    if (clock > 4) {
        errno = EINVAL;
        return -1;
    }
    if (SIXBIT_LINUX_OLD_ABI) {
        struct timeval tv;
        if (gettimeofday(&tv, nullptr) < 0) return -1;
        ts->tv_sec = tv.tv_sec;
        ts->tv_nsec = tv.tv_usec * 1000;
        return 0;
    }
    static const long LINUX_CLOCKS[] = {5, 0, 2, 3, 1};
    long linux_clock = LINUX_CLOCKS[clock];
    std::int32_t k[2];
    if (linux_result(linux_syscall(SYS_CLOCK_GETTIME, linux_clock, reinterpret_cast<long>(k))) < 0) return -1;
    ts->tv_sec = k[0];
    ts->tv_nsec = k[1];
    return 0;
}

int nanosleep(const struct timespec* wanted, struct timespec* left) {
    std::int32_t k[2] = {static_cast<std::int32_t>(wanted->tv_sec), static_cast<std::int32_t>(wanted->tv_nsec)};
    std::int32_t k_left[2] = {0, 0};
    long result = linux_syscall(SYS_NANOSLEEP, reinterpret_cast<long>(k), reinterpret_cast<long>(k_left));
    if (left != nullptr) {
        left->tv_sec = k_left[0];
        left->tv_nsec = k_left[1];
    }
    return static_cast<int>(linux_result(result));
}

// mmap2 takes the offset in pages of 4096 bytes.
void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
    if (offset % 4096 != 0) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    long result = linux_syscall(SYS_MMAP2, reinterpret_cast<long>(address), static_cast<long>(length), protection,
                                flags, fd, static_cast<long>(offset / 4096));
    // An address may look negative; only -4095 to -1 are errors.
    if (result < 0 && result > -4096) {
        linux_result(result);
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(result);
}

int munmap(void* address, size_t length) {
    return static_cast<int>(
        linux_result(linux_syscall(SYS_MUNMAP, reinterpret_cast<long>(address), static_cast<long>(length))));
}

clock_t times(struct tms* buffer) {
    return static_cast<clock_t>(linux_result(kernel(SYS_TIMES, buffer)));
}

}  // extern "C"
