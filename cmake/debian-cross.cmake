# What a cross-build with Debian's cross compiler needs, whatever the target: included by the
# toolchain files (armhf-toolchain.cmake, arm64-toolchain.cmake) once they have set
# LEDGLOW_CROSS_TRIPLET, the target's GNU triplet. The target's development packages are
# installed beside the native ones (multiarch), and only theirs may be found.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${LEDGLOW_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${LEDGLOW_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${LEDGLOW_CROSS_TRIPLET})

set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${LEDGLOW_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
