# Cross-build for a 32-bit Raspberry Pi OS (armhf) with Debian's cross compiler and the
# armhf development packages installed beside the native ones (multiarch). Programs built this
# way run on the build machine under qemu-user: ctest uses the emulator below.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

# Only armhf libraries and pkg-config files may be found.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

# The armhf loader and C library installed with the armhf packages (multiarch) are the ones the
# programs linked against. Pointing qemu at the cross toolchain's own copy (-L) mixes two builds
# of the C library, and threads then crash.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)
