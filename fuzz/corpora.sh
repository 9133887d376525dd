#!/usr/bin/env bash
# corpora.sh SEEDS DATA OUTPUT: makes the fuzzers' seed corpora in OUTPUT from what the writers make: fuzz_seeds
# (the program SEEDS), the sample's data folder DATA, and the sounds' other encodings.
set -euo pipefail
seeds=$1 data=$2 output=$3

rm -rf "$output"
"$seeds" "$output"

copy() { # FUZZER EXTENSION...
    local fuzzer=$1 extension file
    shift
    mkdir -p "$output/$fuzzer"
    for extension; do
        find "$data" -name "*.$extension" -size -200k | while read -r file; do
            cp "$file" "$output/$fuzzer/sample-$(basename "$file")"
        done
    done
}
copy archive pak zip
# Inputs that the fuzzers once failed on, kept as they were found: a window whose table, once focused, was given a
# release over its scroll bar, which handed it back to the table again and again.
for file in "$(dirname "$0")"/regressions/gui-*; do cp "$file" "$output/gui/regression-${file##*/gui-}"; done
copy pack pack
# A pack of 351 bytes whose members each claim 130 MB that their streams of 45 bytes could never hold: each read made
# room for the whole claim, and decoded into it, before finding the stream short.
for file in "$(dirname "$0")"/regressions/pack-*; do cp "$file" "$output/pack/regression-${file##*/pack-}"; done
copy table she
# A table of ten bytes that promises thousands of rows without a column, each of whose cells the game's managers asked
# for and the reader logged, one line a cell.
for file in "$(dirname "$0")"/regressions/table-*; do cp "$file" "$output/table/regression-${file##*/table-}"; done
copy swf swf
# A declaration whose encoding the parser reads as UTF-8 once it has dropped an '&' that starts no entity, followed by
# a byte-order mark that the parser passes over in UTF-8: the depth walk once took the text as one-byte and stopped at
# the mark, while the parser went on down the elements.
for file in "$(dirname "$0")"/regressions/xml-*; do cp "$file" "$output/xml/regression-${file##*/xml-}"; done
copy scene zozi

# Zip archives of the zip program: stored and deflated members in folders, and a member streamed from a pipe, which
# a data descriptor follows.
if command -v zip >/dev/null; then
    made=$(mktemp -d)
    mkdir "$made/Dir"
    printf 'first member\n' >"$made/a.txt"
    printf 'second member\n' >"$made/Dir/B.TXT"
    (cd "$made" && zip -q -0 -r stored.zip a.txt Dir && zip -q -9 deflated.zip a.txt Dir/B.TXT &&
        printf 'streamed member' | zip -q -0 streamed.zip - >/dev/null)
    for file in "$made"/*.zip; do cp "$file" "$output/archive/made-${file##*/}"; done
    rm -rf "$made"
fi

# PNG and JPEG in the layouts that the engine's writers do not make: a palette with transparency, grey of 1 bit, grey
# with alpha, 16 bits a channel, interlaced rows; grey, progressive and CMYK JPEG.
if command -v convert >/dev/null; then
    cd "$output/image"
    variant() { # OUTPUT OPTION...
        local name=$1
        shift
        convert written.png "$@" "$name" 2>/dev/null || rm -f "${name#*:}"
    }
    variant PNG8:made-palette.png -transparent "rgb(255,0,100)"
    variant made-grey1.png -colorspace Gray -depth 1
    variant made-grey-alpha.png -colorspace Gray -alpha on -define png:color-type=4
    variant PNG64:made-16bit.png
    variant made-interlaced.png -interlace PNG
    variant made-grey.jpg -colorspace Gray
    variant made-progressive.jpg -interlace JPEG
    variant made-cmyk.jpg -colorspace CMYK
    cd - >/dev/null
fi
# A run-length bitmap of 102 bytes that claims 1280 x 50,431 pixels, every one of which was decoded, as an image and
# again as a texture, for 15 s: an image now holds no more pixels than the largest texture. A PNG of 363 bytes whose
# text chunk claims 1.4 GB, which the library set aside before it found the file short.
for file in "$(dirname "$0")"/regressions/image-*; do cp "$file" "$output/image/regression-${file##*/image-}"; done

