#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample game and starts it.
#   ./play.sh [host options...]   (./play.sh --help lists them)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

# The options are the host's; their text needs nothing built.
for option in "$@"; do
    if [[ $option == --help || $option == -h ]]; then
        echo "Usage: ./play.sh [options]"
        cat host/launcher/Usage.txt
        exit
    fi
done

# With no display, the sample's tour is replayed off screen. The tour is the walkthrough's: that test plays the
# sample by touches and writes down each game it plays, so the tour always follows the game as it is.
walkthrough=()
[[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && " $* " != *" --replay "* ]] &&
    walkthrough=(flow_tests)

install_missing_packages
build release sollerand-host sample_data "${walkthrough[@]}"

# The sample builder writes the data folder whenever a file under sample/ changes.
data=build/release/data

host=(build/release/bin/sollerand-host --data "$data")
if ((${#walkthrough[@]})); then
    tour=build/release/tour
    log=build/sample/walkthrough.log
    mkdir -p build/sample
    say "No display: playing the sample through by touches to make its tour"
    if ! build/release/bin/flow_tests --gtest_filter='Walkthrough.*' >"$log" 2>&1; then
        # Each failed expectation with what it said, which the game's own lines may have pushed far up; then the end.
        grep -A 8 -E ': Failure$' "$log" | head -n 60 || true
        tail -n 30 "$log"
        say "The walkthrough failed (all it printed is in $log)"
        exit 1
    fi
    pictures=build/sample/screenshots
    saves=build/sample/saves
    rm -rf "$pictures" "$saves"
    for ((game = 1; ; ++game)); do
        [[ -f $tour/$game.replay ]] || break
        say "Replaying game $game of the tour ($tour/$game.replay)"
        "${host[@]}" --headless --saves "$saves" --replay "$tour/$game.replay" --screenshot "$pictures" "$@"
    done
    say "The pictures are in $pictures, the player's files in $saves"
else
    say "Starting"
    let_go_of_build_tree
    exec "${host[@]}" "$@"
fi
