#!/usr/bin/env bash
# Runs each test executable of a build folder once as a whole, its tests in a shuffled order
# (--gtest_shuffle), so that a test that passes only alone, or only after another, fails here:
# ctest runs every test in a process of its own and cannot see that. Two executables run at a
# time (JOBS), each within LEDGLOW_TEST_SECONDS (900 s unless set). The X11 tests need an X
# server: run it under xvfb-run -a, as ctest. Says how long each executable took; on a failure,
# the failed tests' output and the seed that orders them again (--gtest_random_seed=N).
#   scripts/run-test-binaries.sh BUILD_DIR [JOBS]
# The list of executables is the build's own (tests/test-executables.txt, longest first).
set -uo pipefail

dir=$1
jobs=${2:-2}
bound=${LEDGLOW_TEST_SECONDS:-900}
list=$dir/tests/test-executables.txt
[[ -r $list ]] || { echo "no $list: configure and build $dir first"; exit 1; }
mapfile -t executables <"$list"
logs=$(mktemp -d "${TMPDIR:-/tmp}/ledglow-test-runs.XXXXXX")

# One executable, its output kept in a log of its own; a log.failed file marks a failure.
run_whole() {
  local executable=$1 log start=$SECONDS status=0
  log=$logs/$(basename "$executable").log
  # Mesa leaks a few bytes from an unloaded module at exit: no leak detection for the
  # executables that make GL contexts, as under ctest.
  local asan=${ASAN_OPTIONS:-}
  [[ $executable == *_gltests ]] && asan=detect_leaks=0
  ASAN_OPTIONS=$asan timeout -k 30 "$bound" "$executable" --gtest_shuffle >"$log" 2>&1 ||
    status=$?
  local summary
  summary=$(grep -E '^\[  (PASSED|FAILED|SKIPPED) +\] [0-9]+ tests?' "$log" | tr -s ' ' | tr '\n' ' ')
  if [[ $status -eq 0 ]]; then
    echo "=== $((SECONDS - start)) s: $(basename "$executable") passed: $summary"
  else
    [[ $status -eq 124 ]] && echo "(ended after the bound of $bound s)" >>"$log"
    touch "$log.failed"
    echo "=== $((SECONDS - start)) s: $(basename "$executable") FAILED (status $status): $summary"
  fi
}

# What a failed run said: the seed, each failed test from its start to its verdict, and the end
# of the log when the process did not get to its summary (a crash, the time bound).
report_failure() {
  local log=$1
  echo "--- $(basename "$log" .log): $(grep -m1 'Randomizing tests' "$log")"
  awk '/^\[ RUN      \]/ { block = ""; open = 1 }
       open { block = block $0 "\n" }
       /^\[       OK \]|^\[  SKIPPED \]/ { open = 0 }
       /^\[  FAILED  \] .*\(/ { printf "%s", block; open = 0 }' "$log"
  grep -q '^\[==========\] .* ran\.' "$log" || tail -n 40 "$log"
}

for executable in "${executables[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
  run_whole "$executable" &
done
wait

status=0
for failed in "$logs"/*.failed; do
  [[ -e $failed ]] || continue
  report_failure "${failed%.failed}"
  status=1
done
rm -rf "$logs"
exit $status
