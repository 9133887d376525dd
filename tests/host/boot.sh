#!/usr/bin/env bash
# The real host under a checking virtual machine, on the sample's data: it loads the library, goes through loading
# and the splash to the title, opens the options with a tap on their button and closes them, pauses, resumes and
# loses its context, draws what it should, plays the title music, and quits cleanly. It takes a second finger, the
# tilt and longer frames as well.
set -euo pipefail
host=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/tour.replay" <<'TOUR'
1000 screenshot splash
1100 tap 400 240
1600 screenshot title
1700 tap 400 232
2200 screenshot options
2300 tap 400 122
2400 press 10 10
2450 move 20 20
2500 release 20 20
2550 press 30 30 1
2560 release 30 30 1
2600 menu
2650 tilt 0.5
2660 frame-time 33333
2700 pause
2800 resume
2900 lose-context
3400 screenshot restored
3500 back
3600 quit
TOUR
"$host" --headless --check-jni --data "$data" --saves "$work/saves" --replay "$work/tour.replay" \
    --screenshot "$work/pictures" --record-audio "$work/sound.wav" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
cat "$work/out"
if grep -q -i -E 'WARNING in native method|FATAL ERROR|Exception|A replay line' "$work/out"; then exit 1; fi
for picture in splash title options restored; do
    test -s "$work/pictures/$picture.png"
    # A picture of one colour would mean that nothing was drawn.
    spread=$(convert "$work/pictures/$picture.png" -format '%[fx:standard_deviation]' info:)
    awk -v s="$spread" -v p="$picture" 'BEGIN { if (s <= 0) { print p ": nothing was drawn"; exit 1 } }'
done
# The title and the options over it differ.
test "$(compare -metric AE "$work/pictures/title.png" "$work/pictures/options.png" null: 2>&1 || true)" != 0
test -s "$work/sound.wav"
# The title's music plays: the recording is more than silence and the menu's clicks.
rms=$(sox "$work/sound.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
awk -v r="$rms" 'BEGIN { if (r < 0.005) { print "the recorded sound is silent (RMS " r ")"; exit 1 } }'
grep -q -- '--> Play Music : Bgm_Main' "$work/out"
