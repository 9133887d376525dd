#!/usr/bin/env python3
"""Fails on a function of src/ that can call itself, directly or through others, unless its bound is written down.

A walk that recurses once for each level of nesting in a file, a movie, a scene or a script's values lets the data
choose how deep the stack goes, and a deep enough input ends the process, on a phone's small stack sooner than on a
desktop's. Each such walk either keeps an explicit stack or checks a depth bound that fails with a line; a recursion
that stays is listed in scripts/recursion-bounds.txt with what bounds it.

The compiler's own call graph finds them: clang-tidy's check for recursion (misc-no-recursion) over each source file
under src/ and the project's headers it includes, through the compilation database of the clang build (build/asan,
configured when it is missing; another with SOLLERAND_CHECK_TREE), sees the calls within one file; a call of a virtual
function counts as a call of the function it names. Then the call graphs of every file of the database are joined
(scripts/call_graph.py), and a cycle that no one file holds whole, a recursion across files, is found there. The
joined graph also follows the calls that leave for a library and come back: a lambda runs while the function that makes
it runs (handed to a std::function, an algorithm or a callback), a virtual call may reach every override of the function
it names in every class hierarchy of the sources (the game's ports, the engine's nodes, elements, files and receivers
of events, the movie's objects), and a Lua call that runs a script's code may reach every C function that the sources
hand to Lua. A cycle through them is a recursion across files too, even within one file. A call through a virtual
function is its own node, "<function> (virtually)", which calls the function and each override; an override that
calls the function it overrides by its class's name calls that one alone.

The list holds groups: lines "<file> <function>", one for each function of the group, then indented lines that say
what bounds them. A recursion across files is a group of lines "* <qualified function>", one for each function of the
cycle. A group of lines "- <qualified function>" names functions at which a bound holds for every cycle through them
(a count of nested runs, say): the joined graph is cut there, and what cycles are left are checked as above. Each function found in one file is one line: file, line and name; each cycle across files is its functions.
The exit status is 1 when one is not listed, or a listed one is no longer found (so that the list stays true), or a
group says nothing.
SOLLERAND_CHECK_JOBS sets how many clang-tidy processes run at once (3 by default).
"""

import concurrent.futures
import json
import pathlib
import re
import subprocess
import sys

from call_graph import VIRTUALLY, graph_of_unit, strongly_connected, with_handed_calls
from source_tree import JOBS, ROOT, TREE, batches, project_path, sources

BOUNDS = ROOT / "scripts" / "recursion-bounds.txt"
# The mark of a function of a recursion across files in the list.
ACROSS = "*"
# The mark of a function at which a bound holds for every cycle through it: the joined graph is cut there.
CUT = "-"

FOUND = re.compile(r"^(.*?):(\d+):\d+: warning: function '(.*)' is within a recursive call chain")
# A lambda is named by where it stands, which moves as the file is edited.
LAMBDA = re.compile(r"\(lambda at [^)]*\)")


def query(files):
    run = subprocess.run(["clang-tidy", "-p", str(TREE), "--quiet", "-checks=-*,misc-no-recursion",
                          "--extra-arg=-Wno-unknown-warning-option", *map(str, files)],
                         capture_output=True, text=True)
    found = set()
    for line in run.stdout.splitlines():
        match = FOUND.match(line)
        if match:
            relative = project_path(match.group(1))
            if relative is not None and relative.parts[0] == "src":
                found.add((str(relative), int(match.group(2)), LAMBDA.sub("(lambda)", match.group(3))))
    # A file that does not compile would hide what it holds.
    if "error:" in run.stderr or (run.returncode != 0 and not found):
        sys.exit(f"clang-tidy could not read {' '.join(map(str, files))}:\n{run.stderr[-2000:]}")
    return found


def listed():
    """The listed functions, each as (file, name), and the groups that say nothing of their bound."""
    functions, silent = set(), []
    group, reason = [], False
    for line in BOUNDS.read_text().splitlines() + [""]:
        if line.startswith("#"):
            continue
        if line.startswith(" ") and line.strip():
            reason = True
            continue
        if line.strip() and not reason:
            group.append(line)
        else:
            if group and not reason:
                silent.append(group[0])
            group, reason = ([line] if line.strip() else []), False
        if line.strip():
            path, _, name = line.partition(" ")
            functions.add((path, name))
    return functions, silent


def across_files(files, cuts):
    """The cycles of calls that pass through more than one file of src/, or through what a library is handed, and
    through none of the functions of `cuts`: each a set of qualified names. Also the cuts that name no function."""
    entries = {pathlib.Path(e["directory"], e["file"]).resolve(): e
               for e in json.loads((TREE / "compile_commands.json").read_text())}
    joined, within = {}, set()

    def unit(path):
        return graph_of_unit(entries[path], str(project_path(str(path))))

    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        for calls in pool.map(unit, files):
            for caller, callees in calls.items():
                joined.setdefault(caller, set()).update(callees)
            # What one file holds whole, the check of that file already sees.
            within.update(frozenset(group) for group in strongly_connected(calls))
    texts = {str(path.relative_to(ROOT)): path.read_text(errors="replace")
             for path in sorted((ROOT / "src").rglob("*")) if path.suffix in (".cpp", ".h")}
    handed = with_handed_calls(joined, texts)
    functions = set(handed).union(*handed.values())
    # A bound that holds at a function holds for the calls through it as a virtual function too.
    cut = cuts | {name + VIRTUALLY for name in cuts}
    kept = {caller: callees - cut for caller, callees in handed.items() if caller not in cut}
    # A function that calls itself through its virtual node (an overload calling another through the class's
    # interface) is the recursion that its file's check already sees.
    return [group for group in strongly_connected(kept)
            if frozenset(name.removesuffix(VIRTUALLY) for name in group) not in within], cuts - functions


def main():
    files = sources()
    found = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        for result in pool.map(query, batches(files)):
            found |= result
    listing, silent = listed()
    known = {(path, name) for path, name in listing if path not in (ACROSS, CUT)}
    known_across = {name for path, name in listing if path == ACROSS}
    cuts = {name for path, name in listing if path == CUT}
    status = 0
    cycles, stale_cuts = across_files(files, cuts)
    for name in sorted(stale_cuts):
        print(f"{CUT} {name}: listed as a bound, but no function of that name calls or is called")
        status = 1
    for cycle in sorted(cycles, key=min):
        unlisted = sorted(cycle - known_across)
        if unlisted:
            print(f"a recursion across files whose bound is not listed, through {len(cycle)} functions:")
            print("".join(f"    {ACROSS} {name}\n" for name in sorted(cycle)), end="")
            status = 1
    for name in sorted(known_across - set().union(*cycles)):
        print(f"{ACROSS} {name}: listed, but no longer in a recursion across files")
        status = 1
    for path, line, name in sorted(found):
        if (path, name) not in known:
            print(f"{path}:{line}: a recursion whose bound is not listed: {name}")
            status = 1
    present = {(path, name) for path, _, name in found}
    for path, name in sorted(known - present):
        print(f"{path}: listed, but no longer a recursion: {name}")
        status = 1
    for first in silent:
        print(f"{first}: listed without a word of what bounds it")
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
