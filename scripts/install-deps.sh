#!/usr/bin/env bash
# Installs everything Tessevar 3 needs to build, run and test on Debian 12.
# Idempotent: packages already present are left alone.
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libwxgtk3.2-dev liblua5.3-dev libopenexr-dev libhdf5-dev zlib1g-dev libdeflate-dev libfontconfig-dev
  libglu1-mesa-dev libglut-dev libx11-dev libxi-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
TEST_PACKAGES=(
  xvfb xauth povray povray-includes openexr hdf5-tools imagemagick
  libmagickcore-6.q16-6-extra mesa-utils lua5.3 fontconfig fonts-dejavu-core x11-utils locales
  openbox xdotool python3  # python3: the include check (scripts/check-includes.py)
  python3-numpy  # the ASCII load benchmark's reference (numpy's loadtxt)
)

want=("${BUILD_PACKAGES[@]}")
if [ "${1:-}" = "--tests" ]; then
  want+=("${TEST_PACKAGES[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests check that files keep the "C" number format.
if [ "${1:-}" = "--tests" ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "install-deps: no de_DE.UTF-8 locale; locale tests will be skipped"
fi
