#!/usr/bin/env bash
# Compiles every source of src/ with the 32-bit ARM cross compiler, syntax only, so that what a phone builds still
# compiles there and the layout assertions hold on 32 bits.
#   scripts/cross-check.sh [PRESET [JOBS]]
# The flags of each file come from build/PRESET/compile_commands.json (release by default), which is configured when
# it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

preset=${1:-release}
jobs=${2:-$(nproc)}
compiler=arm-linux-gnueabihf-g++
commands=build/$preset/compile_commands.json
command -v $compiler >/dev/null || { echo "$compiler is missing (packages.txt names it)" >&2; exit 1; }
[[ -f $commands ]] || cmake --preset "$preset" --log-level=WARNING >/dev/null

# The third-party libraries have no headers for the cross target here. Their headers don't depend on the architecture,
# so the host's are taken, after the cross compiler's own, and the few that the host keeps in its multiarch folder
# come from a folder of their own.
host_view=build/cross-arm/include
mkdir -p $host_view
ln -sf "/usr/include/$(gcc -print-multiarch)/jconfig.h" $host_view/jconfig.h
# Lua's names the folder of its modules after the target.
printf '#pragma once\n#define DEB_HOST_MULTIARCH "arm-linux-gnueabihf"\n' >$host_view/lua5.1-deb-multiarch.h
host_flags=(-idirafter "$PWD/$host_view" -idirafter /usr/include)

# One line per source of src/: the file, then its include paths and definitions.
sources=$(awk -v root="$PWD/src/" '
    /"command":/ { command = $0 }
    /"file":/ {
        file = $0
        sub(/.*"file": "/, "", file)
        sub(/".*/, "", file)
        if (index(file, root) != 1) next
        n = split(command, word, " ")
        flags = ""
        for (i = 1; i <= n; i++) {
            if (word[i] ~ /^-[ID]/) flags = flags " " word[i]
            else if (word[i] == "-isystem") flags = flags " -isystem " word[++i]
        }
        gsub(/"/, "", flags)
        print file flags
    }' "$commands")
[[ -n $sources ]] || { echo "$commands names no source of src/" >&2; exit 1; }

say "Compiling $(wc -l <<<"$sources") sources of src/ for 32-bit ARM, syntax only"
export compiler
export host_flags_text="${host_flags[*]}"
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 sh -c '$compiler -std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-missing-field-initializers \
    -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds -Wno-psabi $host_flags_text "$0" "$@" \
    || { echo "failed: $0" >&2; exit 1; }' <<<"$sources"
say "Every source compiles for 32-bit ARM"
