/* The ARMv4T build's ioctl, a Linux system call (posix.cpp): picolibc has
   no header for it. */
#ifndef SIXBIT_LINUX_RUNTIME_SYS_IOCTL_H
#define SIXBIT_LINUX_RUNTIME_SYS_IOCTL_H

#ifdef __cplusplus
extern "C" {
#endif

int ioctl(int fd, unsigned long request, ...);

#ifdef __cplusplus
}
#endif

#endif
