#!/usr/bin/env bash
# scripts/fresh-debian.sh [DIR]: the README's two commands, `bash scripts/test.sh` and
# `bash scripts/demo.sh`, as root in a fresh minimal Debian 12 (debootstrap, variant minbase, from
# the Debian mirror this machine uses) in DIR (default build/fresh-debian), without a display.
# The tree's files (tracked and new, not ignored) are copied to /root/qumo there. Any earlier
# chroot in DIR is removed first. Both run; fails when either fails. Takes a quarter of an hour.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt-get-waiting.sh

root=$(realpath -m "${1:-build/fresh-debian}")
case "$root" in /|/root|/home|/usr|/etc|/var|/tmp) echo "fresh-debian: refusing $root" >&2; exit 2 ;; esac

mounted_below() { awk -v r="$root" '$2 == r || index($2, r "/") == 1' /proc/mounts | grep -q .; }
unmount_all() {
  for point in dev/pts dev/shm dev proc sys tmp; do
    mountpoint -q "$root/$point" 2>/dev/null && umount -l "$root/$point"
  done
  return 0
}
trap unmount_all EXIT

unmount_all
if mounted_below; then
  echo "fresh-debian: something is still mounted below $root; not removing it" >&2
  exit 1
fi
rm -rf "$root"

dpkg-query -W -f='${Status}' debootstrap 2>/dev/null | grep -q "install ok installed" ||
  { apt_get update && DEBIAN_FRONTEND=noninteractive apt_get install -y --no-install-recommends debootstrap; }

# The machine's own mirror, as install-windows-deps.sh finds it.
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v security | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
echo "fresh-debian: debootstrap bookworm (minbase) from $mirror into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror"

cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/root/qumo"
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -C "$root/root/qumo" -xf -

mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs shm "$root/dev/shm"
mount -t tmpfs tmp "$root/tmp"

# A login shell as on a fresh machine: no display, the chroot's own PATH and locale.
run() {
  echo "fresh-debian: $*"
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/qumo && $*"
}
failed=()
run bash scripts/test.sh || failed+=("bash scripts/test.sh")
run QUMO_DEMO_SECONDS=5 bash scripts/demo.sh || failed+=("bash scripts/demo.sh")
if [ ${#failed[@]} -gt 0 ]; then
  printf 'fresh-debian: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "fresh-debian: both README commands passed in $root"
