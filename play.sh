#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample game and starts it.
#   ./play.sh [host options...]   (./play.sh --help lists them)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_missing_packages
build release sollerand-host sample_data

# The sample builder writes the data folder whenever a file under sample/ changes.
data=build/release/data

host=(build/release/bin/sollerand-host --data "$data")
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && " $* " != *" --replay "* ]]; then
    pictures=build/sample/screenshots
    say "No display: replaying the sample's tour"
    "${host[@]}" --headless --replay sample/tour.replay --screenshot "$pictures" "$@"
    say "The pictures are in $pictures"
else
    say "Starting"
    exec "${host[@]}" "$@"
fi
