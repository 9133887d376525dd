#!/usr/bin/env bash
# Counts the instructions of the rows of docs/performance.md's table whose last column ("counted in CI") gives
# figures, under callgrind, in the steady state, and compares each count with its figure. The table is the one list:
# each figure in that column reads "`NAME` FIGURE UNIT, of `PROGRAM` `BENCHMARK` (PER a pass)", or "(PER a pass; moves
# N% with the build)" for a count that moves that much between builds, which widens both bounds to N%; and a row
# without one says why, beginning "not counted".
#   scripts/instruction-counts.sh [NAME...]          fails where a row costs more than 10% over its figure, or 2% under
#                                                    it, where a count is zero or missing, and where a row of the table
#                                                    neither gives a figure nor says why not
#   scripts/instruction-counts.sh --write [NAME...]  writes the counts as the rows' figures, after a change that made
#                                                    them cheaper (or a dearer one that the row's text explains)
# Each benchmark runs with N passes of its iterations, with N - 1 and with N - 2 (`support::passes`,
# tests/support/CountedRegion.h): the difference of the first two is one pass after the first ones, which build what
# the later ones keep; where the pass before it counts more than 2% otherwise, the row fails, since each pass must do
# the same work. Callgrind counts instructions, not time, so the load of the machine changes nothing; the figures hold
# for the release build of one compiler, the one CI uses. SOLLERAND_COUNT_TABLE names another table, a changed copy to
# try the guard on.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

readonly table=${SOLLERAND_COUNT_TABLE:-docs/performance.md} over_percent=10 under_percent=2 apart_percent=2 passes=3
readonly bin=${SOLLERAND_COUNT_BIN:-build/release/bin}

write=false
if [[ ${1:-} == --write ]]; then
    write=true
    shift
elif [[ ${1:-} == -* ]]; then
    sed -n '2,17s/^# //p' "$0"
    exit
fi
wanted=("$@")

with_commas() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }

