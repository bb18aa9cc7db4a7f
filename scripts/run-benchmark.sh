#!/usr/bin/env bash
# Builds a release build with the benchmark and runs it: scripts/run-benchmark.sh [frames].
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B out/build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDGLOW_TESTS=OFF \
  -DLEDGLOW_BENCHMARKS=ON >/dev/null
cmake --build out/build-bench --target ledglow_bench
env -u DISPLAY out/build-bench/bench/ledglow_bench "${1:-300}"
