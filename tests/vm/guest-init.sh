#!/bin/sh
# Init of the test guest: build-guest.sh packs it as /init of the initramfs, run-guest.sh boots
# it. Not meant to be run by hand.
# Stage 1 (pid 1, busybox): loads the modules in /modules/order, then one of two guests:
# - plain: mounts the host's / (9p, read-only) with scratch filesystems, the guest kernel's
#   modules and the results share on top, runs stage 2 chrooted into it, prints
#   "ledglow-vm: exit N" and powers off. Stage 2 (the host's own /bin/sh, in the chroot) starts
#   udevd, then runs the guest script.
# - systemd (systemd=1): the host's / read-only under one writable layer in memory, the whole of
#   it (dpkg, systemctl and the journal write where they would on a device), the kernel's modules
#   and the results share on top; a package installed and units enabled in it (package, enable);
#   then the host's own systemd as pid 1 boots multi-user.target, and the guest script runs as a
#   service once the boot is done ("service" below), prints the marker and powers off.
# The guest says "ledglow-vm: booted" as the guest script starts, so that the host can bound the
# boot on its own.
# Settings come from the control share that run-guest.sh fills: env (results, modules, cwd,
# systemd, package, enable) and cmd (the command line of the guest script).
# shellcheck disable=SC2154 # results, modules and cwd come from the control share's env
set -u

guest_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
share_opts=trans=virtio,version=9p2000.L,msize=262144

# The host sees no exit marker and reports a boot failure with these lines.
boot_failed() {
  echo "ledglow-vm: boot failed: $*"
  [ "$$" -eq 1 ] && power_off
  exit 1
}

power_off() {
  kill -TERM -1 2>/dev/null
  sleep 0.2
  kill -KILL -1 2>/dev/null
  sync
  poweroff -f
}

load_modules() {
  for ko in $(cat /modules/order); do
    insmod "/modules/$ko" || boot_failed "insmod $ko"
  done
}

# Writable layer over a read-only host folder: the host's files stay visible (a build tree or
# cache may live under /tmp), writes go to guest memory.
overlay_scratch() {  # DIR
  mkdir -p "/scratch$1/upper" "/scratch$1/work"
  chmod "$(stat -c %a "/newroot$1" 2>/dev/null || echo 1777)" "/scratch$1/upper"
  mount -t overlay overlay "/newroot$1" \
    -o "lowerdir=/newroot$1,upperdir=/scratch$1/upper,workdir=/scratch$1/work" ||
    mount -t tmpfs -o mode=1777 tmpfs "/newroot$1" || boot_failed "no scratch on $1"
}

# The host need not have /lib/modules: a read-only overlay puts the guest kernel's tree (built
# by build-guest.sh, on the host share) over the folder that /lib resolves to.
mount_modules() {
  lib=/lib
  if target=$(readlink /newroot/lib); then
    case $target in /*) lib=$target ;; *) lib=/$target ;; esac
  fi
  mount -t overlay overlay "/newroot$lib" -o "lowerdir=/newroot$modules:/newroot$lib" ||
    boot_failed "cannot show $modules at /lib/modules"
}

# The kernel's /dev, /proc and /sys, and a /run of its own, in the new root.
move_kernel_mounts() {
  mount --move /dev /newroot/dev && mount --move /proc /newroot/proc &&
    mount --move /sys /newroot/sys || boot_failed "cannot move /dev /proc /sys"
  mkdir -p /newroot/dev/pts /newroot/dev/shm
  mount -t devpts -o gid=5,mode=620,ptmxmode=666 devpts /newroot/dev/pts
  mount -t tmpfs -o mode=1777 tmpfs /newroot/dev/shm
  mount -t tmpfs -o mode=755 tmpfs /newroot/run || boot_failed "no tmpfs on /run"
}

# After the writable layers, so that a results folder under /tmp can be made and mounted.
mount_results() {
  mkdir -p "/newroot$results" 2>/dev/null
  mount -t 9p -o "$share_opts,cache=none" results "/newroot$results" ||
    boot_failed "cannot mount the results share at $results"
  mkdir -p /newroot/run/ledglow-vm
  cp /init /ctl/env /ctl/cmd /newroot/run/ledglow-vm/
}

mount_guest_view() {
  mount -t 9p -o "ro,$share_opts,cache=loose" hostroot /newroot || boot_failed "no host share"
  move_kernel_mounts
  mount -t tmpfs tmpfs /scratch
  overlay_scratch /tmp
  overlay_scratch /var/tmp
  mount_modules
  mount_results
}

# The whole root writable in memory over the host's. The guest kernel's modules are bound over
# /lib/modules of the new root (a layer of the overlay would not show a mount inside it).
mount_system_view() {
  mkdir -p /host
  mount -t 9p -o "ro,$share_opts,cache=loose" hostroot /host || boot_failed "no host share"
  mount -t tmpfs tmpfs /scratch
  mkdir -p /scratch/root/upper /scratch/root/work
  mount -t overlay overlay /newroot \
    -o "lowerdir=/host,upperdir=/scratch/root/upper,workdir=/scratch/root/work" ||
    boot_failed "no writable layer over the host's /"
  # A host that is a container says so in its /: the guest is a machine (systemd would otherwise
  # ignore the kernel's command line and act as in a container).
  rm -f /newroot/.dockerenv /newroot/run/.containerenv
  move_kernel_mounts
  lib=/lib
  if target=$(readlink /newroot/lib); then
    case $target in /*) lib=$target ;; *) lib=/$target ;; esac
  fi
  mkdir -p "/newroot$lib/modules"
  mount --bind "/host$modules/modules" "/newroot$lib/modules" ||
    boot_failed "cannot show $modules/modules at /lib/modules"
  mount_results
}

# What the booted guest runs and leaves out, in its /etc/systemd/system.
# - Units the host enabled for itself (a database, timers, time sync, ...) are masked: the guest
#   boots what systemd, the console and the display need. tty1's login prompt stays, as on a
#   device. So are a login prompt on the serial console (it is the tests' output), first-boot
#   questions and the mounts of the host's fstab.
# - /tmp is kept as the host has it: Debian's tmpfiles empty it at boot, and a build tree (a
#   clone that CI made there) would vanish under the writable layer.
# - udev announces the devices a display uses only: a full trigger has udev load every module
#   that matches the emulated PC, which costs seconds under TCG.
# - The guest script runs as a service once multi-user.target is reached.
prepare_system() {
  units=/newroot/etc/systemd/system
  for unit in /host/etc/systemd/system/*.wants/*; do
    name=${unit##*/}
    [ -e "$unit" ] || [ -L "$unit" ] || continue
    [ "$name" = getty@tty1.service ] || ln -sf /dev/null "$units/$name"
  done
  for name in serial-getty@ttyS0.service console-getty.service systemd-firstboot.service \
              systemd-remount-fs.service tmp.mount; do
    ln -sf /dev/null "$units/$name"
  done
  mkdir -p /newroot/etc/tmpfiles.d
  ln -sf /dev/null /newroot/etc/tmpfiles.d/tmp.conf
  mkdir -p "$units/systemd-udev-trigger.service.d" "$units/multi-user.target.wants"
  cat >"$units/systemd-udev-trigger.service.d/ledglow-vm.conf" <<'UNIT'
