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
