#!/usr/bin/env bash
# The walkthrough's tour through the real host under a checking virtual machine: the walkthrough writes each game it
# plays as a replay, with the player's files that the game left behind and the pictures it took (n.replay, n.saves,
# n.pictures). Replayed in turn on one save folder, each game must leave the very same files, byte for byte, and take
# every picture that it names. The game's clock is the replay's, frozen at the instant the test's was, so even the
# times that the files hold are the same.
set -euo pipefail
host=$1
data=$2
tour=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
test -s "$tour/1.replay" || { echo "no tour in $tour: the walkthrough writes it"; exit 1; }
for ((game = 1; ; ++game)); do
    replay=$tour/$game.replay
    [[ -f $replay ]] || break
    echo "== game $game: $(grep -c -v '^#' "$replay") lines"
    "$host" --headless --check-jni --data "$data" --saves "$work/saves" --replay "$replay" \
        --screenshot "$work/pictures" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
    if grep -i -E 'WARNING in native method|FATAL ERROR|Exception|A replay line' "$work/out"; then exit 1; fi
    # The pictures: each drawn, and compared with the test's, which tells where a replay that parts from the
    # walkthrough began to.
    differing=()
    for picture in $(awk '$2 == "screenshot" {print $3}' "$replay"); do
        test -s "$work/pictures/$picture.png" || { echo "no picture $picture"; exit 1; }
        # A picture of one colour would mean that nothing was drawn.
        spread=$(convert "$work/pictures/$picture.png" -format '%[fx:standard_deviation]' info:)
        awk -v s="$spread" -v p="$picture" 'BEGIN { if (s <= 0) { print p ": nothing was drawn"; exit 1 } }'
        seen=$tour/$game.pictures/$picture.png
        [[ -f $seen ]] || continue
        pixels=$(compare -metric AE "$seen" "$work/pictures/$picture.png" null: 2>&1 || true)
        [[ $pixels == 0 ]] || differing+=("$picture: $pixels pixels")
    done
    ((${#differing[@]} == 0)) || printf "A picture unlike the test's: %s\n" "${differing[@]}"
    if ! diff -r "$tour/$game.saves" "$work/saves"; then
        for file in "$tour/$game.saves"/*; do
            cmp -l "$file" "$work/saves/${file##*/}" | head -20 || true
        done
        echo "game $game leaves other player's files than the walkthrough's"
        exit 1
    fi
done
echo "$((game - 1)) games replayed; the player's files are the walkthrough's: $(ls "$work/saves" | tr '\n' ' ')"
