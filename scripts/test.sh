#!/usr/bin/env bash
# Sets up, builds in Release and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir "${TILEKEEP_BUILD_DIR:-build}" --output-on-failure -j "${TILEKEEP_JOBS:-$(nproc)}"