# The sound fuzzer's first byte chooses the decoder: 0 wave, 1 Vorbis, 2 Musepack.
cd "$output/sound"
tail -c +2 written.wav >plain.wav
encode() { # BYTE COMMAND OUTPUT
    if bash -c "$2" 2>/dev/null; then
        { printf "\\x$1"; cat "$3"; } >"written-$3"
    fi
    rm -f "$3"
}
encode 00 "sox plain.wav -e ima-adpcm -t wav adpcm.wav" adpcm.wav
encode 01 "oggenc -Q plain.wav -o vorbis.ogg" vorbis.ogg
encode 02 "sox plain.wav -r 44100 wide.wav && mpcenc --silent wide.wav musepack.mpc; rm -f wide.wav" musepack.mpc
# Mono sounds, which the game places in the world: 16 bits, 8 bits at half the rate, Vorbis and Musepack.
encode 00 "sox plain.wav -c 1 mono.wav" mono.wav
encode 00 "sox plain.wav -c 1 -b 8 -r 22050 mono8.wav" mono8.wav
encode 00 "sox plain.wav -c 1 -e ima-adpcm -t wav mono-adpcm.wav" mono-adpcm.wav
encode 01 "sox plain.wav -c 1 mono-in.wav && oggenc -Q mono-in.wav -o mono.ogg; rm -f mono-in.wav" mono.ogg
encode 02 "sox plain.wav -c 1 -r 44100 mono-in.wav && mpcenc --silent mono-in.wav mono.mpc; rm -f mono-in.wav" mono.mpc
rm -f plain.wav
# A mono sound followed by where it and its listener stand, in the order that the target reads the bytes from the
# last one back: the distance model, the Doppler factor and the speed of sound; the listener's place, speed, forward
# and up; whether the sound is placed relative to the listener, its farthest and reference distances, its rolloff,
# its cone's inner and outer angles and outer gain; its place, speed and direction; its gain, the time to reach it and
# its pitch. Bytes 0 to 9 stand for not a number, the infinities, zeros and the extremes of a float.
place() { # FILE NAME BYTE...
    local file=$1 name=$2 tail="" byte
    shift 2
    for byte; do tail="$(printf '\\x%02x' "$byte")$tail"; done
    if [[ -f $file ]]; then { cat "$file"; printf %b "$tail"; } >"$name"; fi
}
place written-mono.wav placed-mono.wav 2 74 172 138 138 138 140 138 138 138 138 136 138 140 138 \
    0 178 142 74 50 90 26 150 138 130 134 138 138 138 138 140 60 20 93
# Standing where the listener does, in the inverse model, which has no bound there.
place written-mono.wav placed-on-the-listener.wav 1 74 172 150 140 130 138 138 138 138 138 136 138 140 138 \
    0 178 142 74 50 90 26 150 140 130 138 138 138 138 138 140 60 20 93
# Relative to the listener, exponential, and the sound rushing towards it faster than sound.
place written-mono-adpcm.wav placed-relative.wav 5 200 140 138 138 138 138 138 138 138 138 136 138 140 138 \
    1 178 142 200 10 250 26 150 138 130 10 138 138 138 138 140 60 20 93
place written-mono.ogg placed-linear.ogg 4 74 172 138 138 138 140 138 138 138 138 136 138 140 138 \
    0 150 140 100 40 60 26 150 138 130 134 138 138 138 138 140 60 20 93
# Each of the special values in turn, in a model that is none of the known ones.
# Still, at the pitch and rate it was made at, which the mixer copies rather than resamples.
place written-mono.wav placed-still.wav 0 10 172 138 138 138 138 138 138 138 138 136 138 140 138 \
    1 178 142 74 50 90 26 138 138 138 138 138 138 138 138 140 60 20 74
place written-mono.mpc placed-special.mpc 7 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2
place written-mono8.wav placed-special.wav 3 9 8 7 6 5 4 3 2 1 0 9 8 7 6 5 4 3 2 1 0 9 8 7 6 5 4 3 2 1 0 9 8 7
# The first byte's next bits choose how the engine keeps the sound: 3 to 5 in memory, 6 to 8 decoded into memory.
for file in written*; do
    for way in 3 6; do
        { printf "\\x$(printf %02x $(($(od -An -tu1 -N1 "$file") + way)))"; tail -c +2 "$file"; } >"kept$way-$file"
    done
