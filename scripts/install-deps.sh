#!/usr/bin/env bash
# Installs the Debian 12 packages that the Linux build, the tests and the tools need.
# Quick when everything is already installed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/apt-get-waiting.sh"

packages=(
  cmake g++ make pkg-config binutils ccache
  libimgui-dev libstb-dev libboost1.81-dev libjsoncpp-dev
  libgtest-dev libbenchmark-dev valgrind
  libglfw3-dev libgl-dev libopengl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libpng-dev
  fonts-nanum fonts-wqy-microhei fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
fi
