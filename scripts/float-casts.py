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
import json
import os
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TREE = ROOT / os.environ.get("SOLLERAND_CHECK_TREE", "build/asan")
JOBS = int(os.environ.get("SOLLERAND_CHECK_JOBS", "3"))
# The one place that converts.
ALLOWED = {"src/platform/Numbers.h"}
MARK = "in range:"
QUERY = 'set output diag\nmatch castExpr(hasCastKind("CK_FloatingToIntegral"), unless(isExpansionInSystemHeader()))\n'
BINDS = re.compile(r'^(.*?):(\d+):(\d+): note: "root" binds here')
FILES_A_RUN = 8


def sources():
    database = TREE / "compile_commands.json"
    if not database.exists():
        preset = TREE.name
        subprocess.run(["cmake", "--preset", preset, "--log-level=WARNING"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    entries = json.loads(database.read_text())
    files = {pathlib.Path(e["file"]).resolve() for e in entries}
    src = (ROOT / "src").resolve()
    return sorted(f for f in files if src in f.parents and f.suffix == ".cpp")


def project_path(reported):
    """The file under src/ that a reported path names: the build tree keeps copies of the headers under
    include/<library>/."""
    path = pathlib.Path(reported).resolve()
    try:
        relative = path.relative_to(ROOT)
    except ValueError:
        return None
    parts = relative.parts
    if parts[0] == "build" and "include" in parts:
        at = parts.index("include")
        return pathlib.Path("src", *parts[at + 2:])
    return relative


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
    batches = [files[i:i + FILES_A_RUN] for i in range(0, len(files), FILES_A_RUN)]
    reported = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        for found in pool.map(query, batches):
            reported |= found
    findings = set()
    for path, line in reported:
        relative = project_path(path)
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
