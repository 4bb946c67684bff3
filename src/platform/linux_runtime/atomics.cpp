// The atomic read-modify-write helpers that the compiler calls on ARMv4T,
// which has no exclusive loads and stores (libgcc for Linux would call the
// kernel's helpers). Programs of this build run one thread, and no signal
// handler of theirs touches such a value, so a plain read-modify-write is
// atomic for them.

extern "C" {

unsigned int __atomic_fetch_add_4(volatile void* address, unsigned int value, int) {
    volatile unsigned int* word = static_cast<volatile unsigned int*>(address);
    unsigned int old = *word;
    *word = old + value;
    return old;
}

unsigned int __atomic_fetch_sub_4(volatile void* address, unsigned int value, int) {
    volatile unsigned int* word = static_cast<volatile unsigned int*>(address);
    unsigned int old = *word;
    *word = old - value;
    return old;
}

}  // extern "C"
