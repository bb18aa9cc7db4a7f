#!/bin/sh
# Init of the test guest: build-guest.sh packs it as /init of the initramfs, run-guest.sh boots
# it. Not meant to be run by hand.
# Stage 1 (pid 1, busybox): loads the modules in /modules/order, mounts the host's / (9p,
# read-only) with scratch filesystems, the guest kernel's modules and the results share on top,
# runs stage 2 chrooted into it, prints "ledglow-vm: exit N" and powers off.
# Stage 2 (the host's own /bin/sh, in the chroot): starts udevd, then runs the guest script.
# Settings come from the control share that run-guest.sh fills: env (results, modules, cwd) and
# cmd (the command line of the guest script).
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

mount_guest_view() {
  mount -t 9p -o "ro,$share_opts,cache=loose" hostroot /newroot || boot_failed "no host share"
  mount -t 9p -o "ro,$share_opts" ctl /ctl || boot_failed "no control share"
  . /ctl/env
  mount --move /dev /newroot/dev && mount --move /proc /newroot/proc &&
    mount --move /sys /newroot/sys || boot_failed "cannot move /dev /proc /sys"
  mkdir -p /newroot/dev/pts /newroot/dev/shm
  mount -t devpts -o gid=5,mode=620,ptmxmode=666 devpts /newroot/dev/pts
  mount -t tmpfs -o mode=1777 tmpfs /newroot/dev/shm
  mount -t tmpfs -o mode=755 tmpfs /newroot/run || boot_failed "no tmpfs on /run"
  mount -t tmpfs tmpfs /scratch
  overlay_scratch /tmp
  overlay_scratch /var/tmp
  mount_modules
  # After the scratch layers, so that a results folder under /tmp can be made and mounted.
  mkdir -p "/newroot$results" 2>/dev/null
  mount -t 9p -o "$share_opts,cache=none" results "/newroot$results" ||
    boot_failed "cannot mount the results share at $results"
  mkdir -p /newroot/run/ledglow-vm
  cp /init /ctl/env /ctl/cmd /newroot/run/ledglow-vm/
}

stage1() {
  /bin/busybox mkdir -p /sbin /usr/bin /usr/sbin
  /bin/busybox --install -s
  export PATH=/sbin:/bin:/usr/sbin:/usr/bin
  mount -t proc proc /proc
  mount -t sysfs sysfs /sys
  mount -t devtmpfs devtmpfs /dev
  load_modules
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

stage2() {
  . /run/ledglow-vm/env
  start_udev
  cd "$cwd" 2>/dev/null || cd /tmp || boot_failed "no /tmp"
  touch /run/ledglow-vm/ready
  exec env -i PATH="$guest_path" HOME=/tmp TERM=dumb LEDGLOW_VM_RESULTS="$results" \
    /bin/sh /run/ledglow-vm/cmd
}

case ${1:-} in
  stage2) stage2 ;;
  *) stage1 ;;
esac
