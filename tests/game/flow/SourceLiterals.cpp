/*
 * Walks a source tree, tests the lines of its C++ files one by one against a regular expression,
 * and gathers the hits as text. literalsOf only builds a pattern from names and leaves the reading
 * to linesMatching.
 */
#include "SourceLiterals.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace sweep {

Found literalsOf(std::span<const std::string_view> names, const std::set<std::string>& spared, const Written& written) {
    std::string alternatives;
    // Names "a" and "b" with the default quotes give "(a|b)"; they go in unescaped, so regex
    // characters in a name act as pattern.
    for (const std::string_view name : names) alternatives += (alternatives.empty() ? "" : "|") + std::string(name);
    return linesMatching(written.before + "(" + alternatives + ")" + written.after, spared);
}

std::filesystem::path gameSources() {
    return SOLLERAND_GAME_SOURCES;
}

std::filesystem::path testSources() {
    return SOLLERAND_TEST_SOURCES;
}

Found linesMatching(const std::string& pattern, const std::set<std::string>& spared,
                    const std::filesystem::path& sources) {
    const std::regex literal(pattern);
    Found found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        // Forward slashes on every platform, so that the entries of `spared` compare equal.
        const std::string relative = std::filesystem::relative(entry.path(), sources).generic_string();
        if (spared.contains(relative)) continue;
        ++found.filesRead;
        std::ifstream file(entry.path());
        std::string line;
        // A line with two hits is listed once.
        for (int number = 1; std::getline(file, line); ++number)
            if (std::regex_search(line, literal))
                found.lines.push_back(relative + ":" + std::to_string(number) + ": " + line);
    }
    return found;
}

}  // namespace sweep
