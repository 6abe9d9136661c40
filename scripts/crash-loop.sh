#!/usr/bin/env bash
# Starts the game's saver on a data folder, kills it with SIGKILL at a random moment, and after
# each kill starts the game's loader on the folder: the save file must verify and hold the last
# finished record or the one that was being saved. Repeats N times (default 1000) and prints the
# counts; exits non-zero when any file was lost or damaged.
#   scripts/crash-loop.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1000}
cmake --preset release >/dev/null
cmake --build --preset release --target stuntyard_save_loop >/dev/null
saver=build/release/stuntyard_save_loop

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
out=$work/out

# The number of the saver's last "begin" or "done" line, empty when there is none.
last_of() {
    { grep "^$1 " "$out" || true; } | tail -n 1 | cut -d' ' -f2
}

# A first finished save, so that every kill has a record to fall back on.
"$saver" "$data" save 0 >"$out" &
pid=$!
until grep -q '^done ' "$out" 2>/dev/null; do sleep 0.01; done
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
held=$("$saver" "$data" check) || { echo "first save: $held"; exit 1; }
held=${held#record }

in_flight=0 after_save=0 before_first=0 lost=0 damaged=0 saves=0
for ((run = 1; run <= runs; run++)); do
    "$saver" "$data" save $((held + 1)) >"$out" &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 40)))"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true

    last_begin=$(last_of begin)
    last_done=$(last_of done)
    saves=$((saves + $(grep -c '^done ' "$out" || true)))
    finished=${last_done:-$held}
    pending=""
    if [ -n "$last_begin" ] && [ "$last_begin" != "$last_done" ]; then
        pending=$last_begin
    fi

    if ! result=$("$saver" "$data" check); then
        damaged=$((damaged + 1))
        echo "run $run: $result (last finished $finished, in flight ${pending:-none})"
        continue
    fi
    got=${result#record }
    if [ -n "$pending" ] && [ "$got" = "$pending" ]; then
        in_flight=$((in_flight + 1))
    elif [ "$got" = "$finished" ]; then
        if [ -z "$last_begin" ]; then
            before_first=$((before_first + 1))
        else
            after_save=$((after_save + 1))
        fi
    else
        lost=$((lost + 1))
        echo "run $run: the file holds record $got; last finished $finished, in flight ${pending:-none}"
    fi
    leftovers=$(find "$data" -name '*.tmp.*' | wc -l)
    if [ "$leftovers" -ne 0 ]; then
        echo "run $run: $leftovers temporary files left after the load"
        damaged=$((damaged + 1))
    fi
    held=$got
done

echo "crash loop: $runs kills, $saves saves finished in all"
echo "  file held the record being saved:      $in_flight"
echo "  file held the last finished record:    $after_save"
echo "  killed before its first save:          $before_first"
echo "  lost (an older or unknown record):     $lost"
echo "  damaged (did not verify or not whole): $damaged"
[ "$lost" -eq 0 ] && [ "$damaged" -eq 0 ]
