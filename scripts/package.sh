#!/usr/bin/env bash
# Builds the Debian package of the game with CPack: build/package/lanerunner_<version>_<arch>.deb,
# installing to /usr (cmake/LaneRunnerInstall.cmake says what goes where). Install it with
#   sudo apt install ./build/package/lanerunner_*.deb
# Usage: scripts/package.sh
#   LR_PACKAGE_MAINTAINER="Name <address>"   the package's maintainer (kept for later runs)
#   JOBS=N                                   build jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --no-build

dir=build/package
args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DLR_BUILD_TESTS=OFF -DLR_BUILD_BENCH=OFF)
if [ -n "${LR_PACKAGE_MAINTAINER:-}" ]; then args+=("-DLR_PACKAGE_MAINTAINER=$LR_PACKAGE_MAINTAINER"); fi
cmake -S . -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}"
rm -f "$dir"/lanerunner_*.deb
cpack --config "$dir/CPackConfig.cmake" -B "$dir"
deb=$(ls "$dir"/lanerunner_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends
