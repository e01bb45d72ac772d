#!/usr/bin/env bash
# Installs the MinGW-w64 cross toolchain and Wine (64-bit only, no recommends), with what the
# Direct3D 11 host draws through under Wine (Xvfb, Mesa's OpenGL, the X libraries Wine's driver
# opens, stb's PNG writer and reader), and adds a
# deb-src entry for the Debian mirror the machine already uses, so that `apt-get source` works.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/apt-get-waiting.sh"

# A first deb-src entry needs the package lists read again.
[ -f /etc/apt/sources.list.d/qumo-deb-src.sources ] || need_update=1
bash "$(dirname "${BASH_SOURCE[0]}")/add-deb-src.sh"

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine64 dpkg-dev googletest libboost1.81-dev fonts-nanum
  xvfb xauth libgl1 libglx-mesa0 libgl1-mesa-dri libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1
  libxinerama1 libxxf86vm1 libstb-dev
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt_get update
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt_get install -y --no-install-recommends "${missing[@]}"
fi
