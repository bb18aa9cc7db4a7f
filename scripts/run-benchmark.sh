#!/usr/bin/env bash
# Builds a release build with the benchmark and compares, headless at 1280x720, each in a process
# of its own, alternating for a number of rounds (the best round of each counts):
# - the LED application on the runtime with a hand-written EGL loop doing the same GL work
#   (frames per second from the second frame);
# - the shipped program playing the LED shader (`ledglow data/LEDs.frag --frames N`) with a
#   hand-written loop drawing the same shader straight to the screen (frames per second over
#   the whole process, start-up included, as a user's run would see it).
#   scripts/run-benchmark.sh [frames] [rounds]   (default 300 frames, 3 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-300}
rounds=${2:-3}
scripts/install-deps.sh
cmake -S . -B out/build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDGLOW_TESTS=OFF \
  -DLEDGLOW_BENCHMARKS=ON >/dev/null
cmake --build out/build-bench --target ledglow_bench ledglow >/dev/null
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

# Whole processes, timed from outside: frames divided by the wall time of the run.
seconds() { date +%s.%N; }
player=$(for ((round = 0; round < rounds; round++)); do
  for loop in raw-direct player; do
    start=$(seconds)
    if [[ $loop == player ]]; then
      LEDGLOW_DISPLAY=offscreen out/build-bench/bin/ledglow data/LEDs.frag --frames "$frames" \
        --log-level error >/dev/null 2>&1
    else
      env -u DISPLAY out/build-bench/bench/ledglow_bench raw-direct "$frames" >/dev/null 2>&1
    fi
    echo "$loop $(awk -v f="$frames" -v a="$start" -v b="$(seconds)" 'BEGIN { print f / (b - a) }')"
  done
done)
echo
echo "$player" | awk -v frames="$frames" -v rounds="$rounds" '
  $2 > best[$1] { best[$1] = $2 }
  END {
    printf "%-32s %10s\n", "1280x720 headless, whole run", "frames/s"
    printf "%-32s %10.2f\n", "hand-written loop, to the screen", best["raw-direct"]
    printf "%-32s %10.2f\n", "ledglow data/LEDs.frag --frames", best["player"]
    printf "ratio player / hand-written: %.3f (best of %d rounds of %d frames)\n",
           best["player"] / best["raw-direct"], rounds, frames
  }'
