#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (warnings are errors) and runs every test, the renderer's pixel tests under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${LONGSHOT_TEST_BUILD:-build-test}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DLONGSHOT_SANITIZE=ON -DLONGSHOT_WERROR=ON -DLONGSHOT_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Software GL for the pixel tests.
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600
if [ -f scripts/ci-extra.sh ]; then bash scripts/ci-extra.sh "$BUILD"; fi
