#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing:
# among them a virtual X display (xvfb), a window manager for it (openbox) and
# xprop (x11-utils), with which the window-manager tests see it is up, and
# Ghostscript, whose text device reads back what the PostScript plot prints.
set -euo pipefail
packages=(cmake g++ make pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev
          libxcb1-dev xvfb xauth openbox x11-utils ghostscript)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
