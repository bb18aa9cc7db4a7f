#!/usr/bin/env bash
# Builds the kernel and initramfs of the test guest that run-guest.sh boots.
#   tests/vm/build-guest.sh CACHE_DIR
# Takes Debian's current amd64 kernel (debs fetched into CACHE_DIR/debs when missing, with
# apt-get download), unpacks it under CACHE_DIR/root, builds vkms out of tree (Debian does not
# ship it) and writes CACHE_DIR/vmlinuz and CACHE_DIR/initrd.img. A second run with nothing
# changed does nothing. Needs apt, dpkg-deb, make, gcc, kmod and cpio; x86_64 hosts only.
# Exits 77 ("vm: skipped: ...") when the kernel packages cannot be downloaded.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# Loaded by the initramfs, in dependency order: the 9p shares, overlayfs for the scratch
# layers, the display and the input devices.
initrd_modules=(virtio_pci 9pnet_virtio 9p overlay vkms virtio_input evdev)

say() { echo "build-guest: $*"; }
die() { echo "build-guest: $*" >&2; exit 1; }
skip() { echo "vm: skipped: $*"; exit 77; }

check_tools() {
  local tool missing=()
  for tool in apt-get apt-cache dpkg-deb make gcc depmod modprobe cpio gzip xz tar flock \
              sha256sum; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  [[ ${#missing[@]} -eq 0 ]] ||
    die "missing tools: ${missing[*]} (install build-essential kmod cpio)"
}

# Kernel packages of one version: image, headers (flavour and common), kbuild and source.
kernel_packages() {  # ABI VERSION
  local abi=$1 ver=$2 base=${1%-amd64} series
  series=$(echo "$ver" | cut -d. -f1,2)
  echo "linux-image-$abi=$ver linux-headers-$abi=$ver linux-headers-$base-common=$ver" \
       "linux-kbuild-$series=$ver linux-source-$series=$ver"
}

deb_file() {  # PACKAGE=VERSION -> path of its deb in the cache, if there
  local name=${1%%=*} ver=${1#*=}
  compgen -G "$debs/${name}_${ver//:/%3a}_*.deb" | head -n1 || true
}

# A complete set already downloaded wins, so that a cached run needs no package index.
local_kernel() {
  local deb abi ver pkg ok
  for deb in $(compgen -G "$debs/linux-image-*-amd64_*_amd64.deb" | sort -rV); do
    abi=$(basename "$deb" | sed -E 's/^linux-image-(.*-amd64)_.*/\1/')
    ver=$(basename "$deb" | cut -d_ -f2)
    ok=1
    for pkg in $(kernel_packages "$abi" "$ver"); do
      [[ -n $(deb_file "$pkg") ]] || ok=0
    done
    [[ $ok -eq 1 ]] && { echo "$abi $ver"; return; }
  done
  return 0
}

apt_kernel() {
  local abi ver
  abi=$(apt-cache depends linux-image-amd64 2>/dev/null |
        sed -nE 's/^ *Depends: linux-image-(.*-amd64)$/\1/p' | head -n1)
  [[ -n $abi ]] || return 0
  ver=$(apt-cache policy "linux-image-$abi" | awk '/Candidate:/ { print $2 }')
  [[ -n $ver && $ver != "(none)" ]] && echo "$abi $ver"
  return 0
}

download() {  # PACKAGE[=VERSION]...
  local tmp
  tmp=$(mktemp -d "$cache/download.XXXXXX")
  chmod 755 "$tmp"  # apt hands the download to its own user when it can
  if (cd "$tmp" && apt-get download "$@") >"$tmp/log" 2>&1; then
    mv "$tmp"/*.deb "$debs/"
    rm -rf "$tmp"
    return 0
  fi
  sed 's/^/  /' "$tmp/log" | tail -n 5 >&2
  rm -rf "$tmp"
  return 1
}

download_or_update() {  # PACKAGE[=VERSION]...
  download "$@" && return 0
  say "download failed; apt-get update and once more"
  apt-get update >/dev/null 2>&1 || true
  download "$@"
}

fetch_packages() {
  mkdir -p "$debs"
  kernel=$(local_kernel)
  if [[ -z $kernel ]]; then
    kernel=$(apt_kernel)
    if [[ -z $kernel ]]; then
      apt-get update >/dev/null 2>&1 || true
      kernel=$(apt_kernel)
    fi
    [[ -n $kernel ]] || skip "apt knows no linux-image-amd64"
    read -r abi ver <<<"$kernel"
    say "downloading kernel $ver ($abi)"
    # shellcheck disable=SC2046 # one word per package
    download_or_update $(kernel_packages "$abi" "$ver") ||
      skip "cannot download the kernel packages"
  fi
  if ! compgen -G "$debs/busybox-static_*.deb" >/dev/null; then
    say "downloading busybox-static"
    download_or_update busybox-static || skip "cannot download busybox-static"
  fi
  read -r abi ver <<<"$kernel"
}

# Image, headers and kbuild side by side under one root, so that the headers' relative links
# resolve; the one absolute include in the flavour's Makefile is pointed at that root.
unpack_kernel() {
  local stamp=$root/.unpacked pkg tmp
  [[ -f $stamp && $(cat "$stamp") == "$abi $ver" ]] && return 0
  say "unpacking kernel $ver"
  tmp=$cache/root.tmp
  rm -rf "$tmp" "$root"
  for pkg in $(kernel_packages "$abi" "$ver"); do
    [[ $pkg == linux-source-* ]] || dpkg-deb -x "$(deb_file "$pkg")" "$tmp"
  done
  sed -i "s|^include /usr/src/|include $root/usr/src/|" "$tmp/usr/src/linux-headers-$abi/Makefile"
  echo "$abi $ver" >"$tmp/.unpacked"
  mv "$tmp" "$root"
}

build_vkms() {
  local moddir=$root/lib/modules/$abi src=$cache/vkms series
  if [[ -f $moddir/extra/vkms.ko ]] && grep -q '^extra/vkms.ko:' "$moddir/modules.dep"; then
    return 0
  fi
  series=$(echo "$ver" | cut -d. -f1,2)
  say "building vkms.ko"
  rm -rf "$src" && mkdir -p "$src"
  dpkg-deb --fsys-tarfile "$(deb_file "linux-source-$series=$ver")" |
    tar -xO "./usr/src/linux-source-$series.tar.xz" |
    tar -xJ -C "$src" --strip-components=5 --wildcards "linux-source-$series/drivers/gpu/drm/vkms/*"
  [[ -f $src/vkms_drv.c ]] || die "no drivers/gpu/drm/vkms in linux-source-$series"
  make -C "$root/usr/src/linux-headers-$abi" M="$src" CONFIG_DRM_VKMS=m -j2 modules \
    >"$src/build.log" 2>&1 || { tail -n 20 "$src/build.log" >&2; die "vkms build failed"; }
  mkdir -p "$moddir/extra"
  cp "$src/vkms.ko" "$moddir/extra/"
  depmod -b "$root" "$abi" || die "depmod failed"
}

# Besides vmlinuz, the uncompressed vmlinux that qemu boots directly through its PVH entry:
# decompressing the xz image under TCG takes longer than booting the rest of the kernel.
install_kernel() {
  local offset
  if [[ -f $cache/vmlinuz && -f $cache/kernel.stamp &&
        $(cat "$cache/kernel.stamp") == "$abi $ver" ]]; then
    return 0
  fi
  say "installing vmlinuz (and vmlinux when it can boot through PVH)"
  rm -f "$cache/vmlinux" "$cache/kernel.stamp"
  cp "$root/boot/vmlinuz-$abi" "$cache/vmlinuz"
  offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$cache/vmlinuz" | head -n1 | cut -d: -f1)
  if [[ -n $offset ]] && grep -qx 'CONFIG_PVH=y' "$root/boot/config-$abi"; then
    # xz complains about the data after the compressed stream: the image goes on past it.
    tail -c "+$((offset + 1))" "$cache/vmlinuz" | xz -dc >"$cache/vmlinux.tmp" 2>/dev/null || true
    if [[ $(head -c 4 "$cache/vmlinux.tmp" | od -An -tx1 | tr -d ' ') == 7f454c46 ]]; then
      mv "$cache/vmlinux.tmp" "$cache/vmlinux"
    fi
    rm -f "$cache/vmlinux.tmp"
  fi
  echo "$abi $ver" >"$cache/kernel.stamp"
}

# Ordered, de-duplicated list of the .ko files that the initramfs loads.
module_files() {
  local mod
  for mod in "${initrd_modules[@]}"; do
    modprobe -d "$root" -S "$abi" --show-depends "$mod" ||
      die "module $mod not found for $abi"
  done | awk '$1 == "insmod" && !seen[$2]++ { print $2 }'
}

build_initrd() {
  local files key stage busybox_deb ko
  files=$(module_files)
  busybox_deb=$(compgen -G "$debs/busybox-static_*.deb" | sort -V | tail -n1)
  key=$( (echo "$abi $ver $busybox_deb"; echo "$files"; cat "$here/guest-init.sh") | sha256sum)
  if [[ -f $cache/initrd.img && -f $cache/vmlinuz && -f $cache/initrd.stamp &&
        $(cat "$cache/initrd.stamp") == "$key" ]]; then
    return 0
  fi
  say "packing initrd.img ($(echo "$files" | wc -l) modules)"
  stage=$cache/initramfs
  rm -rf "$stage" && mkdir -p "$stage"/{bin,modules,proc,sys,dev,newroot,ctl,scratch}
  dpkg-deb --fsys-tarfile "$busybox_deb" | tar -x -C "$stage" ./bin/busybox
  ln -s busybox "$stage/bin/sh"
  install -m 755 "$here/guest-init.sh" "$stage/init"
  : >"$stage/modules/order"
  for ko in $files; do
    cp "$ko" "$stage/modules/"
    basename "$ko" >>"$stage/modules/order"
  done
  (cd "$stage" && find . -mindepth 1 | LC_ALL=C sort | cpio -o -H newc --quiet -R 0:0) |
    gzip -9 >"$cache/initrd.img.tmp"
  mv "$cache/initrd.img.tmp" "$cache/initrd.img"
  echo "$key" >"$cache/initrd.stamp"
  rm -rf "$stage"
}

main() {
  [[ $# -eq 1 ]] || { echo "usage: $0 CACHE_DIR" >&2; exit 2; }
  [[ $(uname -m) == x86_64 ]] || die "x86_64 hosts only"
  check_tools
  mkdir -p "$1"
  cache=$(cd "$1" && pwd)
  debs=$cache/debs
  root=$cache/root
  exec 9>"$cache/.lock"
  flock 9
  fetch_packages
  unpack_kernel
  build_vkms
  install_kernel
  build_initrd
  say "ready: $cache/vmlinuz $cache/initrd.img ($abi)"
}

main "$@"