done
# Inputs that the fuzzer once failed on: codebooks of 13 and of 2 million entries whose lookup types the decoder
# refuses only after it has sorted them, and a stream that decodes to values far beyond full scale.
for file in "$(dirname "$0")"/regressions/sound-*; do cp "$file" "regression-${file##*/sound-}"; done
# And a movie whose frame script adds a string to itself in a loop without end.
for file in "$(dirname "$0")"/regressions/swf-*; do cp "$file" "../swf/regression-${file##*/swf-}"; done

# Inputs that once made a target fail. A codebook of the Vorbis seed damaged so that its setup header fails halfway
# held the decoder's scratch memory.
if [[ -f written-vorbis.ogg ]]; then
    cp written-vorbis.ogg regression-vorbis-setup
    printf '\x68' | dd of=regression-vorbis-setup bs=1 seek=1436 conv=notrunc status=none
    # A vendor name in the comment header so long that its length is negative as an int.
    cp written-vorbis.ogg regression-vorbis-vendor
    comment=$(grep -obUaP '\x03vorbis' written-vorbis.ogg | head -n 1 | cut -d: -f1)
    printf '\xd4' | dd of=regression-vorbis-vendor bs=1 seek=$((comment + 10)) conv=notrunc status=none
    # A count of comments whose list, counted in bytes, overflows an int.
    cp written-vorbis.ogg regression-vorbis-comments
    vendor=$(od -An -tu4 -j $((comment + 7)) -N4 written-vorbis.ogg | tr -d ' ')
    printf '\x02\x00\x00\x20' | dd of=regression-vorbis-comments bs=1 seek=$((comment + 11 + vendor)) conv=notrunc status=none
    # One comment where there are none, in a comment packet made 8 bytes longer: the comment's length comes from the
    # setup header's first bytes, close to two gigabytes.
    cp written-vorbis.ogg regression-vorbis-comment-length
    printf '\x01' | dd of=regression-vorbis-comment-length bs=1 seek=$((comment + 11 + vendor)) conv=notrunc status=none
    lacing=$(($(grep -obUa 'OggS' written-vorbis.ogg | sed -n 2p | cut -d: -f1) + 27))
    length=$(od -An -tu1 -j $lacing -N1 written-vorbis.ogg | tr -d ' ')
    printf "\\x$(printf %02x $((length + 8)))" | dd of=regression-vorbis-comment-length bs=1 seek=$lacing conv=notrunc \
        status=none
fi

