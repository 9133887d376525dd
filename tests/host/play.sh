#!/usr/bin/env bash
# The sample played by hand in the host's window, kept as replays in the host's own format (tests/host/play/WxH.replay,
# or WxH-ROUTE.replay for another play at the same size, written by `sollerand-host --size WxH --record FILE`, its
# pictures taken with P): each is replayed through the host at its size, and every picture it takes must match the
# one kept beside it (tests/host/play/WxH/NAME.png, tests/host/play/WxH-ROUTE/NAME.png).
#
# When the screens change on purpose, the kept pictures are made anew from the replays with
#     tests/host/play.sh build/release/bin/sollerand-host build/release/data --update
# and looked at before they are committed.
set -euo pipefail
host=$1
data=$2
update=${3:-}
here=$(cd "$(dirname "$0")" && pwd)/play
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Tells apart what the drawing of one machine's GL does differently from another's, not what the game shows.
fuzz=4%
allowed=0.002
failed=0
# The plays are long, and each replay runs on one core: they are replayed at once, then their pictures compared.
replays=("$here"/*.replay)
pids=()
for replay in "${replays[@]}"; do
    play=$(basename "$replay" .replay)
    mkdir -p "$work/$play"
    echo "== $play: $(grep -c -v '^#' "$replay") lines"
    "$host" --headless --size "${play%%-*}" --data "$data" --saves "$work/$play/saves" --replay "$replay" \
        --screenshot "$work/$play/pictures" >"$work/$play/out" 2>&1 &
    pids+=($!)
done
for i in "${!replays[@]}"; do
    play=$(basename "${replays[$i]}" .replay)
    wait "${pids[$i]}" || { tail -20 "$work/$play/out"; exit 1; }
done
for replay in "${replays[@]}"; do
    play=$(basename "$replay" .replay)
    kept=$here/$play
    if grep -i -E 'FATAL ERROR|Exception|A replay line' "$work/$play/out"; then exit 1; fi
    if [[ $update == --update ]]; then
        rm -rf "$kept"
        mkdir -p "$kept"
        # A play may take no pictures at all: it is kept for its rules, which the flow tests check on every frame.
        pictures=("$work/$play/pictures"/*.png)
        [[ -e ${pictures[0]} ]] && cp "${pictures[@]}" "$kept/"
        echo "kept $(ls "$kept" | wc -l) pictures in $kept"
        continue
    fi
    for picture in $(awk '$2 == "screenshot" {print $3}' "$replay"); do
        made=$work/$play/pictures/$picture.png
        test -s "$made" || { echo "$play: no picture $picture"; failed=1; continue; }
        test -s "$kept/$picture.png" || { echo "$play: no kept picture $picture"; failed=1; continue; }
        pixels=$(compare -metric AE -fuzz $fuzz "$kept/$picture.png" "$made" null: 2>&1 || true)
        total=$(identify -format '%[fx:w*h]' "$made")
        if ! awk -v p="$pixels" -v t="$total" -v a=$allowed 'BEGIN { exit !(p + 0 == p && p <= t * a) }'; then
            echo "$play: $picture differs from the kept one in $pixels pixels"
            failed=1
        fi
    done
done
if [[ $update == --update ]]; then
    echo "look at the pictures before they are committed"
    exit 0
fi
if ((failed)); then
    echo "A play by hand no longer looks as it was kept. If the screens changed on purpose, make the pictures anew:"
    echo "    tests/host/play.sh $host $data --update"
    exit 1
fi
echo "the plays by hand look as they were kept"
