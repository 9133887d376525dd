#!/usr/bin/env bash
# What the host refuses, as a new user meets it: each command line below is answered by the one plain line beside it
# and the exit status 2, a display that cannot be reached by one line and the status 1, and the process ends: a path
# that cannot be looked at, a run that nothing would end, a replay that plays nothing, pictures or sound that could
# not be kept, and a save folder that another copy of the game holds. Then the engine's own lines reach the output: a cut file that only the
# engine reads is named there, and with SOLLERAND_ENGINE_LOG=0 (a phone's way) it is not.
set -euo pipefail
host=$1
data=$2
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
mkdir "$work/folder"
# A folder with the shaders and the texts alone lacks the rest of what the game reads before its title shows.
mkdir -p "$work/half/data/odsbinary"
cp "$data/shaders.pak" "$work/half/"
cp "$data/data/odsbinary/TEXT_VALUE.she" "$work/half/data/odsbinary/"
echo "1500 quit" >"$work/quit.replay"
# Paths that cannot be looked at: a name longer than any the system takes, a link in a circle, and a folder that its
# user may not enter (as root too: the host runs without the override of permissions, see below).
long=$work/$(printf 'n%.0s' {1..4100})
ln -s "$work/loop" "$work/loop"
mkdir -p "$work/locked/data"
cp "$work/quit.replay" "$work/locked/quit.replay"
chmod 000 "$work/locked"
# Replays that play nothing.
: >"$work/empty.replay"
printf '# nothing but a comment\n100 fly\n' >"$work/meaningless.replay"
printf '100 tap 400 240\n200 quit now\n' >"$work/wrong.replay"
printf '# played in French\n0 language 1\n1500 quit\n' >"$work/french.replay"
printf '100 tap 400 240\n200 language 1\n' >"$work/late.replay"
echo "a file" >"$work/file"
truncate -s 1T "$work/huge.replay"

options="(--help lists the options)"
sizes="The size must be like 800x480, at most 3840 pixels a side. $options"
nodata="build the sample game with ./play.sh, or give a game's folder with --data."
# What is wrong | what the host prints | its arguments, after --headless and --saves.
cases=(
    "a missing replay|There is no replay file at $work/none.replay.|--data $data --replay $work/none.replay"
    "a replay that is a folder|There is no replay file at $work/folder.|--data $data --replay $work/folder"
    "a missing data folder|There is no data folder at $work/none: $nodata|--data $work/none --replay $work/quit.replay"
    "a folder that holds no game|The folder $work/folder holds no game: it has no shaders.pak. Build the sample game \
with ./play.sh, or give a game's folder with --data.|--data $work/folder"
    "a folder with the shaders and the texts alone|The folder $work/half holds no game: it has no \
DefaultEffects.zozi. Build the sample game with ./play.sh, or give a game's folder with --data.|--data $work/half"
    "an unknown option|Unknown option: --fly $options|--fly --data $data"
    "an option without its value|Unknown option, or one that lacks its value: --replay $options|--data $data --replay"
    "a size that is no size|$sizes|--size big --data $data"
    "a size larger than any picture|$sizes|--size 20000x480 --data $data --replay $work/quit.replay"
    "a language that is none|The language is a number from 0 to 8. $options|--language 9 --data $data"
    "a size whose every frame would take seconds to draw|$sizes|--size 16384x16384 --data $data --replay $work/quit.replay"
    "a data folder's name too long to look at|The data folder $long cannot be looked at: File name too long.|--data $long"
    "a data folder that is a link in a circle|The data folder $work/loop cannot be looked at: Too many levels of \
symbolic links.|--data $work/loop"
    "a data folder that may not be entered|The data folder $work/locked/data cannot be looked at: Permission \
denied.|--data $work/locked/data"
    "a replay that is a link in a circle|The replay $work/loop cannot be looked at: Too many levels of symbolic \
links.|--data $data --replay $work/loop"
    "a replay in a folder that may not be entered|The replay $work/locked/quit.replay cannot be looked at: \
Permission denied.|--data $data --replay $work/locked/quit.replay"
    "a replay's name too long to look at|The replay $long cannot be looked at: File name too long.|--data $data \
--replay $long"
    "off screen with no replay|Off screen nothing ends the game: --headless plays a replay, given with --replay \
FILE.|--data $data"
    "a play recorded off screen|A play is recorded by hand in a window: --record cannot go with --headless.|--data \
$data --record $work/play.replay"
    "an empty replay|The replay $work/empty.replay has no line to play.|--data $data --replay $work/empty.replay"
    "a replay whose every line means nothing|The replay $work/meaningless.replay cannot be played: line 2, \"100 \
fly\": no such thing as \"fly\"|--data $data --replay $work/meaningless.replay"
    "a replay with one line that means nothing|The replay $work/wrong.replay cannot be played: line 2, \"200 quit \
now\": it takes nothing after it|--data $data --replay $work/wrong.replay"
    "a replay played in another language than the one given|The replay $work/french.replay cannot be played: it \
was played in language 1, and the host was given language 0|--language 0 --data $data --replay $work/french.replay"
    "a replay whose language comes after the play began|The replay $work/late.replay cannot be played: line 2, \
\"200 language 1\": the language is the play's first line, at 0|--data $data --replay $work/late.replay"
    "a replay that claims a terabyte|The replay $work/huge.replay cannot be played: it is 1099511627776 bytes, more \
than any replay (67108864)|--data $data --replay $work/huge.replay"
    "pictures into a folder that cannot be made|The pictures cannot be written in $work/file/pictures: Not a \
directory.|--data $data --replay $work/quit.replay --screenshot $work/file/pictures"
    "sound into a folder that cannot be made|The sound cannot be recorded in $work/file/sound.wav: Not a \
directory.|--data $data --replay $work/quit.replay --record-audio $work/file/sound.wav"
    "sound into a folder's place|The sound cannot be recorded in $work: a folder stands in its place.|--data \
$data --replay $work/quit.replay --record-audio $work"
)
# As root, permissions bind only once the override of them is dropped.
unprivileged=()
if ((EUID == 0)); then
    unprivileged=(setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search --)
