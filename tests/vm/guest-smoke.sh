#!/bin/sh
# Guest script that shows the test guest is fit for the display tests: vkms is the DRM device,
# only the virtio keyboard and mouse are there, and qemu's monitor input reaches them.
#   tests/vm/run-guest.sh --cache CACHE --results DIR tests/vm/guest-smoke.sh
# Writes $LEDGLOW_VM_RESULTS/smoke.txt ("ok" on its last line when every check passed).
set -eu

results=${LEDGLOW_VM_RESULTS:?runs inside run-guest.sh}
report=$results/smoke.txt
: >"$report"

note() { echo "smoke: $*" | tee -a "$report"; }
fail() { note "FAIL: $*"; exit 1; }

check_drm() {
  note "kernel $(uname -r)"
  ls -l /dev/dri
  [ -c /dev/dri/card0 ] || fail "no /dev/dri/card0"
  [ ! -e /dev/dri/card1 ] || fail "more than one DRM device"
  driver=$(cat /sys/kernel/debug/dri/0/name 2>/dev/null | cut -d' ' -f1)
  note "card0: $driver ($(readlink -f /sys/class/drm/card0/device))"
  [ "$driver" = vkms ] || fail "card0 is not vkms"
  note "Mesa drivers: $(ls /usr/lib/x86_64-linux-gnu/dri/ 2>/dev/null | tr '\n' ' ')"
}

# Exactly one keyboard and one mouse: the display program opens the first *event-kbd link.
check_input_links() {
  ls -l /dev/input/by-path || fail "no /dev/input/by-path"
  set -- /dev/input/by-path/*event-kbd
  [ $# -eq 1 ] && [ -e "$1" ] || fail "want one *event-kbd link, have: $*"
  kbd=$1
  set -- /dev/input/by-path/*event-mouse
  [ $# -eq 1 ] && [ -e "$1" ] || fail "want one *event-mouse link, have: $*"
  mouse=$1
  case $kbd in
    *pci-0000:00:03.0-event-kbd) ;;
    *) fail "keyboard is not the virtio one: $kbd" ;;
  esac
}

# Sends COMMAND through the host's monitor and prints the "type code value" of the first
# events that DEVICE delivers. The device is opened first: evdev only queues events for
# readers that are already there.
events_after() {  # DEVICE COMMAND
  exec 3<"$1"
  echo "ledglow-vm: monitor $2" >&2  # stdout is captured here
  # struct input_event on x86_64: 16 bytes of time, u16 type, u16 code, s32 value.
  timeout 20 dd bs=24 count=2 <&3 2>/dev/null | od -An -v -w24 -tu2 |
    awk '{ printf "%d %d %d\n", $9, $10, $11 + 65536 * $12 }'
  exec 3<&-
}

check_key() {
  events=$(events_after "$kbd" "sendkey a")
  note "sendkey a -> $(echo "$events" | head -n1)"
  # EV_KEY (1), KEY_A (30), pressed (1).
  echo "$events" | grep -qx '1 30 1' || fail "no key press of 'a' on $kbd"
}

check_mouse() {
  events=$(events_after "$mouse" "mouse_move 40 20")
  note "mouse_move 40 20 -> $(echo "$events" | tr '\n' ';')"
  # EV_REL (2), REL_X (0): a motion of some size to the right.
  echo "$events" | grep -q '^2 0 [1-9]' || fail "no motion on $mouse"
}

check_drm
check_input_links
check_key
check_mouse
note ok
