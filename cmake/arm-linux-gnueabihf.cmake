# Cross build for 32-bit ARM boards with hardware floating point (Debian's
# armhf: ARMv7-A, Thumb-2, VFPv3-D16, no NEON assumed) with Debian's
# arm-linux-gnueabihf compilers and the armhf libraries installed beside the
# build machine's (multiarch: dpkg --add-architecture armhf). Whole, as a
# native build; the tests run under qemu-user.
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
# The Debian package's cross build (scripts/package.sh --arch armhf) needs no
# toolchain file: debhelper passes the same settings.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(PKG_CONFIG_EXECUTABLE arm-linux-gnueabihf-pkg-config CACHE FILEPATH "pkg-config for armhf")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)

set(SIXBIT_BENCH OFF CACHE BOOL "" FORCE)
