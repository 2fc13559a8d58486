#!/usr/bin/env bash
# Autoplays every available mission with the desktop program and with the web build's program
# under node, and fails unless both print exactly the same autoplay lines (scores, game seconds,
# frames). $1: the web build folder (default build-web); $2: a desktop build folder (default: one
# is built in build-autoplay/).
set -euo pipefail
cd "$(dirname "$0")/.."
WEB=${1:-build-web}
DESK=${2:-}
if [ -z "$DESK" ]; then
  DESK=build-autoplay
  cmake -S . -B "$DESK" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLONGSHOT_BUILD_TESTS=OFF \
        -DLONGSHOT_BUILD_BENCH=OFF >/dev/null
  cmake --build "$DESK" -j "${JOBS:-4}" --target longshot
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
set +e
timeout 1800 "$DESK/src/longshot" --headless --autoplay --prefs "$WORK/desktop.db" > "$WORK/desktop.log" 2>&1
desk_rc=$?
timeout 1800 node --no-experimental-fetch "$WEB/src/longshot_node.js" --headless --autoplay > "$WORK/web.log" 2>&1
web_rc=$?
set -e
grep '^autoplay:' "$WORK/desktop.log" > "$WORK/desktop.lines" || true
grep '^autoplay:' "$WORK/web.log" > "$WORK/web.lines" || true
if [ ! -s "$WORK/desktop.lines" ]; then
  tail -n 20 "$WORK/desktop.log"
  echo "web-autoplay: the desktop program printed no autoplay line (exit $desk_rc)" >&2
  exit 1
fi
if ! diff -u "$WORK/desktop.lines" "$WORK/web.lines"; then
  tail -n 20 "$WORK/web.log"
  echo "web-autoplay: the web build's autoplay lines differ from the desktop's (exits $desk_rc and $web_rc)" >&2
  exit 1
fi
cat "$WORK/web.lines"
if [ "$desk_rc" -ne "$web_rc" ]; then
  echo "web-autoplay: exit codes differ: desktop $desk_rc, web $web_rc" >&2
  exit 1
fi
echo "web-autoplay: $(wc -l < "$WORK/web.lines") missions, the same lines on the desktop and in the web build"
