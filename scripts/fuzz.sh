#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang with ASan + UBSan) and runs each one for
# SECONDS (default 60), seeded from tests/fuzz/corpus/<target>/. Prints the executions and the
# crashes of every target; exits non-zero when any target crashed. Inputs up to 1 MiB, so deep
# nesting is within reach. FUZZ_JOBS=N runs up to N targets at once (at most 4); FUZZ_BIN=DIR
# runs the targets already built in DIR (a copy, say, while the build folder is rebuilt) and
# keeps its corpora and findings there too.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-1}
[ "$jobs" -ge 1 ] && [ "$jobs" -le 4 ] || { echo "FUZZ_JOBS must be 1 to 4"; exit 2; }

build=${FUZZ_BIN:-build/fuzz}
if [ -z "${FUZZ_BIN:-}" ]; then
    scripts/install-deps.sh
    # The fuzzer runtime comes with clang's runtime package; say so plainly when it is missing.
    if [ ! -f "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]; then
        echo "libFuzzer runtime not found (Debian package libclang-rt-14-dev)"
        exit 1
    fi
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz >/dev/null
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in tests/fuzz/fuzz_*.cpp; do
        name=$(basename "$src" .cpp)
        targets+=("${name#fuzz_}")
    done
fi

run_one() {
    local target=$1 work=$build/runs/$1
    rm -rf "$work/artifacts"
    mkdir -p "$work/corpus" "$work/artifacts"
    # The working corpus grows across runs; the seeds in the repository stay as they are.
    "$build/fuzz_$target" "$work/corpus" "tests/fuzz/corpus/$target" \
        -max_len=1048576 -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/" >"$work/log" 2>&1 || true
}

pids=()
for target in "${targets[@]}"; do
    [ -x "$build/fuzz_$target" ] || { echo "no fuzz target $target"; exit 2; }
    run_one "$target" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}"
        pids=("${pids[@]:1}")
    fi
done
wait

failed=0
printf '%-16s %8s %14s %8s %8s\n' target seconds executions exec/s crashes
for target in "${targets[@]}"; do
    work=$build/runs/$target
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -n 1)
    crashes=$(find "$work/artifacts" -type f | wc -l)
    printf '%-16s %8s %14s %8s %8s\n' "$target" "$seconds" "${runs:-?}" "${rate:-?}" "$crashes"
    if [ "$crashes" -ne 0 ] || [ -z "$runs" ]; then
        failed=1
        echo "  $target: see $work/log; inputs in $work/artifacts/"
    fi
done
exit $failed
