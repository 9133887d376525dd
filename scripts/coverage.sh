#!/usr/bin/env bash
# Shows how deep each fuzz target reaches: builds the targets with clang's line coverage (the `coverage` preset),
# runs each once over its seeds, its regression cases and what fuzzing has found (build/fuzz/found/<target>), and
# prints the share of lines run in the files that the target is meant for, and beside it the share of the whole
# folders that it is named for. Every source file of those files and folders counts, whether the target's program
# links it or not: the lines of one that it does not link are read from the file's own object in the build, and
# count as never run.
#   scripts/coverage.sh [TARGET...]
# The reports stay in build/coverage/report: <target>.txt lists each file (all-<target>.txt every file counted,
# linked-<target>.txt those of the program alone), and
#   llvm-cov-14 show build/coverage/bin/fuzz_<target> -instr-profile=build/coverage/report/<target>.profdata FILE
# shows which lines of a file were never run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# The files each target is meant for: folders or files under src/. FILE:REGEX counts only the functions whose names
# match REGEX, where one file holds the code of two targets: the names are mangled, and those of functions local to a
# file begin with the file's name and a colon.
declare -A meant_for=(
    [archive]="kelvor/io/archive kiru/io/CZipReader.cpp"
    # The loaders, the conversions that loading and uploading take, and the texture manager's loading; the writers,
    # scaling and drawing into images are no part of reading.
    [image]="kelvor/video/image/formats/CImageLoader kelvor/video/image/formats/ImageFiles.cpp
             kelvor/video/image/PVRTCDecompress.cpp kelvor/video/image/PixelConversion.cpp
             kelvor/video/image/PackedConversion.cpp kelvor/video/image/PixelFormat.cpp kelvor/video/image/CImage.cpp
             kelvor/video/texture/TextureLoading.cpp kelvor/video/texture/TextureDataLoading.cpp"
    [xml]="kelvor/io/xml kelvor/io/attribute kelvor/io/CAttributes.cpp kelvor/io/CXMLAttributesReader.cpp
           kelvor/io/CXMLAttributesWriter.cpp game/data/XmlLoading.cpp"
    [scene]="kelvor/collada kelvor/res"
    [swf]="qbswf"
    # The reader of both packed formats lies in one file: what reads tables, and what reads packs.
    [table]="game/data/DataFiles.cpp
             game/data/KResource.cpp:KResource.cpp:.*(readSectionCodes|parseTable|cellIndex|readValue)|_ZN9KResource[0-9]+(getXmlFile|readInt|readFloat|readStr|readTypeData|readByte|readShort|readUByte|readUShort|readUInt|readFlotBig|ReInterpretBuffer)"
    [pack]="game/data/KResource.cpp:KResource.cpp:.*(decodeRawLzma|readRange|readPackMember)|_ZN9KResource[0-9]+(getResource|getODSData|lowerCase|ComputeHash|ReInterpretBuffer)"
    [sound]="kiru/decoders kiru/mixer"
    [save]="game/save"
    [gui]="kelvor/gui"
    # What a description file makes: batches, shadow volumes, collision and the compilation of scenes come from the
    # game's levels, not from these files.
    [scenexml]="kelvor/scene/SceneFiles.cpp kelvor/scene/SceneNodeAttributes.cpp kelvor/scene/SceneFrame.cpp
                kelvor/scene/ISceneNode.cpp kelvor/scene/CSceneManager.cpp kelvor/scene/CCameraSceneNode.cpp
                kelvor/scene/CLightSceneNode.cpp kelvor/scene/CEmptySceneNode.cpp kelvor/scene/SViewFrustum.cpp
                kelvor/scene/factory kelvor/scene/stock kelvor/scene/animator kelvor/scene/particle
                kelvor/scene/mesh/GeometryCreator.cpp kelvor/scene/mesh/CMesh.cpp"
    [options]="game/menus/GameOption.cpp game/quest/TrophySystem.cpp"
    [script]="game/script"
    [namemap]="kelvor/io/NameMap.cpp kelvor/io/CFileSystem.cpp"
    [music]="kiru/music"
    [shadowgrid]="game/world/CShadowGridMap.cpp"
    [battlestate]="game/battle/CCharacterManagerStateFiles.cpp"
    [font]="qbswf/text/glyph_provider.cpp qbswf/text/texture_cache.cpp"
    # The menu layer, and the screens that take what its movies send.
    [menu]="menuqz game/menus"
    # What a level's file becomes: the world map's nodes, the collision tree and the objects of its markers.
    [level]="game/world/CWorldMapManager.cpp game/physics/COctree.cpp game/physics/CPhysicalWorld.cpp
             game/level/LevelCollision.cpp game/level/LevelProperty.cpp"
)
# The folders each target is named for, whole: beside the files above, what the target leaves unrun of its folders.
declare -A folders_of=(
    [archive]="kelvor/io kiru/io"
    [image]="kelvor/video/image kelvor/video/texture"
    [xml]="kelvor/io"
    [scene]="kelvor/collada kelvor/res kelvor/ps"
    [swf]="qbswf"
    [table]="game/data"
    [pack]="game/data"
    [sound]="kiru"
    [save]="game/save"
    [gui]="kelvor/gui"
    [scenexml]="kelvor/scene"
    [options]="game/menus game/quest"
    [script]="game/script"
    [namemap]="kelvor/io"
    [music]="kiru/music"
    [shadowgrid]="game/world"
    [battlestate]="game/battle"
    [font]="qbswf/text"
    [menu]="menuqz game/menus"
    [level]="game/world game/physics game/level"
)
# The game's own calls that each target exists to reach, by a part of their mangled names: a target whose inputs never
# run one of them fails the script, so that a target that stops reaching what the game calls is seen.
declare -A must_reach=(
    [archive]="openMemberPath 11CFileSystem17addPakFileArchive 11CFileSystem17addZipFileArchive"
    [image]="CTextureManager10getTextureEPKcS3_ CTextureManager19rmReloadDataTexture"
    [xml]="readToNextElement 10GameCommon12LoadFromFile"
    [table]="8GameFlow14loadVoiceFiles 8GameFlow18loadDeviceTextures"
    [sound]="16KiruSoundManager13kiru_OpenFile 16KiruSoundManager9kiru_Read 16KiruSoundManager9kiru_Seek
             16KiruSoundManager9kiru_Tell"
    [save]="4save8readSlotEi 4save11inspectSlot 4save9VQ_DoLoad 4save25VQ_GetNewGameSerialNumber"
    [level]="16CWorldMapManager11SetWorldMap 6COctree9Subdivide 8GameFlow16AddLevelProperty"
    [script]="17carryRosterWeapon 14CScriptManager17callReturningWith"
    [namemap]="openMemberPath"
    [font]="14glyph_provider17decompose_outline"
    [music]="11RandomGroup18SetToPreviousState"
)
# Every target that the build makes: one without the files it is meant for above stops the script.
mapfile -t all_targets < <(sed -n 's/^sollerand_fuzzer(\([a-z]*\) .*/\1/p' fuzz/CMakeLists.txt)
targets=("${@:-${all_targets[@]}}")
for target in "${targets[@]}"; do
    [[ -n ${meant_for[$target]:-} ]] || { echo "no fuzz target $target" >&2; exit 2; }
