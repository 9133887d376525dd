#pragma once

#include <string>
#include <utility>
#include <vector>

/// Each seed with its name.
using Seeds = std::vector<std::pair<std::string, std::string>>;

/// Name maps laid out by hand, scrambled with the game's parameter: the game's own names (with folders, backslashes,
/// capitals and a leading "./"), a name leading to the stored file, one twice in two spellings, an empty map, a stored
/// name that leads out of the data folder or is empty, long names, and maps that the reader refuses: no signature, a
/// line without a tab or its end, another parameter's scramble.
Seeds handLaidNameMaps();

/// Option files (which are trophy files too): the values of a first start, each value at and beyond its range's ends,
/// every language and one beyond, another version, a file cut short and one too long; trophy files with each flag
/// set, all, none, flags other than 1, another version and one cut short.
Seeds handLaidPlayerFiles();

/// Lua scripts as the story's are written: its libraries' functions called with fitting and unfitting arguments, the
/// waits of a coroutine, sub-routines, errors raised and caught, scripts that loop past their budget or grow their
/// memory without end, and text that does not compile.
Seeds handWrittenScripts();

/// Shadow grids: cells of 1, 3, 8 and 32 bits whose rows share bytes or not, a grid of one cell and of none, cells of
/// no bits, a file cut short, another version, cells wider than a value, and sizes that wrap 32 and 64 bits.
Seeds handLaidShadowGrids();

/// Battle state files: a step with every element the reader knows, steps that lead round in a circle, steps and events
/// without names, an event with targets of both sides and of none, effects on unknown fighters, and elements nested
/// where they are not read.
Seeds handLaidStateFiles();
