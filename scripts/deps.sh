#!/usr/bin/env bash
# Installs the Debian packages Longshot builds and tests with, when any is missing.
# Works as root or through sudo; does nothing when everything is present.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
      libsdl2-dev libepoxy-dev libbullet-dev libopenal-dev libglm-dev
      nlohmann-json3-dev libstb-dev libsqlite3-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth libgl1-mesa-dri mesa-utils fonts-dejavu-core)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
