#!/usr/bin/env bash
# Builds a release build with the benchmark and compares the LED application on the runtime
# with a hand-written EGL loop doing the same GL work, headless at 1280x720. The two alternate,
# each in a process of its own, for a number of rounds; the best round of each counts.
#   scripts/run-benchmark.sh [frames] [rounds]   (default 300 frames, 3 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-300}
rounds=${2:-3}
scripts/install-deps.sh
cmake -S . -B out/build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDGLOW_TESTS=OFF \
  -DLEDGLOW_BENCHMARKS=ON >/dev/null
cmake --build out/build-bench --target ledglow_bench >/dev/null
results=$(for ((round = 0; round < rounds; round++)); do
  for loop in raw runtime; do
    env -u DISPLAY out/build-bench/bench/ledglow_bench "$loop" "$frames" 2>/dev/null | tail -n 1
  done
done)
echo "$results" | awk -v frames="$frames" -v rounds="$rounds" '
  $2 > best[$1] { best[$1] = $2; first[$1] = $3 }
  END {
    printf "%-24s %10s %18s\n", "1280x720 headless", "frames/s", "first frame (s)"
    printf "%-24s %10.2f %18.3f\n", "hand-written EGL loop", best["raw"], first["raw"]
    printf "%-24s %10.2f %18.3f\n", "ledglow runtime", best["runtime"], first["runtime"]
    printf "ratio runtime / hand-written: %.3f (best of %d rounds of %d frames)\n",
           best["runtime"] / best["raw"], rounds, frames
  }'
