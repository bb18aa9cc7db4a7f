#!/usr/bin/env bash
# Installs the Debian packages ledglow needs, only those that are missing.
# apt-get update runs only when something has to be installed.
#   scripts/install-deps.sh            build and run
#   scripts/install-deps.sh --tests    also what the test suite needs (the virtual machine of
#                                      the console-display tests fetches its kernel itself)
#   scripts/install-deps.sh --arm      the armhf cross compiler, qemu-user and armhf libraries
#   scripts/install-deps.sh --arm64    the same for 64-bit ARM (arm64)
#   scripts/install-deps.sh --package  what building and checking the Debian package needs
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libpoco-dev libegl-dev libgles-dev libgl1-mesa-dri
          libx11-dev libudev-dev libdrm-dev libgbm-dev libfreeimage-dev libcli11-dev
          nlohmann-json3-dev)
foreign=()
# A Debian architecture's cross compiler (its GNU triplet's) and development libraries.
# libpoco-dev cannot be installed beside the native one: run-arm-tests.sh unpacks it into its
# own folder instead; its runtime library installs here.
cross_packages() {
  local arch=$1 triplet=$2
  foreign+=("$arch")
  packages+=("g++-$triplet" qemu-user-static file "libpocofoundation80:$arch"
             "libegl-dev:$arch" "libgles-dev:$arch" "libx11-dev:$arch" "libudev-dev:$arch"
             "libdrm-dev:$arch" "libgbm-dev:$arch" "libfreeimage-dev:$arch" "libgtest-dev:$arch"
             "libpcre3-dev:$arch" "zlib1g-dev:$arch")
}
for arg in "$@"; do
  case "$arg" in
    --tests) packages+=(libgtest-dev zlib1g-dev xvfb xauth x11-utils xdotool clang libclang-rt-dev
                        qemu-system-x86 udev kmod cpio xz-utils make ccache mosquitto
                        mosquitto-clients ola ola-python tshark) ;;
    --arm) cross_packages armhf arm-linux-gnueabihf ;;
    --arm64) cross_packages arm64 aarch64-linux-gnu ;;
    --package) packages+=(dpkg-dev file systemd) ;;
    *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
missing=()
for arch in "${foreign[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
done
native=$(dpkg --print-architecture)
installed() {
  local name=$1
  # Without an architecture, the native one (or an architecture-independent package).
  [[ $name == *:* ]] || name="$name:$native"
  [[ $(dpkg-query -W -f='${Status}' "$name" 2>/dev/null) == "install ok installed" ]] ||
    [[ $1 != *:* && $(dpkg-query -W -f='${Status}' "$1:all" 2>/dev/null) == "install ok installed" ]]
}
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
# tshark's package asks whether users other than root may capture; the tests capture as root.
echo "wireshark-common wireshark-common/install-setuid boolean false" |
  $sudo debconf-set-selections
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
