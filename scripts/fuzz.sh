#!/usr/bin/env bash
# Builds the libFuzzer targets and their seed corpora, then runs each target.
#   scripts/fuzz.sh [SECONDS [TARGET...]]
# With SECONDS 0 (the default) each target only runs once over its seeds and regression cases, several side by
# side; otherwise each fuzzes for that long, one after another, keeping what it finds new in build/fuzz/found/<target>
# and a failing input in build/fuzz/crashes/<target>. A crash, a sanitizer's report, memory that an input leaves
# unreachable, a single allocation of more than 512 MB and an input that runs longer than its limit all count as
# failures. Every target runs whatever the ones before it found; a table at the end gives each one's result, and the
# script fails when any target did. Each target's output stays in build/fuzz/logs/<target>.log; for a failure the
# script prints what the sanitizer or libFuzzer said of it, the kind of error and its stacks up to the summary, and
# keeps the log beside the failing input, as <input>.log. A run that only the leak checker's own failure stopped (its
# scan of the process crashed as the process ended, having found nothing) runs again, once, and says so in its row. A target with a dictionary of its format's names,
# fuzz/<target>.dict, fuzzes with it.
# scripts/coverage.sh shows how deep each one reaches.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# Every target that the build makes, in its order there: a reader given a fuzzer is fuzzed and swept with the rest.
mapfile -t all_targets < <(sed -n 's/^sollerand_fuzzer(\([a-z]*\) .*/\1/p' fuzz/CMakeLists.txt)
seconds=${1:-0}
(($# == 0)) || shift
targets=("${@:-${all_targets[@]}}")
# An input that fuzzing finds has 5 s. The seeds are the slowest inputs there are, chosen for what they reach: on a
# machine that other work keeps busy one of them may take twice what it takes on an idle one, and the seed pass only
# fails on an input that never ends.
((seconds == 0)) && per_input=30 || per_input=5

build fuzz fuzzers
# The runs only read what the build made: targets fuzz side by side, each in a scripts/fuzz.sh of its own, and a
# fuzz.sh that comes after finds the tree built and goes on without waiting for them to end.
let_go_of_build_tree
mkdir -p build/fuzz/logs
# An undefined behaviour stops the target (the build does not recover from one): its report carries its stack.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# outcome LOG STATUS: what the run that wrote LOG and ended with STATUS found, in a word.
outcome() {
    local log=$1 status=$2
    if grep -q 'ERROR: libFuzzer: timeout' "$log"; then
        echo timeout
    elif grep -q 'ERROR: libFuzzer: out-of-memory\|ERROR: libFuzzer: malloc' "$log"; then
        echo out-of-memory
    elif grep -q 'ERROR: LeakSanitizer' "$log"; then
        echo leak
    elif grep -q 'ERROR: AddressSanitizer\|runtime error:\|ERROR: libFuzzer: deadly signal\|fuzz target exited' "$log"; then
        echo crash
    elif ((status != 0)); then
        echo "failed ($status)"
    else
        echo clean
    fi
}

# report_of LOG: the report of what failed, from its first line (or the panic of a library that ended the process) to
# the sanitizer's or libFuzzer's summary, without the map of shadow bytes that follows an address error, and at most
# 150 lines of it; then how libFuzzer kept the input.
report_of() {
    awk '
        !started && /ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|^==[0-9]+== *ERROR|^PANIC: / {
            started = 1
        }
        started && shown < 150 { print; ++shown }
        started && shown == 150 && !told { print "   ... (the rest is in the log)"; told = 1 }
        started && /^SUMMARY:/ { exit }' "$1"
    grep -E '^(MS: |artifact_prefix=|Base64: )' "$1" | tail -n 3 || true
}

# fuzz_one TARGET: runs the target, leaving its log, and in build/fuzz/logs its table row (TARGET.row) and, when it
# failed, what is told of the failure (TARGET.told).
fuzz_one() {
    local target=$1
    local program=build/fuzz/bin/fuzz_$target corpus=build/fuzz/corpus/$target log=build/fuzz/logs/$target.log
    local row=build/fuzz/logs/$target.row told=build/fuzz/logs/$target.told
    local options=(-timeout="$per_input" -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1) inputs
    rm -f "$row" "$told"
    mkdir -p build/fuzz/crashes/"$target"
    options+=(-artifact_prefix=build/fuzz/crashes/"$target"/)
    if ((seconds == 0)); then
        inputs=("$corpus")
        options+=(-runs=0)
    else
        mkdir -p build/fuzz/found/"$target"
        inputs=(build/fuzz/found/"$target" "$corpus")
        [[ -f fuzz/$target.dict ]] && options+=(-dict=fuzz/"$target".dict)
        options+=(-max_total_time="$seconds")
    fi
    # The game's console lines go to standard output, a line for each row that a damaged table lacks: they are
    # dropped, and libFuzzer and the sanitizers report on standard error.
    local started=$SECONDS status=0 result runs finding again=''
    "$program" "${options[@]}" -close_fd_mask=1 "${inputs[@]}" >"$log" 2>&1 || status=$?
    # A leak checker that failed in its own scan at the exit has checked nothing (scripts/checker-failures.py): the
    # target runs once more, and that run's outcome stands, a second such failure failing it. The first log stays
    # beside the second.
    if ((status != 0)) && scripts/checker-failures.py --log "$log"; then
        finding=$(sed -n 's/^artifact_prefix=.*; Test unit written to //p' "$log" | tail -n 1)
        [[ -n $finding ]] && rm -f "$finding"
        mv "$log" "$log.checker"
        again=" (the leak checker failed in its own scan at the first run's exit: ran again; $log.checker)"
        status=0
        "$program" "${options[@]}" -close_fd_mask=1 "${inputs[@]}" >"$log" 2>&1 || status=$?
    fi
    result=$(outcome "$log" "$status")
    ((status != 0)) && scripts/checker-failures.py --log "$log" && result="leak checker"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    finding=$(sed -n 's/^artifact_prefix=.*; Test unit written to //p' "$log" | tail -n 1)
    if [[ $result != clean ]]; then
        {
            say "fuzz_$target: $result"
            if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
                report_of "$log"
            else
                tail -n 40 "$log"
            fi
            echo "The whole log: ${finding:+$finding.log, and }$log"
        } >"$told"
        # The next run writes the target's log afresh: this one stays with the input that it is about.
        [[ -n $finding && -f $finding ]] && cp "$log" "$finding.log"
    fi
    printf '%-11s %-14s %10s %6s s  %s\n' "$target" "$result" "${runs:-?}" $((SECONDS - started)) "$finding$again" >"$row"
}

# The pass over the seeds runs the targets side by side, on half the cores (each may hold 2 GB); fuzzing for a time
# runs them one after another, each given the machine.
jobs=1
((seconds == 0)) && jobs=$(($(nproc) / 2 > 1 ? $(nproc) / 2 : 1))
for target in "${targets[@]}"; do
    if ((seconds == 0)); then
        say "Running fuzz_$target over its $(find "build/fuzz/corpus/$target" -type f | wc -l) seeds"
    else
        say "Fuzzing $target for $seconds s"
    fi
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    fuzz_one "$target" &
done
wait

rows=() failed=0
for target in "${targets[@]}"; do
    if [[ -f build/fuzz/logs/$target.told ]]; then
        failed=1
        cat "build/fuzz/logs/$target.told"
    fi
    if [[ -f build/fuzz/logs/$target.row ]]; then
        rows+=("$(cat "build/fuzz/logs/$target.row")")
    else
        failed=1
        rows+=("$(printf '%-11s %-14s' "$target" "no result")")
    fi
done

say "Results"
printf '%-11s %-14s %10s %8s  %s\n' target result inputs time "failing input"
printf '%s\n' "${rows[@]}"
exit "$failed"