done

# lines_of_functions PROGRAM PROFILE REGEX: prints the lines and the missed lines of the functions whose names match
# REGEX. A line that any instance of a template runs counts as run.
lines_of_functions() {
    llvm-cov-14 show "$1" -instr-profile="$2" -name-regex="$3" | awk '
        /^ *[0-9]+\| *[0-9.]+[kMGT]?\|/ {
            split($0, fields, "|")
            count = fields[2]
            gsub(/ /, "", count)
            seen[fields[1] + 0] = 1
            if (count != "0") run[fields[1] + 0] = 1
        }
        END { for (line in seen) { lines++; if (!(line in run)) missed++ } print lines + 0, missed + 0 }'
}

# lines_of_files REPORT PREFIXES: prints the rows of llvm-cov's REPORT whose files lie under one of PREFIXES (folders
# or files under src/), and on standard error their lines and missed lines.
lines_of_files() {
    # The files are named as they were compiled, from the build folder: ../../src/...
    awk -v meant="$2" '
        BEGIN { count = split(meant, prefixes, " ") }
        { for (i = 1; i <= count; ++i) if (index($1, "../../src/" prefixes[i]) == 1) { print; lines += $8; missed += $9; next } }
        END { print lines + 0, missed + 0 > "/dev/stderr" }' "$1"
}