# Scene files changed by one word. A segment inside the image whose size word says it was fixed up, or that names a
# place in the tail; and a level whose events field, which relocation does not list, holds a small number.
cd "$output/scene"
word() { # FILE OFFSET BYTES
    printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
if [[ -f sample-agir.zozi ]]; then
    cp sample-agir.zozi regression-segment-size && word regression-segment-size 27892 '\x01\x00\x00\x00'
    cp sample-agir.zozi regression-segment-tail && word regression-segment-tail 27888 '\x10\x00\x00\x00'
fi
# Inputs that the fuzzers once failed on and no writer makes: a record whose runtime field lies over the root's list
# of clips, which the check cleared while it still had to walk that list; and a scene whose particle material has an
# empty array of colours over a word that relocation did not list, which setting the parameter read as a handle past
# the table (a fault that ASan sees only where earlier inputs left the heap laid out so); and particles shaped as
# crossed squares, whose mesh buffer is born without an owner and was freed while the system still drew it; and a
# system whose births and their variation both saturated, and whose sum then overflowed; and animations that share one
# key search but not their key times, whose texture transform was handed a key past its own keys; and two scenes whose
# last byte gives both weights of the blend of a blend, whose further animator, bound to the scene on its own, wrote
# its values over the nodes that the blend had no slot for.
for file in "$(dirname "$0")"/regressions/scene-*; do cp "$file" "regression-${file##*/scene-}"; done
if [[ -f sample-plain1_boxes.zozi ]]; then
    cp sample-plain1_boxes.zozi regression-unlisted-events && word regression-unlisted-events 180 '\x01\x00\x00\x00'
fi

# The story's scripts as the sample has them, beside those written by hand.
find "$(dirname "$0")/../sample/scripts" -name '*.lua' -size -200k | while read -r file; do
    cp "$file" "$output/script/sample-$(basename "$file")"
done
# A precompiled chunk whose string claims a length a few bytes short of the largest size there is: the fuzzer's
# budget of memory once added it to what the scripts held, which wrapped round and let the request through. And a
# loop that piles up strings of megabytes until memory runs out: each call the input makes failed for want of memory
# before its thousandth instruction, where the budget of time was looked at, and so took its full time again. And a
# pattern that tries every way of sharing a thousand letters among three repetitions, in one call of the matcher,
# which runs no instruction while it backtracks for hours, beside the forms that the budget of the matcher lets by. And
# scripts that fill the Lua heap with chains of tables while their records wait: letting go of a record's thread once
# took memory outside a protected call, and the refusal ended the process. And a script whose look-up of the globals
# fails for a name that is not there, and whose value fails as it is collected: the host's look-up of a function by
# name, and the collection of a level's loading, once ran those outside a protected call.
for file in "$(dirname "$0")"/regressions/script-*; do cp "$file" "$output/script/regression-${file##*/script-}"; done

# The menu layer's movies: the sample's screens and the movies of the movie fuzzer's seeds. A movie's last byte chooses
# the screen whose place it takes.
mkdir -p "$output/menu"
find "$data" -name '*.swf' -size -200k | while read -r file; do cp "$file" "$output/menu/sample-$(basename "$file")"; done
for file in "$output"/swf/byhand-* "$output"/swf/regression-*; do
    [[ -f $file ]] && cp "$file" "$output/menu/${file##*/}"
done

# Interactive music whose format claims 8.4 million frames a second, of segments a frame long that loop thousands of
# times: each voice decoded a quarter of a second of it, two million frames a frame at a time, whenever it was fed.
mkdir -p "$output/music"
for file in "$(dirname "$0")"/regressions/music-*; do cp "$file" "$output/music/regression-${file##*/music-}"; done

# The battle's state files as the sample has them.
for file in "$(dirname "$0")"/../sample/scripts/battlescript/states/*.xml; do
    [[ -f $file ]] && cp "$file" "$output/battlestate/sample-$(basename "$file")"
done

# A font whose glyphs are nearly as large as the glyph atlas at twelve pixels, once put there at every code, style and
# pass with the filters, each one clearing, copying and glowing the whole atlas. And a glyph whose bitmap has rows
# and no columns, and so no memory, whose rows were copied from nowhere.
mkdir -p "$output/font"
for file in "$(dirname "$0")"/regressions/font-*; do cp "$file" "$output/font/regression-${file##*/font-}"; done
# Inputs that the menu fuzzer once failed on: a movie whose stage has no size, touched before its screen was first
# drawn, when the point it was touched at became no number.
for file in "$(dirname "$0")"/regressions/menu-*; do cp "$file" "$output/menu/regression-${file##*/menu-}"; done

# The level files as the sample has them: each is a scene that the world map, the collision world and the level's
# markers take as the game loads a level.
mkdir -p "$output/level"
find "$data" -path '*/3d/level/*.zozi' -size -200k | while read -r file; do
    cp "$file" "$output/level/sample-$(basename "$file")"
done
# Inputs that the level fuzzer once failed on: a collision mesh with a corner far beyond the level, whose triangles
# met millions of the collision tree's smallest nodes, and made each one, until memory ran out; and meshes of both
# collision layers that do, which built the most nodes that the budget allowed twice over, slowly.
for file in "$(dirname "$0")"/regressions/level-*; do cp "$file" "$output/level/regression-${file##*/level-}"; done

# Every reader also meets the files it knows damaged as a copy of the data goes wrong: cut short (at half and one byte
# before the end) and with words of all ones laid over it at a third, a half and two thirds of the way in, where a
# count, an offset or a size may lie. Made from each target's own seeds (all but the inputs kept from failures, which
# stand as they were found), so that a target added to the registry is swept with the rest.
for folder in "$output"/*/; do
    for file in "$folder"*; do
        name=${file##*/}
        [[ -f $file && $name != regression-* && $name != cut-* && $name != mutated-* ]] || continue
        # The menu target plays the whole game over each movie; the movie target already sweeps the movies written
        # by hand, and the menus meet the sample's own screens damaged.
        [[ $folder == */menu/ && $name != sample-* ]] && continue
        size=$(stat -c %s "$file")
        ((size >= 8)) || continue
        head -c $((size / 2)) "$file" >"${folder}cut-half-$name"
        head -c $((size - 1)) "$file" >"${folder}cut-end-$name"
        cp "$file" "${folder}mutated-$name"
        for at in $((size / 3 & ~3)) $((size / 2 & ~3)) $((size * 2 / 3 & ~3)); do
            word "${folder}mutated-$name" "$at" '\xff\xff\xff\x7f'
        done
    done
done
