#!/usr/bin/env bash
# Boots the test guest (built by build-guest.sh) under qemu and runs one script in it.
#   tests/vm/run-guest.sh --cache CACHE_DIR --results RESULTS_DIR [--timeout SECONDS] \
#     [--boot-timeout SECONDS] [--systemd [--install DEB] [--enable UNIT]...] \
#     GUEST_SCRIPT [ARGS...]
# The guest sees the host's / read-only at the same paths, with its own /run, /dev, /proc and
# /sys, writable layers in memory over /tmp and /var/tmp, its kernel's modules at /lib/modules
# and RESULTS_DIR writable (also in $LEDGLOW_VM_RESULTS). vkms is its only DRM device, a virtio
# keyboard and mouse its only input (udev links under /dev/input/by-path); a virtio-gpu with two
# outputs is there too, its driver not loaded (modprobe virtio_gpu makes it a card for the tests
# of two displays, modprobe -r takes it away again). The script runs as
# root with HOME=/tmp, in the current folder; its output is the serial console, printed here.
# With --systemd the whole of / is writable in memory, DEB is installed with dpkg -i and the
# units enabled with systemctl enable, then the host's systemd boots the guest as pid 1 into
# multi-user.target, and the script runs as a service once that is reached.
# A console line "ledglow-vm: monitor CMD" sends CMD to qemu's monitor (sendkey, mouse_move,
# device_add ...) as it arrives; the script waits for the effect itself. What the monitor
# answers (errors) is printed as "vm: monitor: ...". Lines "ledglow-vm: step ..." name the
# script's steps that wait: the last one begun is named when the guest is timed out.
# Exit status: the script's; 124 on timeout (default 300 s); 125 when the guest does not boot
# (within --boot-timeout, default 300 s) or set up; 77 with "vm: skipped: ..." when qemu cannot
# start a guest; 2 on bad usage.
# Limits: x86_64 TCG (LEDGLOW_VM_ACCEL=kvm where KVM works), one script per boot, no network;
# host paths under /run, /dev, /proc and /sys are not visible to the script.
set -euo pipefail

qemu='qemu-system-x86_64'
accel=${LEDGLOW_VM_ACCEL:-tcg}
timeout=300
boot_timeout=300
systemd=0 package='' enable=''
cache='' results='' ctl='' qemu_pid='' drain_pid=''

usage() {
  echo "usage: $0 --cache CACHE_DIR --results RESULTS_DIR [--timeout SECONDS]" \
       "[--boot-timeout SECONDS] [--systemd [--install DEB] [--enable UNIT]...]" \
       "GUEST_SCRIPT [ARGS...]" >&2
  exit 2
}
die() { echo "vm: $1" >&2; exit "${2:-1}"; }
skip() { echo "vm: skipped: $*"; exit 77; }

