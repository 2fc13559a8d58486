#!/usr/bin/env bash
# Extra CI step, run by scripts/test.sh with the build folder as $1: autoplays missions 0 to 4 of the
# headless game (under the sanitizers of that build) and fails when one of them is not won.
set -euo pipefail
BUILD=${1:?usage: ci-extra.sh BUILD_DIR}
cd "$(dirname "$0")/.."
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for mission in 0 1 2 3 4; do
  # A fresh preference store per mission, so no state carries over from the developer's own runs.
  if ! timeout 600 "$BUILD"/src/longshot --headless --autoplay --mission "$mission" \
       --prefs "$WORK/prefs-$mission.db" > "$WORK/mission-$mission.log" 2>&1; then
    grep -E '^autoplay:|error' "$WORK/mission-$mission.log" || tail -n 20 "$WORK/mission-$mission.log"
    echo "ci-extra: autoplay of mission $mission did not complete" >&2
    exit 1
  fi
  grep '^autoplay:' "$WORK/mission-$mission.log"
done
