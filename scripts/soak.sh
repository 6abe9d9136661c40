#!/usr/bin/env bash
# Plays N random levels (default 1000) in random modes headless with the autopilot, in a fresh
# data folder, checking the progress after every level; prints one summary line.
# Usage: scripts/soak.sh [N] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
seed=${2:-1}
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target stuntyard >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/release/stuntyard --headless --data-dir "$data" --seed "$seed" --clock 1798761600 \
    --soak "$levels" | grep '^soak:'
