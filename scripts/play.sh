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
echo "play: no display found; running a headless demo (pass DISPLAY to get a window):"
echo "play: the autopilot drives a time-attack run on the day highway until its clock runs out"
exec "$bin" --headless --scene 2 --pref SelectedModeIndex=2 --autopilot --seconds 110 --report - "$@"
