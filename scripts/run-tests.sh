#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build, then an AddressSanitizer +
# UndefinedBehaviorSanitizer build; runs the tests without a GL context under ThreadSanitizer;
# then fuzzes the PLY reader and the image loader for a bounded time in a sanitizer build, and
# cross-builds for 32-bit ARM to run the unit suite under qemu-user.
# Fails when any of them fails. LEDGLOW_SKIP_ARM=1 or LEDGLOW_SKIP_FUZZ=1 leave those out.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
status=0
run_suite() {
  local dir=$1; shift
  echo "=== $dir: configure and build"
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j"$jobs" || return 1
  echo "=== $dir: tests"
  (cd "$dir" && xvfb-run -a ctest --output-on-failure --timeout 300 -j"$jobs")
}

# Signals, events, the logger and the input worker under ThreadSanitizer: only the executables
# whose tests need no GL context are built (Mesa's own threads are not ours to judge), and the
# tests labelled "gl" or standing for an executable not built are left out. A report fails its
# test.
run_thread_sanitizer() {
  local dir=out/build-tsan started=$SECONDS
  echo "=== $dir: configure and build (ThreadSanitizer, tests without GL)"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGLOW_SANITIZE_THREAD=ON \
    >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j"$jobs" --target core_tests window_tests math_tests utils_tests || return 1
  echo "=== $dir: tests"
  (cd "$dir" && ctest --output-on-failure --timeout 300 -j"$jobs" -LE 'gl|vm' -E '_NOT_BUILT$')
  local result=$?
  echo "=== $dir: $((SECONDS - started)) s"
  return $result
}

mkdir -p out
run_suite out/build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
run_suite out/build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLEDGLOW_SANITIZE=ON || status=1
run_thread_sanitizer || status=1
[[ ${LEDGLOW_SKIP_FUZZ:-0} == 1 ]] || scripts/run-fuzz.sh 60 || status=1
[[ ${LEDGLOW_SKIP_ARM:-0} == 1 ]] || scripts/run-arm-tests.sh || status=1

if [[ $status -eq 0 ]]; then echo "=== all suites passed"; else echo "=== a suite FAILED"; fi
exit $status
