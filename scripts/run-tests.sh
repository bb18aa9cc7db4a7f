#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build, then an AddressSanitizer +
# UndefinedBehaviorSanitizer build (clang, with the fuzzers in the same tree), each test
# executable once as a whole with its tests in a shuffled order (scripts/run-test-binaries.sh),
# then the virtual machine's tests (in the sanitizer build those of the paths only the console
# runs); makes the Debian package from the normal build and checks it (install, run, remove);
# runs the tests without a GL context under ThreadSanitizer; then runs the fuzzers for a bounded
# time, and cross-builds for 32-bit and 64-bit ARM to run the unit suite under qemu-user and
# make their packages. What a new machine downloads and unpacks for the later steps (the cross
# packages, the virtual machine's kernel) comes in the background while the first build
# compiles. Each step says how long it took.
# Fails when any of them fails. LEDGLOW_SKIP_ARM=1 or LEDGLOW_SKIP_FUZZ=1 leave those out;
# With ccache installed, compilers run through it (CCACHE_DIR says where it keeps its cache).
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests --package || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
status=0
mkdir -p out
# In the background: the cross packages (apt holds dpkg's lock meanwhile: the steps that install
# wait for it) and the virtual machine's kernel with its display driver.
export LEDGLOW_VM_CACHE=${LEDGLOW_VM_CACHE:-$PWD/out/vm}
(
  [[ ${LEDGLOW_SKIP_ARM:-0} == 1 ]] || scripts/install-deps.sh --arm --arm64 || exit 1
  tests/vm/build-guest.sh "$LEDGLOW_VM_CACHE" || [[ $? -eq 77 ]]
) >out/prefetch.log 2>&1 &
prefetch=$! prefetch_status=''
prefetched() {
  if [[ -z $prefetch_status ]]; then
    prefetch_status=0
    wait "$prefetch" || prefetch_status=$?
    [[ $prefetch_status -eq 0 ]] ||
      { echo "=== fetching the cross packages or the kernel failed:"; cat out/prefetch.log; }
  fi
  return "$prefetch_status"
}
if command -v ccache >/dev/null; then
  # Read by CMake when it configures a build folder for the first time. Paths are hashed
  # relative to the source folder, so that a clone in another folder finds the same entries.
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
fi
# Runs a step and says how long it took.
timed() {
  local start=$SECONDS result=0
  "$@" || result=$?
  echo "=== $((SECONDS - start)) s: $*"
  return $result
}
run_suite() {
  local dir=$1; shift
  echo "=== $dir: configure and build"
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j"$jobs" || return 1
  # Each test executable runs once as a whole, its tests shuffled: where a test that passes only
  # alone, or only in one order, fails (ctest would run each test alone, and takes longer).
  # ctest runs the entries of the virtual machine.
  local status=0
  echo "=== $dir: test executables, each whole and shuffled"
  timed xvfb-run -a scripts/run-test-binaries.sh "$dir" "$jobs" || status=1
  echo "=== $dir: tests in the virtual machine"
  prefetched || status=1
  timed ctest --test-dir "$dir" --output-on-failure -L vm || status=1
  return "$status"
}

# Signals, events, the logger and the input worker under ThreadSanitizer: only the executables
# whose tests need no GL context are built (Mesa's own threads are not ours to judge), and the
# tests labelled "gl" or standing for an executable not built are left out. A report fails its
# test.
run_thread_sanitizer() {
  local dir=out/build-tsan
  echo "=== $dir: configure and build (ThreadSanitizer, tests without GL)"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGLOW_SANITIZE_THREAD=ON \
    >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j"$jobs" --target core_tests window_tests math_tests utils_tests || return 1
  echo "=== $dir: tests"
  (cd "$dir" && ctest --output-on-failure --timeout 300 -j"$jobs" -LE 'gl|vm' -E '_NOT_BUILT$')
}

timed run_suite out/build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
prefetched || status=1
timed scripts/run-package-tests.sh out/build-tests "$(dpkg --print-architecture)" || status=1
fuzz=ON
[[ ${LEDGLOW_SKIP_FUZZ:-0} == 1 ]] && fuzz=OFF
# clang: the fuzzers are built in the same tree, from the same configure.
CC=clang CXX=clang++ timed run_suite out/build-sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DLEDGLOW_SANITIZE=ON -DLEDGLOW_FUZZ=$fuzz || status=1
timed run_thread_sanitizer || status=1
[[ $fuzz == OFF ]] || timed scripts/run-fuzz.sh 60 out/build-sanitize || status=1
[[ ${LEDGLOW_SKIP_ARM:-0} == 1 ]] || timed scripts/run-arm-tests.sh armhf || status=1
[[ ${LEDGLOW_SKIP_ARM:-0} == 1 ]] || timed scripts/run-arm-tests.sh arm64 || status=1

if [[ $status -eq 0 ]]; then echo "=== all suites passed"; else echo "=== a suite FAILED"; fi
exit $status