fi
for entry in "${cases[@]}"; do
    IFS='|' read -r what line arguments <<<"$entry"
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    timeout -k 10 120 "${unprivileged[@]}" "$host" --headless --saves "$work/saves" $arguments >"$work/out" 2>&1 ||
        status=$?
    if ((status != 2)) || [[ $(cat "$work/out") != "$line" ]]; then
        echo "$what: exit $status (2 wanted; 124 is a host that never ended), and it printed:"
        cat "$work/out"
        echo "in place of: $line"
        exit 1
    fi
    echo "$what: exit 2: ${line:0:200}"
done

# A display that is named but cannot be reached: the window is refused, rather than drawn where nobody sees it.
status=0
DISPLAY=:99 WAYLAND_DISPLAY= timeout 120 "$host" --saves "$work/saves" --data "$data" >"$work/out" 2>&1 || status=$?
if ((status != 1)) || [[ $(cat "$work/out") != "No window can be opened: x11 not available" ]]; then
    echo "a display that cannot be reached: exit $status, and it printed:"
    cat "$work/out"
    exit 1
fi
echo "a display that cannot be reached: exit 1: $(cat "$work/out")"

# No display at all, and no replay: nothing could be seen and nothing would end the game.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout -k 10 120 "$host" --saves "$work/saves" --data "$data" >"$work/out" 2>&1 ||
    status=$?
wanted="There is no display to play in: give --headless --replay FILE to play a replay off screen."
if ((status != 2)) || [[ $(cat "$work/out") != "$wanted" ]]; then
    echo "no display: exit $status, and it printed:"
    cat "$work/out"
    exit 1
fi
echo "no display: exit 2: $wanted"

# Another copy of the game holds the save folder: this one says so, and leaves the folder to it.
mkdir -p "$work/held"
exec {holder}>"$work/held/.lock"
flock -n "$holder"
status=0
timeout -k 10 120 "$host" --headless --saves "$work/held" --data "$data" --replay "$work/quit.replay" \
    >"$work/out" 2>&1 || status=$?
exec {holder}>&-
wanted="Another copy of the game is running on the save folder $work/held: give this one another with --saves."
if ((status != 2)) || [[ $(cat "$work/out") != "$wanted" ]]; then
    echo "a save folder held by another copy: exit $status, and it printed:"
    cat "$work/out"
    exit 1
fi
echo "a save folder held by another copy: exit 2: $wanted"

# A picture that cannot be written while the replay plays (its name asks for a folder that is not there): the run
# goes on, says so, and ends with exit 1, since it did not keep what it was asked to.
printf '1000 screenshot nowhere/picture\n1500 quit\n' >"$work/lost.replay"
status=0
timeout -k 10 120 "$host" --headless --saves "$work/saves" --data "$data" --replay "$work/lost.replay" \
    --screenshot "$work/pictures" >"$work/out" 2>&1 || status=$?
wanted="The run ended without all the pictures or the sound that it was to keep."
if ((status != 1)) || ! grep -q -x "Cannot write the picture $work/pictures/nowhere/picture.png" "$work/out" ||
    [[ $(tail -n 1 "$work/out") != "$wanted" ]]; then
    echo "a picture that cannot be written: exit $status, and it printed:"
    tail -5 "$work/out"
    exit 1
fi
echo "a picture that cannot be written: exit 1: $wanted"

# The options are listed at once, and nothing starts.
timeout 120 "$host" --help >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
grep -q -x "Usage: sollerand-host \[options\]" "$work/out" || { cat "$work/out"; exit 1; }
echo "--help: exit 0, $(wc -l <"$work/out") lines of usage"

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
    # The engine's list of GL extensions is one block of indented lines: the game's lines come before or after it.
    if ((wanted == 1)); then
        block=$(awk '/^Available OpenGL extensions:/ { inside = 1; next } inside && /^\t/ { if (gap) broken = 1; next }
                     inside { gap = 1 } END { print broken ? "broken" : "whole" }' "$work/out")
        if [[ $block != whole ]]; then
            echo "other lines stand inside the list of GL extensions:"
            cat "$work/out"
            exit 1
        fi
        echo "the list of GL extensions stands whole"
    fi
done
