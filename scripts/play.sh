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
    # A newcomer on a server should see the game working: the autopilot drives the first
    # career level (in a throwaway data folder, so no progress is touched) and the result is
    # printed, with how to get a window.
    echo "play.sh: no display to open a window on; the autopilot drives career level 1 headless:" >&2
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    if [ "${#args[@]}" -eq 0 ]; then
        args=(--mode career --level 1 --autopilot --data-dir "$data")
    fi
    build/release/stuntyard --headless "${args[@]}" 2>&1 | grep -v '^\[info\]' || true
    cat >&2 <<'HINT'
To play in a window: run scripts/play.sh on a desktop (add --windowed for a 1280x720 window),
or on a server through a virtual display:
    xvfb-run -a -s "-screen 0 1920x1080x24" scripts/play.sh --windowed
HINT
    exit 0
fi
exec build/release/stuntyard "${args[@]}"
