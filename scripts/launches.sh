#!/usr/bin/env bash
# Launches the host again and again, as a player does, to catch what goes wrong only now and then at start-up: each
# round starts on an empty save folder, opens the options (which writes them) and quits, then starts again on the
# folder that the first launch left and quits from the title. Core dumps are kept, and a launch that ends otherwise
# than cleanly, or prints a sanitizer's report or a fatal error of the virtual machine, keeps its output.
#
#   scripts/launches.sh HOST DATA ROUNDS [OUTPUT] [-- HOST OPTIONS...]
#
# HOST may be a command with a wrapper before it (valgrind, say), given as one word with spaces. The figures go to
# OUTPUT/summary (a line a launch) and the failures to OUTPUT/failed-N.
set -uo pipefail
host=$1
data=$2
rounds=$3
output=${4:-$(mktemp -d)}
shift $(($# < 4 ? $# : 4))
[[ ${1:-} == -- ]] && shift
mkdir -p "$output"
ulimit -c unlimited
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/first.replay" <<'REPLAY'
1000 tap 400 240
1600 tap 400 232
2200 tap 400 122
2600 quit
REPLAY
cat >"$work/second.replay" <<'REPLAY'
1000 tap 400 240
1600 quit
REPLAY
launches=0
failures=0
for ((round = 1; round <= rounds; ++round)); do
    rm -rf "$work/saves" "$work"/core*
    for launch in first second; do
        launches=$((launches + 1))
        (cd "$work" && timeout 300 $host --headless --data "$data" --saves "$work/saves" \
            --replay "$work/$launch.replay" "$@" >"$work/out" 2>&1)
        status=$?
        if ((status != 0)) || grep -q -E 'ERROR: (Address|Thread|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:|FATAL ERROR|SIGSEGV|SIGABRT|ERROR SUMMARY: [1-9]' "$work/out"; then
            failures=$((failures + 1))
            mkdir -p "$output/failed-$launches"
            cp "$work/out" "$output/failed-$launches/"
            cp -r "$work/saves" "$output/failed-$launches/" 2>/dev/null
            mv "$work"/core* "$output/failed-$launches/" 2>/dev/null
            echo "round $round $launch: status $status (kept in $output/failed-$launches)" | tee -a "$output/summary"
        else
            echo "round $round $launch: clean" >>"$output/summary"
        fi
    done
done
echo "$launches launches, $failures that did not end cleanly" | tee -a "$output/summary"
((failures == 0))
