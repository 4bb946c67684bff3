// The old ABI's system call gate: the call's number is part of the swi
// instruction (0x900000 + n), so each call of the old ABI's list in
// linux_calls.def has a swi of its own, and the gate picks it by number. A
// number off the list never reaches the kernel: the gate answers ENOSYS, as
// a kernel without the call would. (The EABI's gate, whose number goes in
// r7, is in start.S.)
#include "platform/linux_runtime/linux_syscall.h"

#if SIXBIT_LINUX_OLD_ABI

namespace {

constexpr long OLD_ABI = 1;
constexpr long EABI = 2;
constexpr long OLD_ABI_BASE = 0x900000;
constexpr long LINUX_ENOSYS = 38;

template <long N>
long old_abi_call(long a, long b, long c, long d, long e, long f) {
    register long r0 asm("r0") = a;
    register long r1 asm("r1") = b;
    register long r2 asm("r2") = c;
    register long r3 asm("r3") = d;
    register long r4 asm("r4") = e;
    register long r5 asm("r5") = f;
    asm volatile("swi %[call]"
                 : "+r"(r0)
                 : [call] "i"(OLD_ABI_BASE + N), "r"(r1), "r"(r2), "r"(r3), "r"(r4), "r"(r5)
                 : "memory");
    return r0;
}

}  // namespace

extern "C" long linux_kernel_call(long number, long a, long b, long c, long d, long e, long f) {
    switch (number) {
#define LINUX_CALL(name, n, flavours)                                   \
    case n:                                                             \
        if constexpr (((flavours) & OLD_ABI) != 0) {                    \
            return old_abi_call<n>(a, b, c, d, e, f);                   \
        } else {                                                        \
            return -LINUX_ENOSYS;                                       \
        }
#include "platform/linux_runtime/linux_calls.def"
#undef LINUX_CALL
        default:
            return -LINUX_ENOSYS;
    }
}

// The name the runtime calls; a test double of the devices may define it.
extern "C" long linux_syscall(long number, long a, long b, long c, long d, long e, long f)
    __attribute__((weak, alias("linux_kernel_call")));

#endif
