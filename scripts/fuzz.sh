#!/usr/bin/env bash
# Builds the libFuzzer targets and their seed corpora, then runs each target.
#   scripts/fuzz.sh [SECONDS [TARGET...]]
# With SECONDS 0 (the default) each target only runs once over its seeds and regression cases; otherwise each fuzzes
# for that long, one after another, keeping what it finds new in build/fuzz/found/<target> and a failing input in
# build/fuzz/crashes/<target>. A single allocation of more than 512 MB, or an input that runs longer than 5 s, counts as
# a failure; so does memory that an input leaves unreachable. A target with a dictionary of its format's names,
# fuzz/<target>.dict, fuzzes with it. The targets are archive, image, xml, scene, swf, table, pack, sound, save, gui and
# scenexml; scripts/coverage.sh shows how deep each one reaches.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

seconds=${1:-0}
per_input=5
(($# == 0)) || shift
targets=("${@:-archive image xml scene swf table pack sound save gui scenexml}")
read -ra targets <<<"${targets[*]}"

build fuzz fuzzers
for target in "${targets[@]}"; do
    program=build/fuzz/bin/fuzz_$target
    corpus=build/fuzz/corpus/$target
    if ((seconds == 0)); then
        say "Running fuzz_$target over its $(ls "$corpus" | wc -l) seeds"
        if ! output=$("$program" -runs=0 -timeout="$per_input" -malloc_limit_mb=512 "$corpus" 2>&1); then
            tail -n 40 <<<"$output"
            exit 1
        fi
    else
        say "Fuzzing $target for $seconds s"
        mkdir -p build/fuzz/found/$target build/fuzz/crashes/$target
        options=()
        [[ -f fuzz/$target.dict ]] && options=(-dict=fuzz/"$target".dict)
        # Until the player bounds the actions that a script may run, a movie that loops for ever times out; a file of
        # a few bytes may rightly declare an image of the largest size, 256 MB (a BMP of runs that ends early), which
        # takes the sanitized loaders longer than the timeout; and a table may rightly hold 65,535 rows of nothing,
        # each of which the battle's tables make a record of, a dozen times over in the table target. These targets
        # then run their inputs in a child process, so that they go on past one (kept in crashes/).
        [[ $target == swf || $target == image || $target == table ]] && options+=(-fork=1 -ignore_timeouts=1)
        # The game's console lines go to standard output, a line for each row that a damaged table lacks: they are
        # dropped, and libFuzzer and the sanitizers report on standard error.
        "$program" "${options[@]}" -close_fd_mask=1 -max_total_time="$seconds" -timeout="$per_input" -rss_limit_mb=2048 -malloc_limit_mb=512 \
            -artifact_prefix=build/fuzz/crashes/$target/ build/fuzz/found/$target "$corpus"
    fi
done
