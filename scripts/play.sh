#!/usr/bin/env bash
# Sets everything up and starts the game: a window where a display exists, otherwise a headless
# demo run that prints its results.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release
bin=build/release/app/lanerunner
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
echo "play: no display found; running a headless demo (pass DISPLAY to get a window)"
exec "$bin" --headless --autopilot --seconds 60 --report - "$@"
