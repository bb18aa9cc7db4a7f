#!/usr/bin/env bash
# Builds a release build with the benchmark and compares, headless at 1280x720, each in a process
# of its own, alternating for a number of rounds (the best round of each counts):
# - the LED application on the runtime with a hand-written EGL loop doing the same GL work
#   (frames per second from the second frame);
# - the shipped program playing the LED shader (`ledglow data/LEDs.frag --frames N --fps`) with
#   a hand-written loop drawing the same shader straight to the screen (frames per second from
#   the start of the first frame to the completion of the last, as the player's last --fps line
#   reports it);
# - the player drawing a shader with two buffers (bench/two-buffers.frag, glslViewer's form) with a
#   hand-written loop drawing the same three passes into the same ping-pong pairs of half-float
#   textures (the same whole-run rate).
# Every figure counts frames whose GL work has completed. Last, how long after its start the
# program has its signal handlers in place (before that, a termination signal takes its default
# action).
#   scripts/run-benchmark.sh [frames] [rounds]   (default 300 frames, 3 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-300}
rounds=${2:-3}
scripts/install-deps.sh
cmake -S . -B out/build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDGLOW_TESTS=OFF \
  -DLEDGLOW_BENCHMARKS=ON >/dev/null
cmake --build out/build-bench --target ledglow_bench ledglow signal_window >/dev/null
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

# The player against a hand-written loop doing its GL work: every frame, from the start of the
# first to the completion of the last, as --frames N --fps reports it. $1: the loop's name, $2:
# the shader the player plays, then the player's options.
compare_player() {
  local raw=$1 shader=$2
  shift 2
  local title="ledglow $shader${*:+ $*} --frames"
  for ((round = 0; round < rounds; round++)); do
    LEDGLOW_DISPLAY=offscreen out/build-bench/bin/ledglow "$shader" "$@" \
      --frames "$frames" --fps --log-level notice 2>/dev/null |
      sed -n "s/^.*Rendered $frames frames in [0-9.]* s (\([0-9.]*\) fps)$/player \1/p"
    env -u DISPLAY out/build-bench/bench/ledglow_bench "$raw" "$frames" 2>/dev/null |
      awk '{ print $1, $4 }'
  done | awk -v frames="$frames" -v rounds="$rounds" -v raw="$raw" -v title="$title" '
    $2 > best[$1] { best[$1] = $2 }
    END {
      printf "%-52s %10s\n", "1280x720 headless, every frame", "frames/s"
      printf "%-52s %10.2f\n", "hand-written loop (" raw ")", best[raw]
      printf "%-52s %10.2f\n", title, best["player"]
      printf "ratio player / hand-written: %.3f (best of %d rounds of %d frames)\n",
             best["player"] / best[raw], rounds, frames
    }'
}
echo
compare_player raw-direct data/LEDs.frag --dialect ledglow
echo
compare_player raw-buffers bench/two-buffers.frag

echo
out/build-bench/bench/signal_window out/build-bench/bin/ledglow 100
