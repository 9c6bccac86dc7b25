#!/usr/bin/env bash
# Sets up, builds in Release and plays. Arguments go to the game (for example --save FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${TILEKEEP_BUILD_DIR:-build}/tilekeep" "$@"
