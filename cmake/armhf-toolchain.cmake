# Cross-build for a 32-bit Raspberry Pi OS (armhf) with Debian's cross compiler and the armhf
# development packages (see debian-cross.cmake). Programs built this way run on the build
# machine under qemu-user: ctest uses the emulator below.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(LEDGLOW_CROSS_TRIPLET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

# The armhf loader and C library installed with the armhf packages (multiarch) are the ones the
# programs linked against. Pointing qemu at the cross toolchain's own copy (-L) mixes two builds
# of the C library, and threads then crash.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)
