#!/usr/bin/env bash
# Cross-builds ledglow for a Raspberry Pi OS on ARM and runs the unit suite under qemu-user:
#   scripts/run-arm-tests.sh [armhf|arm64]   (default armhf: 32-bit; arm64: 64-bit)
# Tests that need a GL context (label "gl") are left out: llvmpipe under emulation is too slow
# for them. Everything else runs, including the child-process and input tests. Then the Debian
# package is made from the same build (scripts/run-package-tests.sh).
# Poco's development files are unpacked under LEDGLOW_CROSS_CACHE (default out/), where a kept
# machine finds them again.
set -uo pipefail
cd "$(dirname "$0")/.."
arch=${1:-armhf}
case "$arch" in
  armhf) triplet=arm-linux-gnueabihf ;;
  arm64) triplet=aarch64-linux-gnu ;;
  *) echo "run-arm-tests: unknown architecture $arch (armhf or arm64)" >&2; exit 2 ;;
esac
scripts/install-deps.sh "--${arch/armhf/arm}" --package || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
dir=out/build-$arch
mkdir -p out

# Poco's development files for $arch, unpacked into a folder of our own (the package conflicts
# with the native one), again whenever the installed Poco library changes version.
cache=${LEDGLOW_CROSS_CACHE:-$PWD/out}
sysroot=$cache/$arch-poco
version=$(dpkg-query -W -f='${Version}' "libpocofoundation80:$arch")
if [[ $(cat "$sysroot.version" 2>/dev/null) != "$version" ]]; then
  mkdir -p "$cache" && rm -rf "$sysroot.tmp" && mkdir -p "$sysroot.tmp" && (
    cd "$sysroot.tmp" &&
    apt-get download "libpoco-dev:$arch=$version" "libpocofoundation80:$arch=$version" >/dev/null &&
    for deb in ./*.deb; do dpkg-deb -x "$deb" "$sysroot.tmp/root"; done) ||
    { echo "could not unpack libpoco-dev:$arch"; exit 1; }
  rm -rf "$sysroot" && mv "$sysroot.tmp/root" "$sysroot" && rm -rf "$sysroot.tmp" &&
    echo "$version" >"$sysroot.version"
fi
echo "=== $dir: configure and build"
# Optimised as a package is, without debugging information (which costs compile time).
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="cmake/$arch-toolchain.cmake" \
  -DPoco_DIR="$sysroot/usr/lib/$triplet/cmake/Poco" >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j"$jobs" || exit 1
file "$dir/bin/ledglow"
echo "=== $dir: tests under qemu-user"
status=0
(cd "$dir" && ctest --output-on-failure --timeout 600 -j"$jobs" -LE gl) || status=1
scripts/run-package-tests.sh "$dir" "$arch" || status=1
exit $status
