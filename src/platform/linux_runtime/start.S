@ The ARMv4T build's entry, thread pointer, signal return and system call
@ gate: the few routines of the Linux runtime that must be assembly. ARM
@ state, ARMv4T instructions only (no BLX, no CLZ, no coprocessor access).

        .syntax unified
        .arm
        .text

@ The kernel starts the process here with sp at argc, then argv, a null,
@ envp, a null and the auxiliary vector. The C++ start gets that address on
@ an 8-byte aligned stack, as the procedure call standard wants.
        .global _start
        .type   _start, %function
_start:
        mov     fp, #0
        mov     lr, #0
        mov     r0, sp
        bic     sp, sp, #7
        bl      linux_runtime_start
        b       .
        .size   _start, . - _start

#if !SIXBIT_LINUX_OLD_ABI
@ long linux_kernel_call(long number, long a, long b, long c, long d, long e, long f)
@ The EABI system call: number in r7, up to six arguments in r0 to r5, the
@ result (or minus the error number) in r0. The old ABI's gate, whose
@ numbers are part of the instruction, is gate_old_abi.cpp. linux_syscall,
@ the name the runtime calls, is a weak alias: a test double of the devices
@ may define it instead.
        .global linux_kernel_call
        .type   linux_kernel_call, %function
linux_kernel_call:
        stmfd   sp!, {r4, r5, r7, lr}
        mov     r7, r0
        mov     r0, r1
        mov     r1, r2
        mov     r2, r3
        ldr     r3, [sp, #16]
        ldr     r4, [sp, #20]
        ldr     r5, [sp, #24]
        svc     #0
        ldmfd   sp!, {r4, r5, r7, lr}
        bx      lr
        .size   linux_kernel_call, . - linux_kernel_call
        .weak   linux_syscall
        .type   linux_syscall, %function
        .set    linux_syscall, linux_kernel_call
#endif

@ The thread pointer for thread-local variables (errno and the C++ runtime's
@ own): the compiler calls this helper, which may change r0 alone. The
@ ARM920T has no thread register; the one thread's pointer is a variable.
        .global __aeabi_read_tp
        .type   __aeabi_read_tp, %function
__aeabi_read_tp:
        ldr     r0, 1f
        ldr     r0, [r0]
        bx      lr
1:      .word   linux_thread_pointer
        .size   __aeabi_read_tp, . - __aeabi_read_tp

@ Where a signal handler returns: sigreturn (119) restores the state the
@ kernel saved before it called the handler. (Handlers are installed without
@ SA_SIGINFO, so the kernel's frame is the plain one, not rt_sigreturn's.)
        .global linux_signal_return
        .type   linux_signal_return, %function
linux_signal_return:
#if SIXBIT_LINUX_OLD_ABI
        swi     #0x900000 + 119
#else
        mov     r7, #119
        svc     #0
#endif
        .size   linux_signal_return, . - linux_signal_return

@ The full memory barrier that atomic operations call on ARMv4T, which has
@ no barrier instruction: one core and one thread need nothing beyond the
@ call itself, which the compiler does not reorder memory accesses across.
        .global __sync_synchronize
        .type   __sync_synchronize, %function
__sync_synchronize:
        bx      lr
        .size   __sync_synchronize, . - __sync_synchronize

        .section .note.GNU-stack, "", %progbits
