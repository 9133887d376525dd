/*
 * Turns the environment and the command line into an `Options`, and answers an empty string on
 * success or a message on failure. `parse` fills the two folders from the environment first, lets
 * the arguments override them, and checks the replay options against one another last. Numbers are
 * written straight into the options, so after an error some fields may already have changed.
 */
#include "Options.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace launcher {
namespace {

// The whole text has to be a number: "480" passes, while "480px" fails because reading stops at
// the p, though `value` is then already 480. Empty text, a leading plus sign and a number too
// large for an int fail too.
bool parseNumber(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The text is split at its first x, so "800x480" gives 800 and 480, while "800x" and "800x480x2"
// fail on their second part.
bool parseSize(std::string_view text, Options& options) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return false;
    return parseNumber(text.substr(0, cross), options.width) && parseNumber(text.substr(cross + 1), options.height) &&
           options.width > 0 && options.height > 0 && options.width <= kLargestSide && options.height <= kLargestSide;
}

/// The user's data folder as the XDG rules give it.
std::string defaultSaveFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/sollerand";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/sollerand";
    // With neither variable set, the saves go below the working directory.
    return "sollerand-saves";
}

}  // namespace

std::string usage() {
    return std::string("Usage: sollerand-host [options]\n") + optionsText();
}

std::string parse(int argc, char** argv, Options& options) {
    const char* data = std::getenv("SOLLERAND_DATA_DIR");
    const char* saves = std::getenv("SOLLERAND_SAVE_DIR");
    options.dataFolder = data && *data ? data : "data";
    options.saveFolder = saves && *saves ? saves : defaultSaveFolder();

    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        // Each call moves `i` on to the next argument, so a branch calls it once at most, and only
        // after `hasValue` has been checked.
        const auto value = [&]() { return std::string_view(argv[++i]); };
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--headless") {
            options.headless = true;
        } else if (option == "--check-jni") {
            options.checkJni = true;
        } else if (!hasValue) {
            // The options that stand alone are matched above, so whatever comes last on the line
            // without being one of them ends here, known or not.
            return "Unknown option, or one that lacks its value: " + std::string(option);
        } else if (option == "--size") {
            if (!parseSize(value(), options))
                return "The size must be like 800x480, at most " + std::to_string(kLargestSide) + " pixels a side.";
        } else if (option == "--language") {
            if (!parseNumber(value(), options.language) || options.language < 0 || options.language > 8)
                return "The language is a number from 0 to 8.";
        } else if (option == "--data") {
            options.dataFolder = value();
        } else if (option == "--saves") {
            options.saveFolder = value();
        } else if (option == "--replay") {
            options.replay = value();
        } else if (option == "--record") {
            options.record = value();
        } else if (option == "--screenshot") {
            options.screenshots = value();
        } else if (option == "--record-audio") {
            options.recordAudio = value();
        } else {
            return "Unknown option: " + std::string(option);
        }
    }
    // Checked after the loop, so that the order of the options makes no difference.
    if (!options.replay.empty() && !options.record.empty()) return "A replay cannot be recorded again.";
    if ((!options.replay.empty() || !options.record.empty()) && options.screenshots.empty())
        options.screenshots = "screenshots";
    return {};
}

}  // namespace launcher