[Service]
ExecStart=
ExecStart=udevadm trigger --type=devices --action=add --subsystem-match=drm --subsystem-match=input --subsystem-match=tty
UNIT
  cat >"$units/ledglow-vm.service" <<'UNIT'
[Unit]
Description=The test guest's script
DefaultDependencies=no
Requires=sysinit.target
After=sysinit.target basic.target multi-user.target
[Service]
Type=exec
ExecStart=/bin/sh /run/ledglow-vm/init service
StandardInput=null
StandardOutput=tty
StandardError=inherit
TTYPath=/dev/ttyS0
UNIT
  ln -sf ../ledglow-vm.service "$units/multi-user.target.wants/ledglow-vm.service"
  if [ -n "${package:-}" ]; then
    chroot /newroot /usr/bin/dpkg -i "$package" >/dev/null 2>/newroot/run/ledglow-vm/dpkg.err ||
      boot_failed "dpkg -i $package: $(tail -n 3 /newroot/run/ledglow-vm/dpkg.err)"
  fi
  for name in ${enable:-}; do
    chroot /newroot /usr/bin/systemctl enable "$name" >/dev/null 2>&1 ||
      boot_failed "systemctl enable $name"
  done
}

stage1() {
  /bin/busybox mkdir -p /sbin /usr/bin /usr/sbin
  /bin/busybox --install -s
  export PATH=/sbin:/bin:/usr/sbin:/usr/bin
  mount -t proc proc /proc
  mount -t sysfs sysfs /sys
  mount -t devtmpfs devtmpfs /dev
  load_modules
  mount -t 9p -o "ro,$share_opts" ctl /ctl || boot_failed "no control share"
  . /ctl/env
  if [ "${systemd:-0}" = 1 ]; then
    mount_system_view
    prepare_system
    exec switch_root /newroot /lib/systemd/systemd
  fi
  mount_guest_view
  env -i PATH="$guest_path" chroot /newroot /bin/sh /run/ledglow-vm/init stage2 </dev/null
  status=$?
  [ -f /newroot/run/ledglow-vm/ready ] || boot_failed "guest setup did not finish"
  echo "ledglow-vm: exit $status"
  power_off
}

start_udev() {
  mount -t debugfs debugfs /sys/kernel/debug 2>/dev/null
  # udevd and udevadm ignore requests in a chroot unless told otherwise.
  export SYSTEMD_IGNORE_CHROOT=1
  /lib/systemd/systemd-udevd --daemon 2>/dev/null || boot_failed "udevd"
  # Only what a display program opens: a full trigger has udev load every module that matches
  # the emulated PC (ata, floppy, kvm, crypto, ...), which costs seconds under TCG.
  udevadm trigger --action=add --subsystem-match=input --subsystem-match=drm &&
    udevadm settle --timeout=60 || boot_failed "udevadm trigger or settle"
  # Display programs open the first *event-kbd link: an emulated PS/2 keyboard beside the
  # virtio one would take the keys meant for them away from the monitor's sendkey.
  set -- /dev/input/by-path/*event-kbd
  [ $# -eq 1 ] && [ -e "$1" ] || boot_failed "want the virtio keyboard alone, have: $*"
}

run_script() {
  cd "$cwd" 2>/dev/null || cd /tmp || boot_failed "no /tmp"
  printf '\nledglow-vm: booted\n'
  env -i PATH="$guest_path" HOME=/tmp TERM=dumb LEDGLOW_VM_RESULTS="$results" \
    /bin/sh /run/ledglow-vm/cmd
}

stage2() {
  . /run/ledglow-vm/env
  start_udev
  touch /run/ledglow-vm/ready
  run_script
}

# The guest script under systemd: its status on the console, then off at once (the results
# share writes through).
service() {
  . /run/ledglow-vm/env
  run_script
  printf '\nledglow-vm: exit %s\n' "$?"
  systemctl poweroff --force --force
}

case ${1:-} in
  stage2) stage2 ;;
  service) service ;;
  *) stage1 ;;
esac