# unlinked_objects REPORT ENTRIES: the objects of the build that hold the source files under ENTRIES (folders or
# files under src/) that REPORT, llvm-cov's report of the target's own program, does not list, one a line. An object
# is found by its source's path: build/coverage/<dir>/CMakeFiles/<library>.dir/<rest>.o compiles <dir>/<rest>.
unlinked_objects() {
    local report=$1 entries=$2 entry sources=()
    for entry in $entries; do
        # A folder, a file, or the start of the names of files in a folder.
        local found=(src/"$entry")
        [[ -e src/$entry ]] || found=(src/"$entry"*.cpp)
        [[ -e ${found[0]} ]] || { echo "coverage.sh: nothing is src/$entry" >&2; exit 2; }
        while IFS= read -r file; do sources+=("$file"); done < <(find "${found[@]}" -name '*.cpp' | sort)
    done
    ((${#sources[@]})) || return 0
    find build/coverage/src -name '*.cpp.o' | awk -v report="$report" -v sources="${sources[*]}" '
        BEGIN {
            while ((getline line < report) > 0) { split(line, fields, " "); linked[substr(fields[1], 7)] = 1 }
            count = split(sources, wanted, " ")
        }
        {
            source = substr($0, length("build/coverage/") + 1)
            sub(/CMakeFiles\/[^\/]*\.dir\//, "", source)
            sub(/\.o$/, "", source)
            if (!(source in object)) object[source] = $0
        }
        END {
            for (i = 1; i <= count; ++i) {
                if (wanted[i] in linked) continue
                if (wanted[i] in object) print object[wanted[i]]
                else print "coverage.sh: " wanted[i] " has no object in build/coverage: not counted" > "/dev/stderr"
            }
        }'
}

# calls_of PROGRAM PROFILE PART: how often the functions whose mangled names hold PART were entered, all together.
calls_of() {
    llvm-cov-14 show "$1" -instr-profile="$2" -name-regex=".*$3.*" 2>/dev/null | awk '
        # The first counted line of each function is its entry.
        BEGIN { first = 1 }
        /^[^ ].*:$/ { first = 1 }
        first && /^ *[0-9]+\| *[0-9.]+[kMGT]?\|/ {
            split($0, fields, "|"); count = fields[2]; gsub(/ /, "", count); if (count != "0") entered = 1; first = 0
        }
        END { print entered ? "run" : "unrun" }'
}

share() { awk -v lines="$1" -v missed="$2" 'BEGIN { printf "%.1f", lines ? 100 * (lines - missed) / lines : 0 }'; }

report=build/coverage/report
# The tools that make the seeds are instrumented too: what they record is of no interest.
LLVM_PROFILE_FILE=$PWD/build/coverage/tools-%p.profraw build coverage fuzz_corpora "${targets[@]/#/fuzz_}"
rm -rf "$report" build/coverage/tools-*.profraw
mkdir -p "$report"

rows=() folder_rows=() unreached=()
for target in "${targets[@]}"; do
    program=build/coverage/bin/fuzz_$target
    inputs=(build/coverage/corpus/"$target")
    [[ -d build/fuzz/found/$target ]] && inputs+=(build/fuzz/found/"$target")
    say "Running fuzz_$target over ${inputs[*]}"
    # One profile for each process: libFuzzer may start others.
    LLVM_PROFILE_FILE=$PWD/$report/$target-%p.profraw "$program" -runs=0 -timeout=30 -rss_limit_mb=4096 \
        "${inputs[@]}" >"$report/$target.log" 2>&1 || echo "fuzz_$target stopped early: see $report/$target.log"
    llvm-profdata-14 merge -sparse "$report/$target"-*.profraw -o "$report/$target.profdata"
    rm -f "$report/$target"-*.profraw
    llvm-cov-14 report "$program" -instr-profile="$report/$target.profdata" >"$report/linked-$target.txt"
    whole=() parts=()
    # shellcheck disable=SC2086 # the list of folders and files, on one line
    for entry in ${meant_for[$target]}; do
        if [[ $entry == *:* ]]; then parts+=("$entry"); else whole+=("$entry"); fi
    done
    # The files of its folders that the program does not link, none of whose lines it can run.
    objects=()
    # shellcheck disable=SC2086 # the list of folders and files, on one line
    counted=$(printf '%s\n' "${whole[@]}" ${folders_of[$target]} | sort -u | tr '\n' ' ')
    while IFS= read -r object; do objects+=(-object "$object"); done < <(unlinked_objects "$report/linked-$target.txt" \
        "$counted")
    llvm-cov-14 report "$program" "${objects[@]}" -instr-profile="$report/$target.profdata" >"$report/all-$target.txt"
    echo "$((${#objects[@]} / 2)) files of its folders that fuzz_$target does not link, counted as unrun"
    read -r lines missed < <(lines_of_files "$report/all-$target.txt" "${whole[*]}" 2>&1 >"$report/$target.txt")
    for entry in "${parts[@]}"; do
        read -r part_lines part_missed < <(lines_of_functions "$program" "$report/$target.profdata" "${entry#*:}")
        printf '../../src/%s (the functions %s): %d lines, %d missed\n' "${entry%%:*}" "${entry#*:}" "$part_lines" \
            "$part_missed" >>"$report/$target.txt"
        lines=$((lines + part_lines)) missed=$((missed + part_missed))
    done
    read -r folder_lines folder_missed < <(lines_of_files "$report/all-$target.txt" "${folders_of[$target]}" 2>&1 \
        >"$report/folders-$target.txt")
    # shellcheck disable=SC2086
    # shellcheck disable=SC2086 # the list of names, on one line
    for part in ${must_reach[$target]:-}; do
        if [[ $(calls_of "$program" "$report/$target.profdata" "$part") != run ]]; then
            unreached+=("fuzz_$target never calls $part")
        fi
    done
    rows+=("$(printf '%-11s %5s%%  %6d of %6d lines   %s' "$target" "$(share "$lines" "$missed")" $((lines - missed)) \
        "$lines" "$(echo ${meant_for[$target]} | sed -E 's/:[^ ]+/ (in part)/g')")")
    folder_rows+=("$(printf '%-11s %5s%%  %6d of %6d lines   %s' "$target" "$(share "$folder_lines" "$folder_missed")" \
        $((folder_lines - folder_missed)) "$folder_lines" "${folders_of[$target]}")")
done

say "Lines covered of the files each target is meant for"
printf '%s\n' "${rows[@]}"
say "Lines covered of the whole folders each target is named for (build/coverage/report/folders-<target>.txt)"
printf '%s\n' "${folder_rows[@]}"
if ((${#unreached[@]})); then
    say "The game's calls that a target is for and never made"
    printf '%s\n' "${unreached[@]}"
    exit 1
fi
