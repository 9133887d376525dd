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



# --- Calls through what a library is handed ------------------------------------------------------------------------
#
# The compiler's call graph ends where a call leaves for a library: a lambda handed to a std::function, an algorithm
# or a callback, a virtual function called through its interface, a C function that Lua calls back. Those calls are
# added here, as far as they can be known from the names and the sources, and always more than fewer: a cycle that
# they make up is reported, to be bounded or to be listed with what bounds it.

# The parts of a lambda's name after the function that makes it.
LAMBDA_MEMBER = "::(anonymous class)::"
# The Lua calls that run a script's code, and so any C function that the project handed to Lua.
LUA_ENTRIES = ("lua_call", "lua_pcall", "lua_cpcall", "lua_resume")
# A row of a table of C functions handed to Lua: {"name", function}.
LUA_ROW = re.compile(r'\{\s*"\w+"\s*,\s*&?([A-Za-z_][\w:]*)\s*\}')
LUA_PUSHED = re.compile(r"\blua_push(?:c|cclosure)function\s*\(\s*\w+\s*,\s*&?([A-Za-z_][\w:]*)")
LUA_TABLE = re.compile(r"luaL_Reg\b[^;{]*(?:=\s*)?\{")


def lambda_maker(name):
    """The function in which the lambda whose member `name` is stands, or None for no lambda's member."""
    at = name.rfind(LAMBDA_MEMBER)
    if at < 0:
        return None
    maker = name[:at]
    # The maker's parameters, when the name gives them.
    if maker.endswith(")"):
        depth = 0
        for index in range(len(maker) - 1, -1, -1):
            depth += {")": 1, "(": -1}.get(maker[index], 0)
            if depth == 0:
                return maker[:index]
    return maker


def lambda_calls(calls):
    """A lambda runs while the function that makes it runs: it is handed to what may call it then."""
    added = {}
    for name in set(calls) | set().union(*calls.values()) if calls else set():
        maker = lambda_maker(name)
        if maker is not None:
            added.setdefault(maker, set()).add(name)
    return added


def lua_rows(text):
    """The names of the C functions that a source text hands to Lua."""
    handed = set(LUA_PUSHED.findall(text))
    for table in LUA_TABLE.finditer(text):
        at = table.end() - 1
        handed.update(LUA_ROW.findall(text, at + 1, closing(text, at)))
    return handed


def lua_calls(calls, texts):
    """Each Lua call that runs a script's code may call each C function handed to Lua. `texts` gives each source
    file's text by its path under the project; a function handed is matched to the functions of the graph by its
    name's last parts."""
    handed = set()
    for text in texts.values():
        handed |= lua_rows(text)
    functions = set(calls) | (set().union(*calls.values()) if calls else set())
    targets = set()
    for name in handed:
        tail = name.split("::")
        targets |= {f for f in functions if f.split("::")[-len(tail):] == tail and LAMBDA_MEMBER not in f}
    return {entry: targets for entry in LUA_ENTRIES if entry in functions}


CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?:\s*([^;{]*)\{")
NAMESPACE = re.compile(r"\bnamespace\s+([A-Za-z_][\w:]*)\s*\{")
OVERRIDE = re.compile(r"(~?[A-Za-z_]\w*)\s*\((?:[^;{}()]|\([^()]*\))*\)[^;{}()]*?\b(?:override|final)\b")


def closing(text, opening):
    """Where the brace that opens at `opening` closes; the text's end when it does not."""
    depth = 0
    for index in range(opening, len(text)):
        depth += {"{": 1, "}": -1}.get(text[index], 0)
        if depth == 0:
            return index
    return len(text)


def class_hierarchy(texts):
    """Each class of the sources that names bases: (its qualified name, the bases as written, the functions that it
    overrides), from the text. Namespaces are those that the file opens; a class inside a class is named without the
    outer one, which matching by the name's last parts makes up for."""
    classes = []
    for text in texts.values():
        opened = [(m.start(), closing(text, m.end() - 1), m.group(1)) for m in NAMESPACE.finditer(text)]
        for head in CLASS_HEAD.finditer(text):
            name, bases = head.group(1), head.group(2)
            start = head.end() - 1
            end = closing(text, start)
            # Only the class's own level: the bodies of its inline functions are left out.
            body, depth = [], 0
            for index in range(start + 1, end):
                c = text[index]
                if c == "{":
                    depth += 1
                elif c == "}":
                    depth -= 1
                elif depth == 0:
                    body.append(c)
            overrides = set(OVERRIDE.findall("".join(body)))
            namespace = "::".join(ns for at, close, ns in opened if at < head.start() < close)
            written = [b.strip().split()[-1] for b in re.sub(r"<[^<>]*>", "", bases).split(",") if b.strip()]
            classes.append(("::".join(filter(None, [namespace, name])), written, overrides))
    return classes


# A function named with its class on an indented line: a call of that class's own function, as an override calls the
# function it overrides. Definitions of members outside their classes stand unindented.
QUALIFIED_CALL = re.compile(r"^[ \t]+[^\n]*?\b([A-Za-z_]\w*)::(~?[A-Za-z_]\w*)\s*\(", re.MULTILINE)
# The mark of a call through a virtual function, which runs the function or any of its overrides.
VIRTUALLY = " (virtually)"


def hierarchy(calls, texts):
    """Each class of the graph with the classes it derives from, directly or not, and the functions that it
    overrides: ({class: {ancestor}}, {class: {member}}), the classes known by the functions of the graph."""
    functions = set(calls) | (set().union(*calls.values()) if calls else set())
    by_class = {}
    for function in functions:
        owner, _, member = function.rpartition("::")
        if owner and LAMBDA_MEMBER not in function:
            by_class.setdefault(owner, set()).add(member)

    def known(written):
        tail = written.split("::")
        return {c for c in by_class if c.split("::")[-len(tail):] == tail}

    bases_of, overrides_of = {}, {}
    for name, written, overrides in class_hierarchy(texts):
        for own in known(name):
            bases_of.setdefault(own, set()).update(*(known(b) for b in written))
            overrides_of.setdefault(own, set()).update(overrides)
    ancestors_of = {}
    for derived in bases_of:
        ancestors, work = set(), list(bases_of.get(derived, ()))
        while work:
            base = work.pop()
            if base in ancestors or base == derived:
                continue
            ancestors.add(base)
            work.extend(bases_of.get(base, ()))
        ancestors_of[derived] = ancestors
    return by_class, ancestors_of, overrides_of


def override_calls(calls, texts):
    """A call of a virtual function may run each function that overrides it, in any class of the sources that derives
    from the function's class: {virtual function: {overriding function}}, for every class hierarchy that the sources
    write (the game's ports, the engine's nodes, elements, files and receivers of events, the movie's objects)."""
    by_class, ancestors_of, overrides_of = hierarchy(calls, texts)
    added = {}
    for derived, overrides in overrides_of.items():
        for member in overrides & by_class.get(derived, set()):
            for base in ancestors_of.get(derived, ()):
                if member in by_class.get(base, ()):
                    added.setdefault(f"{base}::{member}", set()).add(f"{derived}::{member}")
    return added


def with_virtual_calls(calls, texts):
    """The graph in which a call of a virtual function goes to its node called virtually, which calls the function and
    every override of it; an override that calls the function it overrides by its class's name calls that function
    alone. Without the second, every override that calls its base would be a cycle through the base's node."""
    dispatch = override_calls(calls, texts)
    _, ancestors_of, _ = hierarchy(calls, texts)
    qualified = {match for text in texts.values() for match in QUALIFIED_CALL.findall(text)}
    joined = {}
    for caller, callees in calls.items():
        owner, _, member = caller.rpartition("::")
        kept = set()
        for callee in callees:
            if callee not in dispatch:
                kept.add(callee)
                continue
            base, _, called = callee.rpartition("::")
            own_base = called == member and base in ancestors_of.get(owner, ()) and \
                (base.split("::")[-1], called) in qualified
            kept.add(callee if own_base else callee + VIRTUALLY)
        joined[caller] = kept
    for virtual, overrides in dispatch.items():
        joined.setdefault(virtual + VIRTUALLY, set()).update({virtual} | overrides)
    return joined


def lambdas_called_by_their_makers(calls):
    """The graph with each call of a lambda by a function other than the one that makes it left out: such a caller is
    a template that takes the lambda (a walk over a tree with a visitor, say), whose instances share one name, so that
    joined by name every caller of the template would call every lambda handed to it. The lambda's maker calls it
    instead (lambda_calls), which holds as long as the lambda runs while its maker runs."""
    kept = {}
    for caller, callees in calls.items():
        kept[caller] = {callee for callee in callees
                        if (maker := lambda_maker(callee)) is None or caller == maker or caller.startswith(maker + "::")}
    return kept


def with_handed_calls(calls, texts, kinds=("lambdas", "lua", "overrides")):
    """The call graph with the calls through what libraries are handed added."""
    joined = {caller: set(callees) for caller, callees in
              (lambdas_called_by_their_makers(calls) if "lambdas" in kinds else calls).items()}
    makers = {"lambdas": lambda: lambda_calls(calls), "lua": lambda: lua_calls(calls, texts)}
    for kind in kinds:
        if kind in makers:
            for caller, callees in makers[kind]().items():
                joined.setdefault(caller, set()).update(callees)
    return with_virtual_calls(joined, texts) if "overrides" in kinds else joined
