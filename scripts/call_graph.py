"""The calls between the functions of src/, across all its files: the compiler's own call graph of each source file,
as the compilation database compiles it, joined into one by the functions' qualified names.

A function is known by its qualified name, without its parameters: overloads are one function, so a cycle may be found
that no overload makes alone, never the other way round. What an unnamed namespace holds belongs to its file alone,
and is named with the file. As in the check of one file, a call of a virtual function counts as a call of the
function it names."""

import re
import shlex
import subprocess

HEADER = re.compile(r"^\s*Function: (.*?) calls: ?(.*)$")
ERROR = re.compile(r"^\S+:\d+:\d+: (fatal )?error:", re.MULTILINE)
# A lambda is named by where it stands, which moves as the file is edited.
LAMBDA = re.compile(r"\(lambda at [^)]*\)")
# The names that an operator's symbols make, which are no brackets; the longest first.
OPERATOR_SYMBOLS = sorted(["()", "[]", "->*", "->", "<=>", "<<=", ">>=", "<<", ">>", "<=", ">=", "==", "!=", "&&",
                           "||", "++", "--", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<", ">", "=", "+", "-",
                           "*", "/", "%", "&", "|", "^", "!", "~", ","], key=len, reverse=True)
OPERATOR_WORDS = ("new[]", "delete[]", "new", "delete", "co_await", '""')
ANONYMOUS = "(anonymous namespace)"
# The libraries' functions, left out: a template's instances share one name, so that joined by name they would link
# every caller of one to every callee of another. A library calls back into the project only through what it is
# handed, which the call graph does not follow in one file either.
LIBRARIES = ("std::", "__gnu_cxx::", "boost::", "__", "operator new", "operator delete")


def names(text):
    """The names in a list that the call graph's dump separates by spaces, where a name may hold spaces inside its
    brackets and an operator's name holds brackets of its own."""
    found, current, depth, at = [], [], 0, 0
    while at < len(text):
        if text.startswith("operator", at) and (at == 0 or not (text[at - 1].isalnum() or text[at - 1] == "_")):
            current.append("operator")
            at += len("operator")
            rest = text[at:]
            symbol = next((s for s in OPERATOR_SYMBOLS if rest.startswith(s)), None)
            if symbol is not None:
                current.append(symbol)
                at += len(symbol)
                continue
            word = next((w for w in OPERATOR_WORDS if rest.startswith(" " + w)), None)
            if word is not None:
                current.append(" " + word)
                at += 1 + len(word)
                continue
            # A conversion: the type that follows is part of the name, up to the next space outside brackets.
            if rest.startswith(" "):
                current.append(" ")
                at += 1
            continue
        c = text[at]
        if c in "(<":
            depth += 1
        elif c in ")>":
            depth = max(depth - 1, 0)
        if c == " " and depth == 0:
            if current:
                found.append("".join(current))
            current = []
        else:
            current.append(c)
        at += 1
    if current:
        found.append("".join(current))
    return found


def graph_of_dump(dump, unit):
    """The calls that one file's dump lists, as {caller: {callee}}, with its unnamed namespaces named by `unit`."""
    calls = {}
    own = f"(anonymous namespace in {unit})"
    for line in dump.splitlines():
        match = HEADER.match(line)
        if not match or match.group(1) == "< root >":
            continue
        if match.group(1).startswith(LIBRARIES):
            continue
        caller = match.group(1).replace(ANONYMOUS, own)
        callees = {name.replace(ANONYMOUS, own) for name in names(match.group(2)) if not name.startswith(LIBRARIES)}
        calls.setdefault(caller, set()).update(callees)
    return calls


def dump_command(entry):
    """The compile command of a database entry, made to print the call graph of its file and build nothing."""
    arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept, skip = [], False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if argument in ("-c", "-MD", "-MMD") or argument.startswith("-fsanitize") or argument.startswith("-W"):
            continue
        kept.append(argument)
    return kept + ["-fsyntax-only", "-w", "-Xclang", "-analyze", "-Xclang", "-analyzer-checker=debug.DumpCallGraph"]


def graph_of_unit(entry, relative):
    """The call graph of one source file of the database, named by its path under the project."""
    run = subprocess.run(dump_command(entry), cwd=entry["directory"], capture_output=True, text=True)
    errors = ERROR.search(run.stderr)
    if run.returncode != 0 or errors:
        at = errors.start() if errors else max(len(run.stderr) - 2000, 0)
        raise RuntimeError(f"the call graph of {relative} could not be made:\n{run.stderr[at:at + 2000]}")
    return graph_of_dump(LAMBDA.sub("(lambda)", run.stdout + run.stderr), relative)


def strongly_connected(calls):
    """The groups of functions that can each reach every other of their group, and those that call themselves, each
    as a set; an explicit stack, so that a deep graph needs no deep recursion here."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in calls:
        if start in index:
            continue
        work = [(start, iter(calls.get(start, ())))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(calls.get(successor, ()))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.add(member)
                    if member == node:
                        break
                if len(group) > 1 or node in calls.get(node, ()):
                    groups.append(group)
    return groups

