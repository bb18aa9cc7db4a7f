#!/usr/bin/env bash
# Builds the PLY fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs it for a bounded time, by default 60 seconds: scripts/run-fuzz.sh [seconds].
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=out/build-fuzz
mkdir -p out "$dir/corpus"
echo "=== $dir: configure and build"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEDGLOW_FUZZ=ON \
  -DLEDGLOW_SANITIZE=ON -DLEDGLOW_TESTS=OFF >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" --target ply_fuzzer || exit 1
echo "=== ply_fuzzer: $seconds s"
cp tests/fuzz/corpus/* "$dir/corpus/"
ASAN_OPTIONS=detect_leaks=1 "$dir/ply_fuzzer" -max_total_time="$seconds" -dict=tests/fuzz/ply.dict \
  -print_final_stats=1 "$dir/corpus" 2>&1 | tail -n 20
status=${PIPESTATUS[0]}
[[ $status -eq 0 ]] && echo "=== ply_fuzzer: no findings" || echo "=== ply_fuzzer: FAILED ($status)"
exit "$status"
