#!/usr/bin/env python3
"""Fails on a call into Lua that can raise an error where nothing would catch it.

A Lua error raised outside a protected call ends the process (Lua calls its panic function, then exit). In the C++
files of the folders given (src/ when none are), each call of a function of the list below, which can raise (it may
take memory, run a metamethod or a finalizer, or fails on a bad argument), must stand:
- in a file of a script library, all of whose functions are library rows or helpers of the rows, and so run called by
  Lua (LIBRARY_FILES);
- inside the parentheses of a call of `protectedCall`, the host's way of running its own work on a state in
  protected mode;
- in a function of the file outside any class that takes a lua_State first and is only called from such places, or
  is a C function (`int name(lua_State* L)`) that is only handed to Lua, never called;
- or on a line that says, in a comment "lua: cannot raise" on it or on the line above, why this use cannot.

Each finding is one line: file, line, and the call. The exit status is 1 when there is one.
"""

import pathlib
import os
import re
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from source_text import report, source_files, strip_comments_and_strings  # noqa: E402

# The calls of Lua 5.1's API and auxiliary library that can raise: those its manual marks as taking memory, as
# running metamethods or finalizers, or as raising on purpose, and these that the implementation lets raise too:
# luaL_unref (the registry's list of free references may grow), lua_objlen (a number's length is taken on its text),
# lua_yield (across a C call), lua_resume (its refusal of a thread that is not suspended is a message made outside
# any protection). luaL_loadbuffer, luaL_loadstring, lua_load and luaL_dostring are not here: loading
# is protected inside Lua, which returns a status.
RAISING = {
    "lua_call", "lua_checkstack", "lua_concat", "lua_createtable", "lua_dump", "lua_equal", "lua_error", "lua_gc",
    "lua_getfield", "lua_getglobal", "lua_getinfo", "lua_gettable", "lua_lessthan", "lua_newtable", "lua_newthread",
    "lua_newuserdata", "lua_next", "lua_objlen", "lua_pushcclosure", "lua_pushcfunction", "lua_pushfstring",
    "lua_pushliteral", "lua_pushlstring", "lua_pushstring", "lua_pushvfstring", "lua_rawset", "lua_rawseti",
    "lua_register", "lua_resume", "lua_setfield", "lua_setglobal", "lua_settable", "lua_tolstring", "lua_tostring",
    "lua_yield", "luaL_addchar", "luaL_addlstring", "luaL_addstring", "luaL_addvalue", "luaL_argcheck",
    "luaL_argerror", "luaL_callmeta", "luaL_checkany", "luaL_checkint", "luaL_checkinteger", "luaL_checklong",
    "luaL_checklstring", "luaL_checknumber", "luaL_checkoption", "luaL_checkstack", "luaL_checkstring",
    "luaL_checktype", "luaL_checkudata", "luaL_dofile", "luaL_error", "luaL_findtable", "luaL_getmetafield",
    "luaL_gsub", "luaL_loadfile", "luaL_newmetatable", "luaL_openlib", "luaL_openlibs", "luaL_optint",
    "luaL_optinteger", "luaL_optlong", "luaL_optlstring", "luaL_optnumber", "luaL_optstring", "luaL_prepbuffer",
    "luaL_pushresult", "luaL_ref", "luaL_register", "luaL_typerror", "luaL_unref", "luaL_where",
}
# Called directly (not handed to lua_call), a library's opener raises as any other allocation does.
OPENER = r"luaopen_\w+"

# The files of the script libraries, below the folder that holds src/: their functions are rows of a library, or
# helpers that rows call, so Lua's call of the row protects them. A file of the list that is missing is a finding.
LIBRARY_FILES = [
    "src/game/script/Glue*.cpp",
    "src/game/script/Waiting.cpp",
    "src/game/data/LuaArguments.cpp",
    "src/game/flow/GlueTutorial.cpp",
    "src/game/battle/glue/*.cpp",
]
CANNOT_RAISE = "lua: cannot raise"
SOURCES = {".cpp", ".h", ".hpp", ".cc", ".inl"}


def matching(code, start):
    """The index of the bracket that closes the one at start, or the end of the code."""
    opening, closing = code[start], {"(": ")", "{": "}", "[": "]"}[code[start]]
    depth = 0
    for i in range(start, len(code)):
        if code[i] == opening:
            depth += 1
        elif code[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return len(code)


def protected_spans(code):
    """The spans of code that run called by Lua or under a protected call: the arguments of each call of
    protectedCall, and the bodies of the file's functions that take a lua_State first and that are only reached from
    there, or only handed to Lua as C functions."""
    spans = []
    for m in re.finditer(r"(?<![\w:.>])protectedCall\s*\(", code):
        spans.append((m.end() - 1, matching(code, m.end() - 1)))
    # Functions outside any class that take a state first: name, where the definition starts, its body, and whether
    # it is a C function (int name(lua_State* L)).
    helpers = []
    definition = re.compile(
        r"(?<![\w:])(\w+)[\s*&]+(\w+)\s*\((\s*lua_State\s*\*\s*\w*\s*(?:,[^;{}()]*)?)\)\s*(?:const\s*)?\{")
    for m in definition.finditer(code):
        if m.group(1) in ("return", "else", "new", "delete"):
            continue
        c_function = m.group(1) == "int" and "," not in m.group(3)
        helpers.append((m.group(2), m.start(), (m.end() - 1, matching(code, m.end() - 1)), c_function))
    inside = lambda index, among: any(start < index < end for start, end in among)
    settled = set()
    changed = True
    while changed:
        changed = False
        for name, start, body, c_function in helpers:
            if name in settled:
                continue
            uses = [u for u in re.finditer(r"(?<![\w:.>])" + re.escape(name) + r"\b", code)
                    if not start <= u.start() <= body[0]]
            if not uses:
                continue
            reached = True
            for use in uses:
                called = re.match(r"\s*\(", code[use.end():]) is not None
                if called and not inside(use.start(), spans):
                    reached = False
                elif not called and not c_function:
                    reached = False
            if reached:
                settled.add(name)
                spans.append(body)
                changed = True
    return spans


def check_file(path, findings):
    text = path.read_text(encoding="utf-8", errors="replace")
    code = strip_comments_and_strings(text)
    lines = text.split("\n")
    spans = protected_spans(code)
    names = "|".join(sorted(RAISING, key=len, reverse=True)) + "|" + OPENER
    for m in re.finditer(r"(?<![\w:.>])(" + names + r")\s*\(", code):
        if any(start < m.start() < end for start, end in spans):
            continue
        number = code.count("\n", 0, m.start()) + 1
        said = lines[number - 1] + (lines[number - 2] if number >= 2 else "")
        if CANNOT_RAISE in said:
            continue
        findings.append(f"{path}:{number}: {m.group(1)} can raise a Lua error here, outside a protected call")


def main(argv):
    roots = [pathlib.Path(a) for a in argv[1:]] or [pathlib.Path("src")]
    findings = []
    for root in roots:
        base = root.resolve().parent
        libraries = set()
        for pattern in LIBRARY_FILES:
            matched = {p.resolve() for p in base.glob(pattern)}
            if root.name == "src" and not matched:
                findings.append(f"{base / pattern}: listed as a script library's file, and not there")
            libraries |= matched
        for path in source_files(root, SOURCES):
            if path.resolve() not in libraries:
                check_file(path, findings)
    return report(findings)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
