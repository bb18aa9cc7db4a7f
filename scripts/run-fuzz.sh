#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# them one after the other for a bounded total time, by default 60 seconds shared equally:
# scripts/run-fuzz.sh [seconds]. The PLY reader, the image loader (PNG and JPEG bytes) and the
# reader of Shadertoy's exported JSON are fuzzed, each from its own seed corpus and dictionary
# in tests/fuzz.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
fuzzers=(ply image json)
# A picture within the image loader's limit (8192 x 8192) is held up to three times over while it
# is decoded, converted and copied out, and AddressSanitizer adds its own: more than libFuzzer's
# default memory limit of 2 GB allows.
declare -A options=([ply]="" [image]="-rss_limit_mb=4096" [json]="")
each=$((seconds / ${#fuzzers[@]}))
((each > 0)) || each=1
dir=out/build-fuzz
mkdir -p out
echo "=== $dir: configure and build"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEDGLOW_FUZZ=ON \
  -DLEDGLOW_SANITIZE=ON -DLEDGLOW_TESTS=OFF >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" --target "${fuzzers[@]/%/_fuzzer}" || exit 1

status=0
for name in "${fuzzers[@]}"; do
  fuzzer=${name}_fuzzer
  corpus=$dir/${name}_corpus
  echo "=== $fuzzer: $each s"
  mkdir -p "$corpus"
  cp "tests/fuzz/${name}_corpus/"* "$corpus/"
  # shellcheck disable=SC2086 # the options are separate words
  ASAN_OPTIONS=detect_leaks=1 "$dir/$fuzzer" -max_total_time="$each" -dict=tests/fuzz/$name.dict \
    ${options[$name]} -print_final_stats=1 "$corpus" 2>&1 | tail -n 20
  result=${PIPESTATUS[0]}
  if [[ $result -eq 0 ]]; then
    echo "=== $fuzzer: no findings"
  else
    echo "=== $fuzzer: FAILED ($result)"
    status=$result
  fi
done
exit "$status"
