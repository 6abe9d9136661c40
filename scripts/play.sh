#!/usr/bin/env bash
# Builds the release configuration and starts the game in a window; extra arguments go to the
# game (`--headless` runs it without one, `--windowed` in a window instead of full screen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target stuntyard
args=("$@")
headless=0
for a in "${args[@]}"; do
    case "$a" in
        --headless | --help | -h | --version) headless=1 ;;
    esac
done
if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "play.sh: no display to open a window on; running headless (--headless)" >&2
    args+=(--headless)
fi
exec build/release/stuntyard "${args[@]}"
