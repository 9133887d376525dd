#!/usr/bin/env bash
# What the host refuses, as a new user meets it: a replay file that is not there or is a folder, a data folder that is
# not there, an option it does not know. Each is one plain line and a non-zero exit, and the process ends. Then the
# engine's own lines reach the output: a cut file that only the engine reads is named there, and with
# SOLLERAND_ENGINE_LOG=0 (a phone's way) it is not.
set -euo pipefail
host=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
echo "1500 quit" >"$work/quit.replay"

refused() {
    local what=$1
    shift
    local status=0
    timeout 120 "$host" --headless --saves "$work/saves" "$@" >"$work/out" 2>&1 || status=$?
    if ((status == 0 || status == 124)); then
        echo "$what: exit $status (0 is success, 124 a host that never ended)"
        cat "$work/out"
        exit 1
    fi
    if (($(wc -l <"$work/out") != 1)) || grep -q -E 'Exception|	at ' "$work/out"; then
        echo "$what: not one plain line"
        cat "$work/out"
        exit 1
    fi
    echo "$what: exit $status: $(cat "$work/out")"
}
refused "a missing replay" --data "$data" --replay "$work/none.replay"
refused "a replay that is a folder" --data "$data" --replay "$work/folder"
refused "a missing data folder" --data "$work/none" --replay "$work/quit.replay"
refused "an unknown option" --data "$data" --fly

# The engine's scene reader refuses the menus' cut effect file, and says so through the engine log alone.
cp -r "$data" "$work/data"
effects=$work/data/qbswf_effects.zozi
truncate -s $(($(stat -c %s "$effects") / 2)) "$effects"
for wanted in 1 0; do
    SOLLERAND_ENGINE_LOG=$wanted timeout 120 "$host" --headless --data "$work/data" --saves "$work/saves" \
        --replay "$work/quit.replay" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
    named=$(grep -c 'Scene file not loaded: qbswf_effects.zozi' "$work/out" || true)
    if ((wanted == 1 && named == 0)) || ((wanted == 0 && named != 0)); then
        echo "SOLLERAND_ENGINE_LOG=$wanted: the cut effect file is named $named times"
        cat "$work/out"
        exit 1
    fi
    echo "SOLLERAND_ENGINE_LOG=$wanted: the engine names the cut effect file $named times"
done
