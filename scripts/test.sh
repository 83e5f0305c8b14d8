#!/usr/bin/env bash
# Sets everything up, builds the Release and the sanitizer configurations and runs every test
# headless, then builds the libFuzzer targets (clang) and gives each a short pass.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release asan fuzz
jobs=$(nproc)
# No test may need a display or a sound card.
unset DISPLAY WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# Nothing a test runs may touch the user's own save.
export XDG_DATA_HOME="$PWD/build/test-data"
# Nor the user's cache folder (the game keeps its made sounds there).
export XDG_CACHE_HOME="$PWD/build/test-cache"
mkdir -p "$XDG_DATA_HOME"
ctest --preset release -j "$jobs"
ctest --preset asan -j "$jobs"
ctest --preset fuzz -j "$jobs"
