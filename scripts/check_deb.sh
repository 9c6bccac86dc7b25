#!/usr/bin/env bash
# Checks the Debian package on a clean Debian 12: bootstraps bookworm into a folder, installs the
# package there with apt (so its dependencies come from Debian, as on a player's machine) and runs
# the installed game: `tilekeep --version` and a short headless sim with a screenshot.
#
#   scripts/check_deb.sh [PACKAGE.deb]
#
# Without a package it builds one (Release, no tests) in $TMPDIR/tilekeep-deb-build. Slow (a few
# minutes, about 300 MB in $TMPDIR/tilekeep-bookworm, removed afterwards unless KEEP_ROOT=1), so it
# is not part of CI. Needs root, or sudo.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${TMPDIR:-/tmp}"
root="$work/tilekeep-bookworm"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

need=()
for tool in debootstrap:debootstrap file:file dpkg-shlibdeps:dpkg-dev; do
    command -v "${tool%%:*}" > /dev/null || need+=("${tool##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "== installing ${need[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

deb="${1:-}"
if [ -z "$deb" ]; then
    build="$work/tilekeep-deb-build"
    echo "== building the package in $build"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTILEKEEP_TESTS=OFF -DTILEKEEP_BENCH=OFF > /dev/null
    cmake --build "$build" -j"$(nproc)" > /dev/null
    rm -f "$build"/tilekeep-*.deb
    (cd "$build" && cpack -G DEB > /dev/null)
    deb="$(ls "$build"/tilekeep-*.deb)"
fi
deb="$(realpath "$deb")"
echo "== package $deb"
dpkg-deb --field "$deb" Depends

unmount() {
    for m in "$root/proc" "$root/dev"; do
        if mountpoint -q "$m"; then
            $sudo umount -l "$m"
        fi
    done
}
cleanup() {
    unmount
    if [ "${KEEP_ROOT:-0}" != 1 ]; then
        $sudo rm -rf "$root"
    fi
}
trap cleanup EXIT

unmount
$sudo rm -rf "$root"
echo "== bootstrapping Debian 12 into $root"
$sudo debootstrap --variant=minbase bookworm "$root" > "$work/tilekeep-debootstrap.log" 2>&1 ||
    { tail -20 "$work/tilekeep-debootstrap.log"; exit 1; }
$sudo mount -t proc proc "$root/proc"
$sudo mount --bind /dev "$root/dev"
$sudo cp "$deb" "$root/tmp/tilekeep.deb"

in_root() {
    $sudo chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

echo "== installing the package with apt"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends /tmp/tilekeep.deb > "$work/tilekeep-apt.log" 2>&1 ||
    { tail -20 "$work/tilekeep-apt.log"; exit 1; }

echo "== tilekeep --version"
version="$(in_root tilekeep --version)"
echo "$version"
grep -q "assets: /usr/share/tilekeep/assets" <<< "$version" || { echo "FAIL: not the installed assets"; exit 1; }

echo "== tilekeep sim"
printf 'load StageScene\nuntil idle 60\ndump\nscreenshot /tmp/shot.png\n' > "$work/tilekeep-script.txt"
$sudo cp "$work/tilekeep-script.txt" "$root/tmp/script.txt"
if ! in_root tilekeep sim --seed 3 --script /tmp/script.txt > "$work/tilekeep-sim.out" 2> "$work/tilekeep-sim.err"; then
    cat "$work/tilekeep-sim.err"
    echo "FAIL: the sim did not finish"
    exit 1
fi
grep -q '"maxWave":10' "$work/tilekeep-sim.out" || { echo "FAIL: no battle in the dump"; exit 1; }
if grep -qi "error" "$work/tilekeep-sim.err"; then
    cat "$work/tilekeep-sim.err"
    echo "FAIL: the sim reported errors"
    exit 1
fi
$sudo cp "$root/tmp/shot.png" "$work/tilekeep-deb-shot.png"
echo "the battle as drawn in the clean system: $work/tilekeep-deb-shot.png"

for f in /usr/share/applications/tilekeep.desktop /usr/share/icons/hicolor/256x256/apps/tilekeep.png; do
    [ -f "$root$f" ] || { echo "FAIL: $f is missing"; exit 1; }
done
echo "== the package installs and runs on a clean Debian 12"
