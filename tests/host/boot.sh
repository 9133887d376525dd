#!/usr/bin/env bash
# The real host under a checking virtual machine: it loads the library, runs frames through every kind of call that
# the replay makes, writes its pictures and quits cleanly.
set -euo pipefail
host=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
cat >"$work/tour.replay" <<'TOUR'
200 screenshot first
300 tap 400 240
400 press 10 10
450 move 20 20
500 release 20 20
600 back
650 menu
700 pause
800 resume
900 lose-context
1200 screenshot restored
1300 quit
TOUR
"$host" --headless --check-jni --data "$work/data" --saves "$work/saves" --replay "$work/tour.replay" \
    --screenshot "$work/pictures" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
cat "$work/out"
if grep -q -i -E 'WARNING in native method|FATAL ERROR|Exception' "$work/out"; then exit 1; fi
test -s "$work/pictures/first.png" && test -s "$work/pictures/restored.png"