parse_args() {
  while [[ $# -gt 0 ]]; do
    case $1 in
      --cache) [[ $# -ge 2 ]] || usage; cache=$2; shift 2 ;;
      --results) [[ $# -ge 2 ]] || usage; results=$2; shift 2 ;;
      --timeout) [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage; timeout=$2; shift 2 ;;
      --boot-timeout)
        [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage; boot_timeout=$2; shift 2 ;;
      --systemd) systemd=1; shift ;;
      --install) [[ $# -ge 2 ]] || usage; package=$2; shift 2 ;;
      --enable) [[ $# -ge 2 && $2 =~ ^[A-Za-z0-9@._-]+$ ]] || usage; enable+=" $2"; shift 2 ;;
      --) shift; break ;;
      -*) usage ;;
      *) break ;;
    esac
  done
  [[ -n $cache && -n $results && $# -ge 1 ]] || usage
  [[ -f $cache/vmlinuz && -f $cache/initrd.img ]] ||
    die "no guest in $cache: run tests/vm/build-guest.sh $cache first" 2
  cache=$(cd "$cache" && pwd)
  mkdir -p "$results"
  results=$(cd "$results" && pwd)
  script=$(realpath -e "$1" 2>/dev/null) || die "no guest script $1" 2
  shift
  [[ $systemd -eq 1 || ( -z $package && -z $enable ) ]] || usage
  if [[ -n $package ]]; then
    package=$(realpath -e "$package" 2>/dev/null) || die "no package $package" 2
  fi
  script_args=("$@")
  case $script in
    /run/* | /dev/* | /proc/* | /sys/*) die "$script is hidden in the guest: put it elsewhere" 2 ;;
  esac
}

# Distinguishes "this host cannot run qemu" (a skip) from a guest that fails.
preflight() {
  local out
  command -v "$qemu" >/dev/null || skip "$qemu not found"
  # The guest runs the host's own udevd for the /dev/input/by-path links.
  [[ -x /lib/systemd/systemd-udevd ]] || skip "no /lib/systemd/systemd-udevd (package udev)"
  out=$(echo quit | timeout 60 "$qemu" -accel "$accel" -machine pc,i8042=off -nodefaults \
          -display none -S -monitor stdio -serial none 2>&1) ||
    skip "$qemu cannot start a guest: $(echo "$out" | grep -v '^(qemu)\|^QEMU' | tail -n1)"
}

quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

# The control share: settings for the guest's init and the command line of the script.
write_control() {
  local arg
  {
    echo "results=$(quote "$results")"
    echo "modules=$(quote "$cache/root/lib")"
    echo "cwd=$(quote "$PWD")"
    echo "systemd=$systemd"
    echo "package=$(quote "$package")"
    echo "enable=$(quote "${enable# }")"
  } >"$ctl/env"
  {
    if [[ -x $script ]]; then printf 'exec %s' "$(quote "$script")"
    else printf 'exec /bin/sh %s' "$(quote "$script")"; fi
    for arg in "${script_args[@]}"; do printf ' %s' "$(quote "$arg")"; done
    echo
  } >"$ctl/cmd"
}

# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  local pid
  for pid in $qemu_pid $drain_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [[ -z $ctl ]] || rm -rf "$ctl"
}

start_qemu() {
  local -a args
  local kill_with_me=() kernel=$cache/vmlinuz
  local append="console=ttyS0 quiet loglevel=3 panic=-1 mitigations=off"
  # systemd: quiet on the console (the tests' output), no mounts from the host's fstab.
  if [[ $systemd -eq 1 ]]; then
    append+=" systemd.unit=multi-user.target systemd.show_status=0 fstab=no systemd.gpt_auto=0"
  fi
  # build-guest.sh leaves an uncompressed vmlinux when the kernel can boot from it: faster.
  [[ -f $cache/vmlinux ]] && kernel=$cache/vmlinux
  # The PCI addresses fix the /dev/input/by-path names: pci-0000:00:03.0-event-kbd and
  # pci-0000:00:04.0-event-mouse. No i8042, so sendkey and mouse_move reach the virtio devices.
  # ACPI stays on although routing PCI interrupts through it costs ~3 s under TCG: without it
  # (pci=noacpi) device_add hotplugs nothing.
  # shellcheck disable=SC2054 # commas belong to qemu's options
  args=(-accel "$accel" -cpu max -smp 2 -m 1024
        -machine pc,i8042=off -nodefaults -no-user-config -vga none -display none -no-reboot
        -kernel "$kernel" -initrd "$cache/initrd.img"
        -append "$append"
        -serial stdio -monitor "pipe:$ctl/monitor"
        -device virtio-keyboard-pci,addr=03 -device virtio-mouse-pci,addr=04
        -fsdev "local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap"
        -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot,addr=05
        -fsdev "local,id=results,path=$results,security_model=none,multidevs=remap"
        -device virtio-9p-pci,fsdev=results,mount_tag=results,addr=06
        -fsdev "local,id=ctl,path=$ctl,security_model=none,readonly=on"
        -device virtio-9p-pci,fsdev=ctl,mount_tag=ctl,addr=07
        -device virtio-gpu-pci,max_outputs=2,addr=08)
  mkfifo "$ctl/console" "$ctl/monitor.in" "$ctl/monitor.out"
  # qemu and the monitor reader die with this script, even when a test runner kills it
  # without a chance to clean up.
  command -v setpriv >/dev/null && kill_with_me=(setpriv --pdeathsig KILL)
  "${kill_with_me[@]}" "$qemu" "${args[@]}" </dev/null >"$ctl/console" 2>"$ctl/qemu.err" &
  qemu_pid=$!
  exec {console}<"$ctl/console"
  exec {monitor}<>"$ctl/monitor.in"
  # The monitor's replies, less its prompts, echo and cursor moves ("unknown command: ...").
  "${kill_with_me[@]}" sed -u -e 's/\r//g' -e 's/\x1b\[[0-9;]*[A-Za-z]//g' -e '/^(qemu)/d' \
    -e '/^QEMU .* monitor/d' -e 's/^/vm: monitor: /' <>"$ctl/monitor.out" &
  drain_pid=$!
}

# Prints the console line by line, relays monitor commands, and leaves the script's status in
# $guest_status (empty when the marker never came) and the last step the script began in
# $last_step. Returns 124 on timeout, 125 when the guest did not boot in time.
relay_console() {
  local line left deadline=$((SECONDS + timeout)) rc booted=0
  local boot_deadline=$((SECONDS + boot_timeout))
  guest_status=
  last_step=
  while :; do
    if ((booted == 0 && SECONDS >= boot_deadline)); then
      echo "vm: the guest did not boot within ${boot_timeout}s" >&2
      return 125
    fi
    left=$((deadline - SECONDS))
    ((booted == 0 && boot_deadline - SECONDS < left)) && left=$((boot_deadline - SECONDS))
    if ((left <= 0)); then
      [[ -n $guest_status ]] && return 0  # powering off took too long: the result stands
      return 124
    fi
    line=
    if IFS= read -r -t "$left" -u "$console" line; then
      line=${line%$'\r'}
      # The kernel's own lines after the marker ("reboot: Power down") only go to the log.
      if [[ -n $guest_status ]]; then echo "$line" >>"$ctl/console.log"
      else printf '%s\n' "$line" | tee -a "$ctl/console.log"; fi
      case $line in
        "ledglow-vm: booted") booted=1 ;;
        "ledglow-vm: step "*) last_step=${line#ledglow-vm: step } ;;
        "ledglow-vm: monitor "*) printf '%s\n' "${line#ledglow-vm: monitor }" >&"$monitor" ;;
        "ledglow-vm: exit "*)
          guest_status=${line#ledglow-vm: exit }
          deadline=$((SECONDS + 15)) ;;
      esac
    else
      rc=$?
      [[ -z $line ]] || printf '%s\n' "${line%$'\r'}" | tee -a "$ctl/console.log"
      ((rc > 128)) && continue  # read timed out: the loop decides
      return 0                  # qemu closed the console
    fi
  done
}

report_failure() {
  echo "vm: guest did not finish (no \"ledglow-vm: exit\" line); last console lines:" >&2
  tail -n 20 "$ctl/console.log" 2>/dev/null | sed 's/^/  /' >&2
  if [[ -s $ctl/qemu.err ]]; then
    echo "vm: qemu said:" >&2
    sed 's/^/  /' "$ctl/qemu.err" >&2
  fi
}

main() {
  parse_args "$@"
  preflight
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  ctl=$(mktemp -d "${TMPDIR:-/tmp}/ledglow-vm.XXXXXX")
  write_control
  local start=$SECONDS rc=0
  start_qemu
  relay_console || rc=$?
  if [[ $rc -eq 124 ]]; then
    echo "vm: timed out after ${timeout}s; qemu killed; the last step begun: ${last_step:-none}" >&2
    exit 124
  fi
  if [[ $rc -eq 125 ]]; then
    report_failure
    exit 125
  fi
  kill "$qemu_pid" 2>/dev/null || true  # only when powering off hung
  wait "$qemu_pid" 2>/dev/null || true
  qemu_pid=
  if [[ ! $guest_status =~ ^[0-9]+$ ]]; then
    report_failure
    exit 125
  fi
  echo "vm: guest script exited $guest_status after $((SECONDS - start))s" >&2
  exit "$guest_status"
}

main "$@"
