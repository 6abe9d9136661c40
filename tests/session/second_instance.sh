#!/bin/sh
# A game started on a data folder that another game holds says so and exits non-zero; on a free
# folder it runs. Usage: second_instance.sh path/to/stuntyard
set -eu
game="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$game" --headless --seconds 0.1 --data-dir "$dir" >/dev/null 2>&1 || { echo "a lone game failed"; exit 1; }
# flock(1) holds the folder the way a running game does while the second one starts.
status=0
flock --nonblock "$dir" "$game" --headless --seconds 0.1 --data-dir "$dir" >"$dir.out" 2>&1 || status=$?
out=$(cat "$dir.out"); rm -f "$dir.out"
[ "$status" -ne 0 ] || { echo "the second game ran: $out"; exit 1; }
echo "$out" | grep -q "Stuntyard is already running with the data folder $dir" ||
    { echo "no refusal in: $out"; exit 1; }
echo "second game refused (exit $status)"
