# Cross build for the handheld class: a 200 MHz ARM920T (ARMv4T) without
# floating-point hardware, so every float and double operation is a call into
# the soft-float library. Debian's gcc-arm-none-eabi compiles, and the C
# library, libm, libgcc and libstdc++ are the default ARMv4T ARM-state
# soft-float builds of picolibc-arm-none-eabi and libstdc++-arm-none-eabi-
# picolibc: every instruction the program runs is ARMv4T. picolibc knows no
# operating system; src/platform/linux_runtime makes the programs static
# Linux processes (start-up, system calls), which run on a desktop under
# qemu-user (qemu-arm -cpu ti925t, an ARMv4T CPU).
#   cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/armv4t-picolibc.cmake
# scripts/arm-build.sh does that and more.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
# Programs link only with the runtime, which the build itself makes.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -ffp-contract=off is already in every build; it is repeated here because the
# float steps must round exactly as written on this target above all.
# _GNU_SOURCE: the POSIX and GNU declarations that the program uses, as g++
# always has them with glibc. The release build of picolibc is the one
# compiled for speed.
set(SIXBIT_ARM_FLAGS "-march=armv4t -mtune=arm920t -mfloat-abi=soft -marm -ffp-contract=off \
--specs=picolibcpp.specs --picolibc-buildtype=release -D_GNU_SOURCE \
-isystem ${CMAKE_CURRENT_LIST_DIR}/../src/platform/linux_runtime/include")
set(CMAKE_C_FLAGS_INIT "${SIXBIT_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${SIXBIT_ARM_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${SIXBIT_ARM_FLAGS}")

# The programs run under qemu-user; CMake uses this to run them.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm;-cpu;ti925t)

# The build links its programs with src/platform/linux_runtime, has no
# threads (so it cannot record) and no window system: only sixbit-headless.
set(SIXBIT_LINUX_RUNTIME ON CACHE BOOL "" FORCE)
set(SIXBIT_WITH_SDL OFF CACHE BOOL "" FORCE)
set(SIXBIT_BENCH OFF CACHE BOOL "" FORCE)
