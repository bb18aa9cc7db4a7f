#!/usr/bin/env bash
# Makes the Debian package from a build folder that is already built (cpack installs what is
# there: nothing is built again) and shows its architecture and dependencies:
#   scripts/run-package-tests.sh BUILD_DIR ARCH     (ARCH: amd64, armhf, arm64...)
# A package for this machine's architecture is then checked as a user would use it: dpkg -i;
# systemd-analyze verify on the unit; the installed /usr/bin/ledglow draws 3 frames off-screen
# from /usr/share/ledglow (the picture judged by the test suite's own check); dpkg -r leaves no
# file of the package but its settings file (a conffile, kept until a purge), dpkg -P none.
# A ledglow package already installed here is purged first. Needs root (or sudo).
set -uo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: scripts/run-package-tests.sh BUILD_DIR ARCH}
arch=${2:?usage: scripts/run-package-tests.sh BUILD_DIR ARCH}
scripts/install-deps.sh --package || exit 1
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

echo "=== $dir: Debian package"
rm -f "$dir"/ledglow_*.deb
(cd "$dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$dir/cpack.log"; exit 1; }
deb=$(ls "$dir"/ledglow_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends
[[ $(dpkg-deb --field "$deb" Architecture) == "$arch" ]] ||
  { echo "=== $deb: not an $arch package"; exit 1; }
# dpkg-shlibdeps found the $arch libraries the program links.
[[ $(dpkg-deb --field "$deb" Depends) == *libegl1* ]] ||
  { echo "=== $deb: no dependencies computed from its libraries"; exit 1; }
[[ $arch == "$(dpkg --print-architecture)" ]] || exit 0

echo "=== $deb: install, run, remove"
if dpkg-query -W -f='${Status}' ledglow 2>/dev/null | grep -q installed; then
  echo "a ledglow package was installed: purging it first"
  $sudo dpkg -P ledglow >/dev/null || exit 1
fi
# The package's files and folders, as paths.
mapfile -t contents < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' |
                        grep -v '^\.\?$')
conffiles=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)
# What is left of the package: files, and folders no other package owns; conffiles only when
# the argument says they may stay.
leftovers() {
  local path
  for path in "${contents[@]}"; do
    [[ -e $path || -L $path ]] || continue
    [[ ${1:-} == keep-conffiles ]] && grep -qxF "$path" <<<"$conffiles" && continue
    [[ -d $path && ! -L $path ]] && dpkg -S "$path" >/dev/null 2>&1 && continue
    echo "$path"
  done
}
status=0
$sudo dpkg -i "$deb" >/dev/null || exit 1
unit=$(dpkg -L ledglow | grep '/systemd/system/ledglow.service$')
# Warnings (an unknown setting, say) leave its status 0: any word from it is a failure.
verified=$(systemd-analyze verify "$unit" 2>&1) && [[ -z $verified ]] ||
  { echo "=== systemd-analyze verify $unit:"; echo "$verified"; status=1; }
LEDGLOW_INSTALLED_PROGRAM=/usr/bin/ledglow "$dir/tests/program_install_gltests" \
  --gtest_filter='LedglowInstall.TheInstalledPackage*' --gtest_brief=1 || status=1
$sudo dpkg -r ledglow >/dev/null || status=1
left=$(leftovers keep-conffiles) || status=1
[[ -z $left ]] || { echo "=== left after dpkg -r:"; echo "$left"; status=1; }
$sudo dpkg -P ledglow >/dev/null || status=1
left=$(leftovers) || status=1
[[ -z $left ]] || { echo "=== left after dpkg -P:"; echo "$left"; status=1; }
[[ $status -eq 0 ]] && echo "=== $deb: installed, ran, removed without a trace" ||
  echo "=== $deb: FAILED"
exit $status
