# Cross-build for a 64-bit Raspberry Pi OS (arm64: the default on the Pi 3, 4 and 5) with
# Debian's cross compiler and the arm64 development packages (see debian-cross.cmake). Programs
# built this way run on the build machine under qemu-user, with the arm64 loader and C library
# of the multiarch packages (as for armhf: not the cross toolchain's copy).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LEDGLOW_CROSS_TRIPLET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
