#!/usr/bin/env bash
# The check that CI runs over the game and the host (scripts/disk-calls.py) passes on them, and fails on each kind of
# call it is there to keep out: the start-up's throwing look at the option file put back, a loop over a folder, and a
# size taken from a disk that nothing bounds, in C++ and in the host's Java.
set -euo pipefail
root=$1
check=$root/scripts/disk-calls.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$check" "$root/src" "$root/host" || { echo "the game or the host holds a call that the check refuses"; exit 1; }
echo "src/ and host/: no call throws on a path's state, and every size from a disk is bounded"

sed 's/std::filesystem::exists(std::filesystem::status(GameOption::filePath(), unseen))/std::filesystem::exists(GameOption::filePath())/' \
    "$root/src/game/flow/StartUp.cpp" >"$work/StartUp.cpp"
cmp -s "$work/StartUp.cpp" "$root/src/game/flow/StartUp.cpp" && { echo "the start-up's look at the option file moved"; exit 1; }
cat >"$work/Others.cpp" <<'CPP'
#include <cstdio>
#include <filesystem>
namespace fs = std::filesystem;
void walk(const fs::path& folder, std::error_code& error) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) (void)entry;
}
long measure(std::FILE* file) {
    std::fseek(file, 0, SEEK_END);
    return std::ftell(file);
}
CPP
cat >"$work/Reader.java" <<'JAVA'
final class Reader {
    static byte[] whole(java.nio.file.Path path) throws java.io.IOException {
        return java.nio.file.Files.readAllBytes(path);
    }
}
JAVA
status=0
python3 "$check" "$work" >"$work/found" || status=$?
expected="$work/Reader.java:3: a size read from a disk, with no 'size bound:' comment that bounds it
$work/Others.cpp:5: a loop over a directory_iterator steps by its throwing increment
$work/Others.cpp:8: a size read from a disk, with no 'size bound:' comment that bounds it
$work/StartUp.cpp:$(grep -n 'std::filesystem::exists(GameOption::filePath())' "$work/StartUp.cpp" | cut -d: -f1): exists without a std::error_code throws on a path's state"
if ((status != 1)) || [[ $(sort "$work/found") != "$(sort <<<"$expected")" ]]; then
    echo "the check ended with $status and found:"
    cat "$work/found"
    echo "in place of:"
    echo "$expected"
    exit 1
fi
echo "the check fails on the throwing call put back, the loop over a folder and the unbounded sizes:"
cat "$work/found"
