#!/usr/bin/env bash
# Plays every shipped level with the autopilot and prints one table (see check_levels.py).
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/check_levels.py "$@"
