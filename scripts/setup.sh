#!/usr/bin/env bash
# Installs the Debian packages Tilekeep builds with (only the missing ones).
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libbox2d-dev nlohmann-json3-dev libsqlite3-dev libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core
    clang-format  # CI checks the formatting
    file dpkg-dev  # the package's dependencies are read off the built program
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
