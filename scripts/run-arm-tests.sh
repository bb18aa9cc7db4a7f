#!/usr/bin/env bash
# Cross-builds ledglow for 32-bit ARM (the Raspberry Pi's armhf) and runs the unit suite under
# qemu-user. Tests that need a GL context (label "gl") are left out: llvmpipe under emulation
# is too slow for them. Everything else runs, including the child-process and input tests.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --arm || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
dir=out/build-armhf
mkdir -p out

# Poco's armhf development files, unpacked into a folder of our own (the package conflicts with
# the native one).
sysroot=$PWD/out/armhf-poco
if [[ ! -d $sysroot/usr/lib/arm-linux-gnueabihf/cmake/Poco ]]; then
  rm -rf "$sysroot.tmp" && mkdir -p "$sysroot.tmp" && (
    cd "$sysroot.tmp" && apt-get download libpoco-dev:armhf libpocofoundation80:armhf >/dev/null &&
    for deb in ./*.deb; do dpkg-deb -x "$deb" "$sysroot.tmp/root"; done) ||
    { echo "could not unpack libpoco-dev:armhf"; exit 1; }
  rm -rf "$sysroot" && mv "$sysroot.tmp/root" "$sysroot" && rm -rf "$sysroot.tmp"
fi
echo "=== $dir: configure and build"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/armhf-toolchain.cmake \
  -DPoco_DIR="$sysroot/usr/lib/arm-linux-gnueabihf/cmake/Poco" >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j"$jobs" || exit 1
file "$dir/bin/ledglow"
echo "=== $dir: tests under qemu-arm"
cd "$dir" && ctest --output-on-failure --timeout 600 -j"$jobs" -LE gl
