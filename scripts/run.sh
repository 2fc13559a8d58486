#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; extra arguments go to longshot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${LONGSHOT_BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLONGSHOT_BUILD_TESTS=OFF -DLONGSHOT_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target longshot
exec "$BUILD/src/longshot" "$@"
