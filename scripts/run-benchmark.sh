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
# - the player driving 10,000 LEDs (a 100x100 matrix, 59 sACN universes, to a socket on this
#   machine that takes them) from the LED shader against the same run without LEDs: the frame
#   rates, the extra CPU time of the whole process for each LED frame sent (sampling on the GPU,
#   which llvmpipe does on the CPU, the hand-over, packing and sending), the sender thread's own
#   share of it, and the packets a second.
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

# The LED case. A socket that is bound and never read takes the packets (what does not fit is
# dropped by the kernel, never refused), as a receiver on the network would.
sink_port_file=$(mktemp)
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
time.sleep(86400)' "$sink_port_file" &
sink=$!
trap 'kill $sink 2>/dev/null; rm -f "$sink_port_file"' EXIT
while [[ ! -s $sink_port_file ]]; do sleep 0.1; done
sink_port=$(cat "$sink_port_file")
# One run: "name fps cpu_seconds led_frames packets_a_second sender_ms_a_frame".
led_run() {
  local name=$1
  shift
  local TIMEFORMAT='cpu %U %S'
  { time LEDGLOW_DISPLAY=offscreen out/build-bench/bin/ledglow data/LEDs.frag --dialect ledglow \
      --frames "$frames" --fps --log-level notice "$@" 2>&1; } 2>&1 |
    awk -v name="$name" -v frames="$frames" '
      $0 ~ "Rendered " frames " frames in .* fps\\)$" { sub(/.*\(/, ""); fps = $1 + 0 }
      /frames sent in .* ms of this thread/ {
        leds = $2; packets = $0; sub(/.* packets \(/, "", packets); packets += 0
        ms = $0; sub(/.*dropped; /, "", ms); ms += 0 }
      /^cpu / { cpu = $2 + $3 }
      END { printf "%s %s %s %s %s %s\n", name, fps, cpu, leds + 0, packets + 0, ms + 0 }'
}
echo
for ((round = 0; round < rounds; round++)); do
  led_run plain
  led_run leds --leds matrix:100x100 --led-out "sacn://127.0.0.1:$sink_port"
done | awk -v frames="$frames" -v rounds="$rounds" '
  $2 > best[$1] { best[$1] = $2; cpu[$1] = $3; leds[$1] = $4; packets[$1] = $5; ms[$1] = $6 }
  END {
    printf "%-52s %10s\n", "1280x720 headless, every frame", "frames/s"
    printf "%-52s %10.2f\n", "ledglow data/LEDs.frag --frames", best["plain"]
    printf "%-52s %10.2f\n", "  --leds matrix:100x100 --led-out sacn://127.0.0.1", best["leds"]
    printf "ratio with LEDs / without: %.3f (best of %d rounds of %d frames)\n",
           best["leds"] / best["plain"], rounds, frames
    printf "LED frames sent: %d, %.0f packets a second; CPU time a frame sent: %.2f ms in all",
           leds["leds"], packets["leds"], (cpu["leds"] - cpu["plain"]) * 1000 / leds["leds"]
    printf " (the sender thread %.3f ms)\n", ms["leds"]
  }'

echo
out/build-bench/bench/signal_window out/build-bench/bin/ledglow 100
