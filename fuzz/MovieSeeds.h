#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// Movies whose scripts call every built-in class and method of the player, each with its name; a movie that takes
/// every input event; one with filters, blend modes, a morph, fonts and text. Throws where a script does not compile.
std::vector<std::pair<std::string, std::vector<uint8_t>>> scriptedMovies();

/// A movie of ActionScript 3: a block with a class for the main timeline, whose constructor runs as it is built.
std::vector<uint8_t> actionScript3Movie();
/// The same, whose constructor runs to its end through every opcode that the player runs, with a handler of
/// exceptions and named parameters.
std::vector<uint8_t> straightActionScript3Movie();

/// Movies of byte code laid out action by action: every short action under several sets of operands, and every record
/// with a payload, blocks and functions among them.
std::vector<std::pair<std::string, std::vector<uint8_t>>> byteCodeMovies();

/// Movies that call each method of each built-in class, and the global functions, with arguments that none expects:
/// none, too many, of the wrong types, not numbers, huge.
std::vector<std::pair<std::string, std::vector<uint8_t>>> oddCallMovies();

/// Movies of the tags that the others lack, laid out by hand, and the same whole and cut short as compressed movies.
std::vector<std::pair<std::string, std::vector<uint8_t>>> taggedMovies();

/// Every standard member on each kind of object, by name and by number; a drag, an input field with the focus, and
/// the glyph atlas filled; try blocks laid out with the sizes of their blocks.
std::vector<std::pair<std::string, std::vector<uint8_t>>> moreScriptedMovies();

/// A movie that sends the game every command by number, from one below the first to well past the last, with
/// arguments of every kind, on each of its frames: the screens' commands, as the menu fuzzer sends them to each
/// screen in turn.
std::vector<uint8_t> commandMovie();
