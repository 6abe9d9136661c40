#!/usr/bin/env bash
# Builds the release configuration and starts the game; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target stuntyard
exec build/release/stuntyard "$@"
