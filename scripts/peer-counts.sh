#!/usr/bin/env bash
# Counts the instructions of the interpreter's six programs in the four engines of script_bench (ours, Lua 5.1,
# LuaJIT's interpreter and Duktape), as scripts/instruction-counts.sh counts a row: under callgrind, in the steady
# state (3 passes against 2, each a call of `run`), over what a call holds. Prints the table of
# docs/performance.md's section on the interpreter against other engines. The benchmark fails when an engine gives
# another answer than the program's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

readonly bin=build/release/bin engines=(ActionScript Lua LuaJit Duktape)
# program | what one call of `run` holds | its unit
readonly programs=(
    "arithmetic|100000|the loop, a turn"
    "recursion|21891|the calls, a call"
    "fields|10000|\"fields\", a turn"
    "methods|10000|\"methods\", a call"
    "texts|20000|\"texts\", a turn"
    "members_of_this|10000|\"members of this\", a call"
)
build release script_bench >/dev/null
# The programs are the benchmark's: one that it runs and this list lacks, or one listed that it does not run, fails
# here, so that the table never leaves one out.
mapfile -t listed < <("$bin/script_bench" --benchmark_list_tests --benchmark_filter='^ActionScript/' |
    sed 's|^ActionScript/||' | sort)
mapfile -t known < <(for row in "${programs[@]}"; do echo "${row%%|*}"; done | sort)
if [[ "${listed[*]}" != "${known[*]}" ]]; then
    echo "script_bench runs the programs: ${listed[*]}; this script counts: ${known[*]}" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count ENGINE PROGRAM PASSES: the instructions collected in the counted regions, or "failed".
count() {
    local out=$work/$1.$2.$3
    if ! SOLLERAND_COUNTED_PASSES=$3 valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
        "$bin/script_bench" --benchmark_filter="^$1/$2\$" --benchmark_min_time=0 >"$out.log" 2>&1; then
        echo failed
        return
    fi
    sed -n 's/^totals: \([0-9]*\).*/\1/p' "$out"
}

jobs=${COUNT_JOBS:-3}
for row in "${programs[@]}"; do
    for engine in "${engines[@]}"; do
        for passes in 3 2; do
            while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
            (count "$engine" "${row%%|*}" $passes >"$work/$engine.${row%%|*}.$passes.total") &
        done
    done
done
wait

with_commas() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }
failed=0
echo "| instructions | ours | Lua 5.1 | LuaJIT's interpreter | Duktape |"
echo "|---|---|---|---|---|"
for row in "${programs[@]}"; do
    IFS='|' read -r program per unit <<<"$row"
    line="| $unit |"
    for engine in "${engines[@]}"; do
        many=$(cat "$work/$engine.$program.3.total")
        few=$(cat "$work/$engine.$program.2.total")
        if [[ $many == failed || $few == failed || -z $many || -z $few ]] || ((many <= few)); then
            line+=" failed |"
            failed=1
        else
            line+=" $(with_commas $(((many - few + per / 2) / per))) |"
        fi
    done
    echo "$line"
done
exit $failed
