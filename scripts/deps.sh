#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only those missing.
#   scripts/deps.sh               the build, the program (with the virtual display ./run starts
#                                 where there is none, and its VNC server) and the tests
#   scripts/deps.sh screenshots   also what scripts/screenshots.sh takes the pictures with
set -euo pipefail
packages=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
  qt6-webengine-dev
  libicu-dev
  nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
  postgresql postgresql-client libpq-dev
  xvfb xauth openbox x11-utils x11vnc xdotool
  fonts-farsiweb
  qt6-translations-l10n
  libzint-dev libxlsxwriter-dev libarchive-dev libzbar-dev
  pxlib-dev
  poppler-utils zbar-tools
  libfreexl-dev python3-xlwt
  mdbtools-dev
)
if [ "${1:-}" = screenshots ]; then
  packages+=(imagemagick)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
