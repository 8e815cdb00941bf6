#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (run as root).
set -euo pipefail
packages=(cmake g++ clang libclang-rt-14-dev pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev
  libjpeg62-turbo-dev libpng-dev fonts-ipafont-gothic fonts-ipafont-mincho googletest libgtest-dev
  libgmock-dev libbenchmark-dev xvfb xdotool x11-apps)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
