#!/usr/bin/env bash
# Builds the sanitizer configuration (ASan + UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ -d tests/tsan ]; then
    # Threading tests run under ThreadSanitizer, which cannot share a build with ASan.
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan --target test_tsan
fi
# The optimised build warns about (and links) things the debug build does not: the game, its
# tests and its benchmarks must all build there too.
cmake --preset release >/dev/null
cmake --build --preset release
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    ctest --preset sanitize
else
    # No display: the window tests open theirs on a virtual X server with software OpenGL.
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset sanitize
fi
# Every shipped level won by the autopilot with the starting, slowest and fastest cars, its
# clock and medal times sound (the optimised build: it plays hundreds of times faster).
scripts/check-levels.sh
# A short crash loop: the save file survives SIGKILL at random moments (1000 rounds by hand).
scripts/crash-loop.sh 50
# The same aimed at ghost writes: no temporary file or damaged ghost stays after a kill.
scripts/ghost-kill-loop.sh 20
# A soak of 1,000 levels (under a minute): its checks hold after every level, and resident
# memory stays within its small budget, which a kilobyte kept a level would pass.
# (Its summary is printed before it is checked: a tee to /dev/stderr would reopen, and so empty,
# a log file the output goes to.)
soak_summary=$(scripts/soak.sh 1000 1) || true
echo "$soak_summary"
grep -q ': ok$' <<<"$soak_summary"
# Every fuzz target for a few seconds, so they keep building and stay sound (minutes by hand).
FUZZ_JOBS=4 scripts/fuzz.sh 5
