#!/usr/bin/env bash
# Counts the instructions of the rows of docs/performance.md that have a counted figure, under callgrind and at a small
# size, and compares each with the figure written beside its row (the column "counted in CI").
#   scripts/instruction-counts.sh [NAME...]          fails where a row costs more than 10% over its figure
#   scripts/instruction-counts.sh --write [NAME...]  writes the counts as the rows' figures, after a change that made
#                                                    them cheaper (or a dearer one that the row's text explains)
# Callgrind counts instructions, not time, so the load of the machine changes nothing; the figures hold for the
# release build of one compiler, the one CI uses.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

readonly table=docs/performance.md tolerance_percent=10 bin=build/release/bin

# name | program | benchmark (anchored at both ends) | what one iteration holds | unit
readonly rows=(
    "zip.find|archive_bench|FindMember/1000|1|a look-up among 1,000"
    "zip.first-read.stored|archive_bench|FirstRead/deflated:0|1|a first read of 64 KiB stored"
    "zip.first-read.deflated|archive_bench|FirstRead/deflated:1|1|a first read of 64 KiB deflated"
    "scene.around|scene_bench|frame/around/1000|1000|a node, a quarter in view"
    "scene.all-in-view|scene_bench|frame/all_in_view/1000|1000|a node, all in view"
    "scene-file.load|scene_file_bench|LoadAndCheck/geometries:50|1|a load and check of 50 geometries"
    "skinning.frame|skinning_bench|SoftwareSkinning|1|a frame of 20,000 vertices"
    "script.loop|script_bench|ActionScript/arithmetic|100000|a turn of the loop"
    "script.call|script_bench|ActionScript/recursion|21891|a call"
    "script.fields|script_bench|ActionScript/fields|10000|a turn"
    "script.methods|script_bench|ActionScript/methods|10000|a call"
    "script.appends.local|script_bench|AppendsToAText/local|100000|an append to a local"
    "script.appends.timeline|script_bench|AppendsToAText/timeline|100000|an append to a variable of the timeline"
    "clip.handler|timeline_bench|clipHandlers/256|256|a clip a frame"
    "clip.endless|timeline_bench|frameOfEndlessClips|1|a frame of 20 endless clips"
    "animation.unshared|animation_bench|ApplyClipThroughTracks/shared:0|1|a frame of 60 bones"
    "animation.shared|animation_bench|ApplyClipThroughTracks/shared:1|1|a frame of 60 bones"
    "native.sweep|native_work_bench|nativeSweep/16/iterations:1|1|a sweep of every native at 16, 64 and 256"
)

write=false
if [[ ${1:-} == --write ]]; then
    write=true
    shift
elif [[ ${1:-} == -* ]]; then
    sed -n '2,6s/^# //p' "$0"
    exit
fi
wanted=("$@")

with_commas() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }
figure_of() { { grep -o "\`${1//./\\.}\` [0-9,]*" "$table" || true; } | head -n 1 | cut -d' ' -f2 | tr -d ,; }

selected=()
for row in "${rows[@]}"; do
    name=${row%%|*}
    if ((${#wanted[@]})) && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
    selected+=("$row")
done
((${#selected[@]})) || { echo "no row of that name" >&2 && exit 2; }

programs=$(for row in "${selected[@]}"; do cut -d'|' -f2 <<<"$row"; done | sort -u)
# shellcheck disable=SC2086 # one program a word
build release $programs >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
started=$SECONDS

# count ROW: writes the instructions of one iteration of the row's benchmark, or a reason, to $work/NAME.result.
count() {
    local name program filter per
    IFS='|' read -r name program filter per _ <<<"$1"
    local out=$work/$name
    if ! valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out.callgrind" \
        "$bin/$program" --benchmark_filter="^$filter\$" --benchmark_min_time=0 \
        --benchmark_format=json --benchmark_out="$out.json" >"$out.log" 2>&1; then
        echo "failed: $(grep -m1 -i 'error' "$out.log" || tail -n 1 "$out.log")" >"$out.result"
        return
    fi
    local iterations total
    iterations=$(grep -o '"iterations": [0-9]*' "$out.json" | awk '{ sum += $2 } END { print sum + 0 }')
    total=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$out.callgrind")
    if [[ -z $iterations || $iterations == 0 || -z $total ]] || grep -q '"error_occurred": true' "$out.json"; then
        echo "failed: $(grep -m1 '"error_message"' "$out.json" || echo 'no benchmark ran')" >"$out.result"
        return
    fi
    echo $(((total + iterations * per / 2) / (iterations * per))) >"$out.result"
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
    IFS='|' read -r name _ _ _ unit <<<"$row"
    result=$(cat "$work/$name.result")
    figure=$(figure_of "$name")
    if [[ $result == failed* ]]; then
        printf '%-26s %s\n' "$name" "$result"
        failed=1
        continue
    fi
    if $write; then
        if [[ -z $figure ]]; then
            printf '%-26s %12s  no place for it beside a row of %s\n' "$name" "$(with_commas "$result")" "$table"
            failed=1
            continue
        fi
        sed -i "s/\`${name//./\\.}\` [0-9,]*/\`$name\` $(with_commas "$result")/" "$table"
        printf '%-26s %12s %12s %8s  %s\n' "$name" "$(with_commas "$result")" "$(with_commas "$figure")" written "$unit"
        continue
    fi
    if [[ -z $figure || $figure == 0 ]]; then
        printf '%-26s %12s %12s %8s  %s\n' "$name" "$(with_commas "$result")" none FAILED "$unit"
        failed=1
        continue
    fi
    change=$(awk -v now="$result" -v was="$figure" 'BEGIN { printf "%+.1f%%", (now - was) * 100 / was }')
    verdict=""
    if ((result * 100 > figure * (100 + tolerance_percent))); then
        verdict="  over by more than $tolerance_percent%"
        failed=1
    elif ((result * 100 < figure * (100 - tolerance_percent))); then
        verdict="  cheaper: write the figure with --write"
    fi
    printf '%-26s %12s %12s %8s  %s%s\n' "$name" "$(with_commas "$result")" "$(with_commas "$figure")" "$change" \
        "$unit" "$verdict"
done
echo "counted ${#selected[@]} rows in $((SECONDS - started)) s"
exit $failed
