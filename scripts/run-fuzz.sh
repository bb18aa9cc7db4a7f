#!/usr/bin/env bash
# Runs the fuzzers one after the other for a bounded total time, by default 60 seconds shared
# equally: scripts/run-fuzz.sh [seconds] [build-dir]. Every tests/fuzz/NAME_fuzzer.cpp is one
# (the PLY reader, the image loader, the reader of Shadertoy's exported JSON, ...), each from its
# own seed corpus and dictionary in tests/fuzz. The fuzzers are built with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer): in `build-dir` when it is given (a tree
# configured with clang, -DLEDGLOW_SANITIZE=ON and -DLEDGLOW_FUZZ=ON, as the test command's
# sanitizer build is), else in out/build-fuzz, configured here.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${2:-}
mapfile -t fuzzers < <(cd tests/fuzz && ls ./*_fuzzer.cpp | sed -e 's|^\./||' -e 's|_fuzzer\.cpp$||')
# A picture within the image loader's limit (8192 x 8192) is held up to three times over while it
# is decoded, converted and copied out, and AddressSanitizer adds its own: more than libFuzzer's
# default memory limit of 2 GB allows.
declare -A options=([image]="-rss_limit_mb=4096")
each=$((seconds / ${#fuzzers[@]}))
((each > 0)) || each=1
if [[ -z $dir ]]; then
  dir=out/build-fuzz
  mkdir -p out
  echo "=== $dir: configure"
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEDGLOW_FUZZ=ON \
    -DLEDGLOW_SANITIZE=ON -DLEDGLOW_TESTS=OFF >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
fi
echo "=== $dir: build the fuzzers"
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
    ${options[$name]:-} -print_final_stats=1 "$corpus" 2>&1 | tail -n 20
  result=${PIPESTATUS[0]}
  if [[ $result -eq 0 ]]; then
    echo "=== $fuzzer: no findings"
  else
    echo "=== $fuzzer: FAILED ($result)"
    status=$result
  fi
done
exit "$status"
