#!/usr/bin/env bash
# Kills the game with SIGKILL while it writes a ghost: a time-mode level played headless by the
# autopilot writes its ghost when it wins, just before the run ends, so each kill comes at a
# random moment around the end of such a run (timed from a whole run first). After each kill
# the game starts again on the data folder and loads the level's ghost: no temporary file may
# be left anywhere in the folder, and the ghost, when there is one, must load. Repeats N times
# (default 200), prints the counts; exits non-zero when a temporary file stayed or a ghost was
# damaged.
#   scripts/ghost-kill-loop.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
cmake --preset release >/dev/null
cmake --build --preset release --target stuntyard >/dev/null
game=build/release/stuntyard

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
out=$work/out
ghost=$data/ghosts/level_1.json
play=(--headless --mode time --level 1 --autopilot --clock 1798761600 --data-dir "$data")
# Starts the level and stops before the car moves: enough for the ghost to be loaded.
look=(--headless --mode time --level 1 --seconds 0.2 --clock 1798761600 --data-dir "$data")

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# A whole run, twice (the first one also makes the save file): how long a run takes here.
"$game" "${play[@]}" >/dev/null
rm -f "$ghost"
start=$(now_ms)
"$game" "${play[@]}" >/dev/null
span=$(($(now_ms) - start))
[ -f "$ghost" ] || { echo "ghost kill loop: a won time run wrote no ghost"; exit 1; }

hit=0 written=0 left=0 damaged=0
for ((run = 1; run <= runs; run++)); do
    # Every run must write its ghost (only a faster one would replace a kept one).
    rm -f "$ghost"
    "$game" "${play[@]}" >/dev/null 2>&1 &
    pid=$!
    # From 70 % to 110 % of a whole run's time: the ghost is written near its end.
    delay=$((span * 70 / 100 + RANDOM % (span * 40 / 100 + 1)))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -n "$(find "$data" -name '*.tmp.*' -print -quit)" ]; then
        hit=$((hit + 1))
    fi
    [ -f "$ghost" ] && written=$((written + 1))

    "$game" "${look[@]}" >"$out" 2>&1 || true
    leftovers=$(find "$data" -name '*.tmp.*' | wc -l)
    if [ "$leftovers" -ne 0 ]; then
        left=$((left + 1))
        echo "run $run: $leftovers temporary files left after the next start"
    fi
    if grep -q -e 'Ghost .* not used' -e '\.bad\.' "$out"; then
        damaged=$((damaged + 1))
        echo "run $run: $(grep -m 1 -e 'Ghost .* not used' -e '\.bad\.' "$out")"
    fi
done

echo "ghost kill loop: $runs kills around the ghost write of a ${span} ms run"
echo "  killed while a temporary file was there:  $hit"
echo "  ghost whole on the disk after the kill:   $written"
echo "  temporary files left after the next start: $left"
echo "  damaged ghost or save:                     $damaged"
[ "$left" -eq 0 ] && [ "$damaged" -eq 0 ]
