#pragma once

#include <string>

namespace launcher {

/// The longest side that the game is played at, in a window or off screen: that of the largest displays. The menus are
/// laid out for 800 to 960 pixels and scaled beyond, and a larger picture only makes every frame slower to draw.
constexpr int kLargestSide = 3840;

struct Options {
    bool help = false;
    int width = 800;
    int height = 480;
    int language = -1;  ///< None: the game decides.
    std::string dataFolder;
    std::string saveFolder;
    bool headless = false;
    bool checkJni = false;
    std::string replay;
    std::string record;       ///< Where a play in the window is written as a replay.
    std::string screenshots;  ///< The folder for a replay's or a recorded play's pictures.
    std::string recordAudio;
};

/// Fills the options from the command line and the environment; an error text when the line is wrong.
std::string parse(int argc, char** argv, Options& options);
/// The usage: the program's line, then the options' lines (`optionsText`), which ./play.sh --help prints too.
std::string usage();
const char* optionsText();

}  // namespace launcher
