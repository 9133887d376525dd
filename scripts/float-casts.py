#!/usr/bin/env python3
"""Fails on a floating-point number converted to an integer anywhere but in `platform::toInt`.

A conversion of a float or a double to an integer type whose value the type cannot hold (a number from a file or a
script that is huge, infinite or not a number) is undefined, and differs between a phone's processor and a desktop's;
`platform::toInt` saturates and gives 0 for NaN, the same everywhere. The compiler's own view of the code finds every
such conversion, written or implicit, in each source file under src/ and in the project's headers it includes, through
clang-query over the compilation database of the clang build (build/asan, configured when it is missing; another with
SOLLERAND_CHECK_TREE). A conversion may stay where a comment "in range:" on its line or on the line above says what
holds the value within the type.

Each finding is one line: file, line, and the conversion's text. The exit status is 1 when there is one.
SOLLERAND_CHECK_JOBS sets how many clang-query processes run at once (3 by default).
"""

import concurrent.futures
import pathlib
import re
import subprocess
import sys

from source_tree import JOBS, ROOT, TREE, batches, project_path, sources

# The one place that converts.
ALLOWED = {"src/platform/Numbers.h"}
MARK = "in range:"
QUERY = 'set output diag\nmatch castExpr(hasCastKind("CK_FloatingToIntegral"), unless(isExpansionInSystemHeader()))\n'
BINDS = re.compile(r'^(.*?):(\d+):(\d+): note: "root" binds here')


def query(files):
    run = subprocess.run(["clang-query", "-p", str(TREE), "-f", "/dev/stdin",
                          "--extra-arg=-Wno-unknown-warning-option", *map(str, files)],
                         input=QUERY, capture_output=True, text=True)
    found = set()
    for line in run.stdout.splitlines():
        match = BINDS.match(line)
        if match:
            found.add((match.group(1), int(match.group(2))))
    # A file that does not compile would hide what it holds.
    if run.returncode != 0 or "error:" in run.stderr:
        sys.exit(f"clang-query could not read {' '.join(map(str, files))}:\n{run.stderr[-2000:]}")
    return found


def main():
    files = sources()
    reported = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        for found in pool.map(query, batches(files)):
            reported |= found
    findings = set()
    for path, line in reported:
        relative = project_path(pathlib.Path(path).resolve())
        if relative is None or str(relative) in ALLOWED:
            continue
        lines = (ROOT / relative).read_text().split("\n")
        here = lines[line - 1] if line <= len(lines) else ""
        above = lines[line - 2] if line >= 2 else ""
        if MARK in here or MARK in above:
            continue
        findings.add(f"{relative}:{line}: a float converted to an integer outside platform::toInt: {here.strip()}")
    for finding in sorted(findings):
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
