#!/usr/bin/env bash
# Adds a deb-src entry for the Debian mirror the machine already uses, so that `apt-get source`
# works; does nothing when the entry is there. Run `apt-get update` after it.
set -euo pipefail

sources_file=/etc/apt/sources.list.d/qumo-deb-src.sources
[ ! -f "$sources_file" ] || exit 0
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v security | head -n 1)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
cat > "$sources_file" <<SOURCES
Types: deb-src
URIs: $mirror
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
