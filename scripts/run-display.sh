#!/usr/bin/env bash
# Builds ledglow (release) and runs the display. Arguments go to the program (a shader file to
# play, options: scripts/run-display.sh --help lists them); environment variables such as
# DISPLAY and LEDGLOW_SNAPSHOT pass through.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDGLOW_TESTS=OFF >/dev/null
cmake --build build-release
exec build-release/bin/ledglow "$@"
