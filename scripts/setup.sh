#!/usr/bin/env bash
# Installs every Debian package the game builds and runs with, then configures and builds.
# Usage: scripts/setup.sh [release|asan|fuzz ...]   (default: release)
#        scripts/setup.sh --no-build                 (the packages only)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang
  # the stack (docs/stack.md mirrors this list)
  libbullet-dev
  libsdl2-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libopenal-dev
  libimgui-dev fonts-dejavu-core
  libsqlite3-dev
  nlohmann-json3-dev
  libcurl4-openssl-dev
  libfmt-dev
  libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  # a real window on machines without a display, for a look at the game
  xvfb
  # checks the desktop entry the install puts in place (ctest -R app.desktop_entry)
  desktop-file-utils
  # CPack's Debian package generator finds the executables whose libraries it lists with it
  # (scripts/package.sh; dpkg-shlibdeps comes with build-essential)
  file
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "--no-build" ]; then exit 0; fi
presets=("$@")
((${#presets[@]})) || presets=(release)
jobs=$(nproc)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
