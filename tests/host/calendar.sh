#!/usr/bin/env bash
# A machine whose calendar clock stands at 1970 (no clock battery, no network), while its monotonic clock runs: the
# host replays a short play, takes its picture and ends, as it does on any machine. The calendar clock is set for the
# host alone, by the preloaded clock of the faketime package.
set -euo pipefail
host=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clock=$(find /usr/lib -path '*faketime/libfaketime.so.1' -print -quit)
if [[ -z $clock ]]; then
    echo "the faketime package is not installed (packages.txt lists it)"
    exit 1
fi
# A sanitizer's own clock interceptors and the preloaded clock call each other without end: the release build runs it.
if [[ $(nm "$host" 2>/dev/null | grep -c -E '__(asan|tsan)_init') != 0 ]]; then
    echo "a sanitized host takes no preloaded clock; the release build plays this"
    exit 77
fi
printf '1000 screenshot splash\n2600 quit\n' >"$work/short.replay"
status=0
timeout -k 5 120 env LD_PRELOAD="$clock" FAKETIME="1970-01-01 00:00:01" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$host" --headless --data "$data" --saves "$work/saves" --replay "$work/short.replay" \
    --screenshot "$work/pictures" >"$work/out" 2>&1 || status=$?
if ((status != 0)) || [[ ! -s $work/pictures/splash.png ]]; then
    echo "with the calendar at 1970 the host ended with $status (124 or 137: it never ended), and it printed:"
    tail -20 "$work/out"
    exit 1
fi
echo "with the calendar at 1970 the replay took its picture and the host ended"