# The table's rows: "name|program|benchmark|per|unit|figure|moves" for each figure (moves: the percent by which a
# row's count is known to move from one build to another, "; moves N% with the build" in its cell, else 0), and "unaccounted|LINE" for a row whose last
# cell neither gives one nor says why not, "duplicate|LINE" for a name given again.
rows_of_table() {
    perl -ne '
        if (/^\| goal \| command \| measured \| counted in CI \|$/) { $in = 1; next }
        next unless $in;
        last unless /^\|/;
        next if /^\|---/;
        chomp;
        s/^\|//;
        s/\|\s*$//;
        my @cells = split /(?<!\\)\|/;
        my $last = $cells[3] // "";
        $last =~ s/^\s+|\s+$//g;
        my $found = 0;
        while ($last =~ /`([a-z][a-z0-9.-]*)` ([0-9][0-9,]*) ([^`;|]+?), of `([a-z_]+)` `([^`]+)` \(([0-9][0-9,]*) an? pass(?:; moves ([0-9]+)% with the build)?\)/g) {
            my ($name, $figure, $unit, $program, $filter, $per, $moves) = ($1, $2, $3, $4, $5, $6, $7 // 0);
            $figure =~ tr/,//d;
            $per =~ tr/,//d;
            print $seen{$name}++ ? "duplicate|$.\n" : "$name|$program|$filter|$per|$unit|$figure|$moves\n";
            $found = 1;
        }
        print "unaccounted|$.\n" unless $found || $last =~ /^not counted\b/;
        END { print "no-table|0\n" unless $in }
    ' "$table"
}

mapfile -t table_rows < <(rows_of_table)
selected=()
unaccounted=()
for row in "${table_rows[@]}"; do
    name=${row%%|*}
    if [[ $name == unaccounted || $name == no-table || $name == duplicate ]]; then
        unaccounted+=("$row")
        continue
    fi
    if ((${#wanted[@]})) && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
    selected+=("$row")
done
for row in "${unaccounted[@]}"; do
    case $row in
    no-table*) echo "$table has no table whose last column is \"counted in CI\"" >&2 ;;
    duplicate*) echo "$table:${row#*|}: a row's name is given twice" >&2 ;;
    *) echo "$table:${row#*|}: the row gives no counted figure and does not say why (\"not counted: ...\")" >&2 ;;
    esac
done
((${#unaccounted[@]} == 0)) || exit 1
((${#selected[@]})) || { echo "no row of that name" >&2 && exit 2; }

programs=$(for row in "${selected[@]}"; do cut -d'|' -f2 <<<"$row"; done | sort -u)
# shellcheck disable=SC2086 # one program a word
build release $programs >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
started=$SECONDS

# run NAME PROGRAM FILTER PASSES: the instructions collected in the benchmark's counted regions, and its iterations,
# as "TOTAL ITERATIONS", or "failed: why".
run() {
    local out=$work/$1.$4
    if ! SOLLERAND_COUNTED_PASSES=$4 valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out.callgrind" \
        "$bin/$2" --benchmark_filter="^$3\$" --benchmark_min_time=0 \
        --benchmark_format=json --benchmark_out="$out.json" >"$out.log" 2>&1; then
        echo "failed: $(grep -m1 -i 'error' "$out.log" || tail -n 1 "$out.log")"
        return
    fi
    if grep -q '"error_occurred": true' "$out.json"; then
        echo "failed: $(grep -m1 '"error_message"' "$out.json" | sed 's/^ *//')"
        return
    fi
    local iterations total
    iterations=$(grep -o '"iterations": [0-9]*' "$out.json" | awk '{ sum += $2 } END { print sum + 0 }')
    total=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$out.callgrind")
    if [[ $iterations == 0 ]]; then
        echo "failed: no benchmark of that name ran"
    elif [[ -z $total || $total == 0 ]]; then
        echo "failed: nothing counted (no counted region ran)"
    else
        echo "$total $iterations"
    fi
}

# count ROW: writes the instructions of one pass in the steady state, per unit, or a reason, to $work/NAME.result.
count() {
    local name program filter per
    IFS='|' read -r name program filter per _ _ moves <<<"$1"
    local many fewer fewest
    many=$(run "$name" "$program" "$filter" $passes)
    fewer=$(run "$name" "$program" "$filter" $((passes - 1)))
    fewest=$(run "$name" "$program" "$filter" $((passes - 2)))
    for result in "$many" "$fewer" "$fewest"; do
        if [[ $result == failed* ]]; then
            echo "$result" >"$work/$name.result"
            return
        fi
    done
    local total_many total_fewer total_fewest iterations other third
    read -r total_many iterations <<<"$many"
    read -r total_fewer other <<<"$fewer"
    read -r total_fewest third <<<"$fewest"
    if [[ "$other $third" != "$iterations $iterations" ]]; then
        echo "failed: the three runs made $iterations, $other and $third iterations" >"$work/$name.result"
        return
    fi
    local pass=$((total_many - total_fewer)) earlier=$((total_fewer - total_fewest))
    if ((pass <= 0)); then
        echo "failed: a pass after the first counts $pass (the counted region lies outside support::passes)" \
            >"$work/$name.result"
        return
    fi
    # Two passes after the first do the same work: where they differ, the count would be of one case among others.
    local apart=$((apart_percent > moves ? apart_percent : moves)) difference=$((pass - earlier))
    if ((difference * 100 > pass * apart || -difference * 100 > pass * apart)); then
        echo "failed: the last two passes count $earlier and $pass, more than $apart% apart (each pass must do the" \
            "same work)" >"$work/$name.result"
        return
    fi
    echo $(((pass + iterations * per / 2) / (iterations * per))) >"$work/$name.result"
}

jobs=${COUNT_JOBS:-3}
for row in "${selected[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    count "$row" &
done
wait

failed=0
printf '%-26s %12s %12s %8s  %s\n' row counted figure change unit
for row in "${selected[@]}"; do
    IFS='|' read -r name _ _ _ unit figure moves <<<"$row"
    over=$((over_percent > moves ? over_percent : moves))
    under=$((under_percent > moves ? under_percent : moves))
    result=$(cat "$work/$name.result")
    if [[ $result == failed* ]]; then
        printf '%-26s %s\n' "$name" "$result"
        failed=1
        continue
    fi
    if $write; then
        sed -i "s/\`${name//./\\.}\` [0-9,]*/\`$name\` $(with_commas "$result")/" "$table"
        printf '%-26s %12s %12s %8s  %s\n' "$name" "$(with_commas "$result")" "$(with_commas "$figure")" written "$unit"
        continue
    fi
    if ((figure == 0)); then
        printf '%-26s %12s %12s %8s  %s\n' "$name" "$(with_commas "$result")" 0 FAILED "$unit"
        failed=1
        continue
    fi
    change=$(awk -v now="$result" -v was="$figure" 'BEGIN { printf "%+.1f%%", (now - was) * 100 / was }')
    verdict=""
    if ((result * 100 > figure * (100 + over))); then
        verdict="  over by more than $over%"
        failed=1
    elif ((result * 100 < figure * (100 - under))); then
        verdict="  under by more than $under%: write the figure with --write"
        failed=1
    fi
    printf '%-26s %12s %12s %8s  %s%s\n' "$name" "$(with_commas "$result")" "$(with_commas "$figure")" "$change" \
        "$unit" "$verdict"
done
echo "counted ${#selected[@]} rows in $((SECONDS - started)) s"
exit $failed
