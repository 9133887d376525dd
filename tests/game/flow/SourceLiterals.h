#pragma once

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The sweeps that hold the game's sources to their lists of names: a name of the data that the code compares against
// or asks for stands in its one list, and a literal of it written anywhere else is found here.
namespace sweep {

/// How a name stands written as a literal: between these two, a name of the list between them.
struct Written {
    std::string before = "\"";
    std::string after = "\"";
};

/// What a sweep of the sources found: every line outside the files spared (paths under src/game) that writes one of
/// `names` as `written` says, as "file:line: the line", and how many files it read.
struct Found {
    std::vector<std::string> lines;
    int filesRead = 0;
};

Found literalsOf(std::span<const std::string_view> names, const std::set<std::string>& spared,
                 const Written& written = {});

/// The game's sources, under src/game, which the sweeps read unless told otherwise.
std::filesystem::path gameSources();
/// The tests' sources, under tests: they name the game's data as the game does.
std::filesystem::path testSources();

/// Every line outside the files spared (paths under `root`) that matches `pattern` (ECMAScript): for the kinds of
/// number, which stand written as plain numbers and are known by where they stand, as a quest's, a skill's or an
/// item's.
Found linesMatching(const std::string& pattern, const std::set<std::string>& spared,
                    const std::filesystem::path& root = gameSources());

}  // namespace sweep
