#!/usr/bin/env python3
"""Fails on a call that a disk or a path can turn against the game.

In the C++ and Java files of the folders given (src/ and host/ when none are):
- a std::filesystem operation called without its std::error_code: the overload that throws when a path cannot be
  looked at (a folder without permission, a link loop, a name too long), which nothing in the game catches;
- a loop over a folder's entries, whose increment throws even when the iterator was made with an error code;
- a size read from a disk (st_size, file_size, a seek to the end) on a line that does not say, in a comment
  "size bound:" on it or on the line above, what holds the size to the largest that the file's format allows.

Each finding is one line: file, line, and what is wrong. The exit status is 1 when there is one.
"""

import pathlib
import os
import re
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from source_text import report, source_files, strip_comments_and_strings  # noqa: E402

# The operations of std::filesystem that throw on a path's state unless given a std::error_code.
THROWING = {
    "absolute", "canonical", "weakly_canonical", "relative", "proximate", "copy", "copy_file", "copy_symlink",
    "create_directory", "create_directories", "create_hard_link", "create_symlink", "create_directory_symlink",
    "current_path", "exists", "equivalent", "file_size", "hard_link_count", "last_write_time", "permissions",
    "read_symlink", "remove", "remove_all", "rename", "resize_file", "space", "status", "symlink_status",
    "temp_directory_path", "is_block_file", "is_character_file", "is_directory", "is_empty", "is_fifo", "is_other",
    "is_regular_file", "is_socket", "is_symlink", "directory_iterator", "recursive_directory_iterator",
}
# These also take a file_status, and then look at no disk.
STATUS_TESTS = {
    "exists", "is_block_file", "is_character_file", "is_directory", "is_fifo", "is_other", "is_regular_file",
    "is_socket", "is_symlink",
}
DISK_SIZE = re.compile(r"\bst_size\b|\bfile_size\s*\(|\bSEEK_END\b|\bios(?:_base)?::end\b")
SIZE_BOUND = "size bound:"
SOURCES = {".cpp", ".h", ".hpp", ".cc", ".inl", ".java"}
# The host's Java classes take a file's size, or the whole file, through these.
JAVA_DISK_SIZE = re.compile(r"\bFiles\.(?:readAllBytes|readAllLines|readString|size)\s*\(|\bnew\s+RandomAccessFile\b")


def arguments(code, start):
    """The top-level arguments of the call whose '(' is at start, and the index past its ')'."""
    depth = 0
    current = []
    found = []
    i = start
    while i < len(code):
        c = code[i]
        if c in "([{":
            depth += 1
            if depth > 1:
                current.append(c)
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                found.append("".join(current).strip())
                return [a for a in found if a], i + 1
            current.append(c)
        elif c == "," and depth == 1:
            found.append("".join(current).strip())
            current = []
        else:
            current.append(c)
        i += 1
    return found, i


def check_file(path, findings):
    text = path.read_text(encoding="utf-8", errors="replace")
    code = strip_comments_and_strings(text)
    lines = text.split("\n")
    if path.suffix == ".java":
        check_sizes(path, code, lines, JAVA_DISK_SIZE, findings)
        return
    line_of = lambda index: code.count("\n", 0, index) + 1

    # The names under which std::filesystem is reached in this file.
    aliases = {"std::filesystem"} | {m.group(1) for m in re.finditer(r"namespace\s+(\w+)\s*=\s*std::filesystem\s*;", code)}
    bare = re.search(r"using\s+namespace\s+std::filesystem\s*;", code) is not None
    error_codes = set(re.findall(r"\berror_code\s+(\w+)\s*[;{=(]", code))
    error_codes |= set(re.findall(r"\berror_code\s*&\s*(\w+)", code))
    statuses = set(re.findall(r"\bfile_status\s+(\w+)\s*[;{=(]", code))
    statuses |= set(re.findall(r"\bfile_status\s*&\s*(\w+)", code))

    qualifier = "(?:" + "|".join(re.escape(a) + r"\s*::\s*" for a in sorted(aliases)) + ")" + ("?" if bare else "")
    names = "|".join(sorted(THROWING, key=len, reverse=True))
    # A call, or an iterator declared with its arguments; never a member, nor a name that another scope qualifies.
    call = re.compile(r"(?<![\w.>:])" + qualifier + r"\b(" + names + r")\b\s*(?:\w+\s*)?(?=[({])")
    for m in call.finditer(code):
        if m.group(0).rstrip().endswith(m.group(1)) is False and m.group(1) not in (
                "directory_iterator", "recursive_directory_iterator"):
            continue  # a name and a variable: only iterators are declared so
        name = m.group(1)
        args, _ = arguments(code, m.end()) if code[m.end()] == "(" else arguments(code, m.end())
        if args and args[-1].split()[-1].lstrip("&*") in error_codes:
            continue
        if name in STATUS_TESTS and len(args) == 1 and (args[0] in statuses or re.search(r"\bstatus\s*\(", args[0])):
            continue
        if name in ("directory_iterator", "recursive_directory_iterator") and not args:
            continue  # the end of an iteration, which looks at nothing
        findings.append(f"{path}:{line_of(m.start())}: {name} without a std::error_code throws on a path's state")

    # A loop over a folder steps with the iterator's throwing increment, error code or not.
    for m in re.finditer(r"\bfor\s*\([^;)]*:\s*(?:[\w:]+::)?(recursive_directory_iterator|directory_iterator)\b", code):
        findings.append(f"{path}:{line_of(m.start())}: a loop over a {m.group(1)} steps by its throwing increment")

    check_sizes(path, code, lines, DISK_SIZE, findings)


def check_sizes(path, code, lines, sizes, findings):
    """Each line that takes a size from a disk says, on it or on the line above, what bounds it."""
    for number, line in enumerate(code.split("\n"), start=1):
        if not sizes.search(line):
            continue
        said = lines[number - 1] + (lines[number - 2] if number >= 2 else "")
        if SIZE_BOUND not in said:
            findings.append(f"{path}:{number}: a size read from a disk, with no '{SIZE_BOUND}' comment that bounds it")


def main(argv):
    roots = [pathlib.Path(a) for a in argv[1:]] or [pathlib.Path("src"), pathlib.Path("host")]
    findings = []
    for root in roots:
        for path in source_files(root, SOURCES):
            check_file(path, findings)
    return report(findings)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
