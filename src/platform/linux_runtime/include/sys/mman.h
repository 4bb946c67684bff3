/* The ARMv4T build's memory mappings, Linux system calls (posix.cpp):
   picolibc has no header for them. The values are Linux's on ARM. */
#ifndef SIXBIT_LINUX_RUNTIME_SYS_MMAN_H
#define SIXBIT_LINUX_RUNTIME_SYS_MMAN_H

#include <sys/types.h>

#define PROT_READ 0x1
#define PROT_WRITE 0x2
#define MAP_SHARED 0x01
#define MAP_PRIVATE 0x02
#define MAP_FAILED ((void*)-1)

#ifdef __cplusplus
extern "C" {
#endif

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset);
int munmap(void* address, size_t length);

#ifdef __cplusplus
}
#endif

#endif
