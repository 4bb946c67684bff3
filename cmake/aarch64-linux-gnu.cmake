# Cross build for 64-bit ARM boards and handhelds (Debian's arm64) with
# Debian's aarch64-linux-gnu compilers and the arm64 libraries installed
# beside the build machine's (multiarch: dpkg --add-architecture arm64). The
# build is whole, as a native one: the window program, the asset pack (its
# generator built for the build machine), the tests, which run under
# qemu-user.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The Debian package's cross build (scripts/package.sh --arch arm64) needs no
# toolchain file: debhelper passes the same settings.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# The test programs run under qemu-user; CMake uses this to run them.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# Google Benchmark is not installed for arm64, and wall time under qemu says
# nothing; tools/insn-counter counts instructions instead.
set(SIXBIT_BENCH OFF CACHE BOOL "" FORCE)
