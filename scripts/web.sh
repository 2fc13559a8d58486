#!/usr/bin/env bash
# The web build: installs what is missing, builds the game for the browser into build-web/ and
# prints where to open it.
#
#   bash scripts/web.sh            install, build the page (build-web/web/) and the node programs
#   bash scripts/web.sh serve      serve build-web/web/ on http://127.0.0.1:8080/ (PORT=... to change)
#   bash scripts/web.sh test       build, then run the test binaries under node (CTest), compare
#                                  autoplay with the desktop program, and play a mission in
#                                  Debian's chromium on a touch screen (Playwright)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${LONGSHOT_WEB_BUILD:-build-web}
PORT=${PORT:-8080}
JOBS=${JOBS:-4}

install_missing() {
  bash scripts/deps.sh
  local pkgs=(emscripten libbullet-doc googletest chromium pngquant sox python3-fonttools python3)
  local want=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || want+=("$p")
  done
  # A node and npm from elsewhere than Debian serve as well.
  command -v node >/dev/null || want+=(nodejs)
  command -v npm >/dev/null || want+=(npm)
  if [ ${#want[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "installing: ${want[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${want[@]}"
  fi
}

install_browser_tools() {
  # playwright-core drives Debian's chromium; it is kept in a folder of its own, never committed.
  if [ ! -d tests/web/node_modules/playwright-core ]; then
    (cd tests/web && npm install --no-audit --no-fund --silent)
  fi
}

build() {
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/EmscriptenToolchain.cmake \
        -DCMAKE_BUILD_TYPE=Release -DLONGSHOT_WERROR=ON >/dev/null
  cmake --build "$BUILD" -j "$JOBS"
}

case "${1:-build}" in
  build)
    install_missing
    build
    echo
    echo "The web build is in $BUILD/web/. Serve it with:  bash scripts/web.sh serve"
    echo "then open http://127.0.0.1:$PORT/ (add ?scene=GamePlay&level=2 to pick a mission)"
    ;;
  serve)
    [ -f "$BUILD/web/index.html" ] || { echo "no web build yet: run bash scripts/web.sh" >&2; exit 1; }
    echo "serving $BUILD/web/ at http://127.0.0.1:$PORT/ (Ctrl-C stops)"
    exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$BUILD/web"
    ;;
  test)
    install_missing
    install_browser_tools
    build
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 900
    bash scripts/web-autoplay.sh "$BUILD"
    node tests/web/play_mission.mjs "$BUILD/web"
    ;;
  *)
    echo "usage: scripts/web.sh [build|serve|test]" >&2
    exit 1
    ;;
esac
