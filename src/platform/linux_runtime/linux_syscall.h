// Linux system calls of the ARM EABI, as the runtime uses them: numbers, the
// gate (start.S) and the conversion of a failed call's result into errno.
#pragma once

#include <errno.h>

extern "C" long linux_syscall(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0);

// The kernel's numbers on 32-bit ARM (EABI).
enum : long {
    SYS_EXIT = 1,
    SYS_FORK = 2,
    SYS_READ = 3,
    SYS_WRITE = 4,
    SYS_OPEN = 5,
    SYS_CLOSE = 6,
    SYS_UNLINK = 10,
    SYS_EXECVE = 11,
    SYS_CHDIR = 12,
    SYS_LSEEK = 19,
    SYS_GETPID = 20,
    SYS_ACCESS = 33,
    SYS_KILL = 37,
    SYS_RENAME = 38,
    SYS_MKDIR = 39,
    SYS_DUP = 41,
    SYS_PIPE = 42,
    SYS_TIMES = 43,
    SYS_BRK = 45,
    SYS_IOCTL = 54,
    SYS_SETPGID = 57,
    SYS_DUP2 = 63,
    SYS_GETTIMEOFDAY = 78,
    SYS_READLINK = 85,
    SYS_WAIT4 = 114,
    SYS_RT_SIGACTION = 174,
    SYS_GETCWD = 183,
    SYS_STAT64 = 195,
    SYS_FSTAT64 = 197,
    SYS_FCNTL64 = 221,
    SYS_EXIT_GROUP = 248,
    SYS_CLOCK_GETTIME = 263,
};

// A result from -4095 to -1 is an error number; errno gets the C library's
// number for it and the call returns -1.
long linux_result(long result);
