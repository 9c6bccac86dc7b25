#!/usr/bin/env bash
# Configures and builds. Settings by environment:
#   TILEKEEP_BUILD_DIR (build), TILEKEEP_BUILD_TYPE (Release), TILEKEEP_WERROR (OFF), TILEKEEP_SANITIZE (OFF),
#   TILEKEEP_JOBS (every core)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${TILEKEEP_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" \
    -DCMAKE_BUILD_TYPE="${TILEKEEP_BUILD_TYPE:-Release}" \
    -DTILEKEEP_WERROR="${TILEKEEP_WERROR:-OFF}" \
    -DTILEKEEP_SANITIZE="${TILEKEEP_SANITIZE:-OFF}" >/dev/null
cmake --build "$build_dir" -j "${TILEKEEP_JOBS:-$(nproc)}"
