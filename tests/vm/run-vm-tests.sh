#!/usr/bin/env bash
# Runs a test executable inside the test virtual machine (the vkms display driver, a virtio
# keyboard and mouse), building the guest first when it is not cached.
#   tests/vm/run-vm-tests.sh TEST_EXECUTABLE [ARGS...]
#   tests/vm/run-vm-tests.sh --systemd BUILD_DIR TEST_EXECUTABLE [ARGS...]
# With --systemd the Debian package of BUILD_DIR is made (cpack, as the test command makes it)
# and the guest boots systemd as pid 1 with the package installed (dpkg -i) and ledglow.service
# enabled; the tests run once the boot is done.
# The guest is kept in out/vm of the source tree (LEDGLOW_VM_CACHE names another folder).
# Exit status: the tests'; 77 where this machine cannot run the guest.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${LEDGLOW_VM_CACHE:-$here/../../out/vm}
if ! command -v qemu-system-x86_64 >/dev/null; then
  echo "vm: skipped: qemu-system-x86_64 not found (scripts/install-deps.sh --tests installs it)"
  exit 77
fi
"$here/build-guest.sh" "$cache"

# The tests leave their pictures here; they are kept when a test fails.
results=$(mktemp -d "${TMPDIR:-/tmp}/ledglow-vm-results.XXXXXX")
guest=()
if [[ ${1:-} == --systemd ]]; then
  [[ $# -ge 3 ]] || { echo "usage: $0 --systemd BUILD_DIR TEST_EXECUTABLE [ARGS...]" >&2; exit 2; }
  (cd "$2" && cpack -G DEB -B "$results/package" >"$results/cpack.log" 2>&1) ||
    { cat "$results/cpack.log"; exit 1; }
  # systemd's boot takes minutes under emulation on a loaded machine.
  guest=(--systemd --boot-timeout 600 --install "$(ls "$results"/package/ledglow_*.deb)"
         --enable ledglow.service)
  shift 2
fi
status=0
# The tests create GL contexts, and Mesa leaks a few bytes at exit from a module that
# LeakSanitizer cannot name. Each step of a test has its own bound: the guest's is a backstop.
"$here/run-guest.sh" --cache "$cache" --results "$results" --timeout 1500 "${guest[@]}" \
  /usr/bin/env ASAN_OPTIONS=detect_leaks=0 "$@" || status=$?
if [[ $status -eq 0 ]]; then
  rm -rf "$results"
else
  echo "vm: what the tests wrote is kept in $results"
fi
exit $status
