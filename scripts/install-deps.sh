#!/usr/bin/env bash
# Installs the Debian packages ledglow needs, only those that are missing.
# apt-get update runs only when something has to be installed.
#   scripts/install-deps.sh            build and run
#   scripts/install-deps.sh --tests    also what the test suite needs (the virtual machine of
#                                      the console-display tests fetches its kernel itself)
#   scripts/install-deps.sh --arm      the armhf cross compiler, qemu-user and armhf libraries
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libpoco-dev libegl-dev libgles-dev libgl1-mesa-dri
          libx11-dev libudev-dev libdrm-dev libgbm-dev libfreeimage-dev libcli11-dev)
for arg in "$@"; do
  case "$arg" in
    --tests) packages+=(libgtest-dev zlib1g-dev xvfb xauth x11-utils xdotool clang libclang-rt-dev
                        qemu-system-x86 udev kmod cpio xz-utils make) ;;
    --arm) arm=1
           # libpoco-dev:armhf cannot be installed beside the native one: run-arm-tests.sh
           # unpacks it into its own folder instead; its runtime library installs here.
           packages+=(g++-arm-linux-gnueabihf qemu-user-static file libpocofoundation80:armhf
                      libegl-dev:armhf libgles-dev:armhf libx11-dev:armhf libudev-dev:armhf
                      libdrm-dev:armhf libgbm-dev:armhf libfreeimage-dev:armhf libgtest-dev:armhf libpcre3-dev:armhf
                      zlib1g-dev:armhf) ;;
    *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
if [[ ${arm:-0} -eq 1 ]] && ! dpkg --print-foreign-architectures | grep -qx armhf; then
  [[ $(id -u) -eq 0 ]] && dpkg --add-architecture armhf || sudo dpkg --add-architecture armhf
fi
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
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
