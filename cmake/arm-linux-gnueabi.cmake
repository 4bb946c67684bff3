# Cross build for the handheld class: a 200 MHz ARM9 (ARMv4T, ARM920T-like)
# without floating-point hardware, so every float and double operation is a
# call into the soft-float library. Debian's arm-linux-gnueabi compilers
# (g++-arm-linux-gnueabi); the programs are linked statically and run on a
# desktop under qemu-user (qemu-arm -cpu arm926).
#   cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake
# scripts/arm-build.sh does that and more.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

# -ffp-contract=off is already in every build; it is repeated here because the
# float steps must round exactly as written on this target above all.
set(SIXBIT_ARM_FLAGS "-march=armv4t -mtune=arm920t -mfloat-abi=soft -marm -ffp-contract=off")
set(CMAKE_C_FLAGS_INIT "${SIXBIT_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${SIXBIT_ARM_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run under qemu-user; CMake uses this to run them.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm;-cpu;arm926)

# The handheld has no window system here: only sixbit-headless.
set(SIXBIT_WITH_SDL OFF CACHE BOOL "" FORCE)
set(SIXBIT_BENCH OFF CACHE BOOL "" FORCE)
