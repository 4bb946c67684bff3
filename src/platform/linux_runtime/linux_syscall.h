// Linux system calls on 32-bit ARM, as the runtime uses them: numbers, the
// gate and the conversion of a failed call's result into errno. The runtime
// comes in two flavours, one per system call convention of the kernels it
// meets (SIXBIT_LINUX_OLD_ABI picks the first):
//   old ABI  swi 0x900000 + n, the 2.4-series kernel of the handheld, with
//            the old ABI's record layouts (stat64) and only the calls Linux
//            2.4 has (exit for exit_group, gettimeofday for clock_gettime);
//   EABI     svc 0 with n in r7, the kernels of today's ARM Linux devices.
#pragma once

#include <errno.h>

#ifndef SIXBIT_LINUX_OLD_ABI
#define SIXBIT_LINUX_OLD_ABI 0
#endif

// The gate: the kernel's call `number` with up to six arguments; the result,
// or minus the error number. Programs reach the kernel through this name
// only; a test double of the devices may take it over (it is a weak alias
// of linux_kernel_call) and hand what it does not serve to linux_kernel_call.
extern "C" long linux_syscall(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0);
extern "C" long linux_kernel_call(long number, long a, long b, long c, long d, long e, long f);

// The kernel's numbers (the same in both conventions), the calls of
// linux_calls.def.
enum : long {
#define LINUX_CALL(name, number, flavours) SYS_##name = number,
#include "platform/linux_runtime/linux_calls.def"
#undef LINUX_CALL
};

// A result from -4095 to -1 is an error number; errno gets the C library's
// number for it and the call returns -1.
long linux_result(long result);
