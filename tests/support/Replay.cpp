/*
 * Drives a running game from a replay's text, frame by frame. playReplay parses the whole file
 * into steps, then alternates between carrying out the lines that are due and advancing one frame,
 * with time summed from the frame lengths and not read from a clock. perform changes the frame
 * length and the quit flag through references, and adds what it cannot use to the returned
 * troubles. replayHead reads just the start, for use before the game is made.
 */
#include "support/Replay.h"

#include "platform/Numbers.h"
#include "support/RunningGame.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

namespace support {
namespace {

// One line of the file; words still holds the time stamp as its first element.
struct Step {
    long long millis = 0;
    std::vector<std::string> words;
};

constexpr char kLanguage[] = "language";
constexpr char kEndsAtTheTitle[] = "# ends: title";

int number(const std::string& word) {
    return platform::toInt(platform::parseFloat(word.c_str()));
}

/// Carries out one line; false for one that means nothing, or for "quit".
bool perform(RunningGame& game, const std::vector<std::string>& words, std::chrono::microseconds& step, bool& quit,
             std::string& troubles) {
    // The stamp is words[0]. playReplay drops lines of fewer than two words, which keeps this
    // index valid.
    const std::string& what = words[1];
    // The pointer is optional: "press 400 240" means pointer 0, "press 400 240 1" pointer 1.
    const auto pointer = [&] { return words.size() > 4 ? number(words[4]) : 0; };
    const bool touch = what == "tap" || what == "press" || what == "move" || what == "release";
    if (touch && words.size() < 4) {
        troubles += "a touch without its place\n";
        return false;
    }
    if (what == "tap") {
        game.press(number(words[2]), number(words[3]), pointer());
        game.release(number(words[2]), number(words[3]), pointer());
    } else if (what == "press") {
        game.press(number(words[2]), number(words[3]), pointer());
    } else if (what == "move") {
        game.move(number(words[2]), number(words[3]), pointer());
    } else if (what == "release") {
        game.release(number(words[2]), number(words[3]), pointer());
    } else if (what == "back") {
        game.back();
    } else if (what == "menu") {
        game.menu();
    } else if (what == "pause") {
        game.pause();
    } else if (what == "resume") {
        game.resume();
    } else if (what == "lose-context") {
        game.loseContext();
    } else if (what == "tilt" && words.size() > 2) {
        game.tilt(platform::parseFloat(words[2].c_str()));
    } else if (what == "frame-time" && words.size() > 2) {
        // This is the caller's step, so the frame about to start already has the new length.
        step = std::chrono::microseconds(number(words[2]));
    } else if (what == "screenshot") {
    } else if (what == kLanguage) {
        // Given to the game before it started (replayHead); only the first line at 0 can give it.
        troubles += "a language that is not the play's first line\n";
        return false;
    } else if (what == "quit") {
        quit = true;
    } else {
        // A "tilt" or "frame-time" without its value ends up here too.
        troubles += "a line that means nothing: " + what + "\n";
        return false;
    }
    return true;
}

}  // namespace

std::string playReplay(RunningGame& game, const std::filesystem::path& replay) {
    long long playedUpTo = 0;
    return playReplay(
        game, replay, [] { return false; }, playedUpTo);
}

std::string playReplay(RunningGame& game, const std::filesystem::path& replay, const std::function<bool()>& stop,
                       long long& playedUpTo) {
    std::string troubles;
    std::vector<Step> steps;
    std::ifstream in(replay);
    if (!in) return "cannot read " + replay.string();
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Step step;
        std::string word;
        while (words >> word) step.words.push_back(word);
        if (step.words.empty() || step.words[0][0] == '#') continue;
        // atoll gives 0 for a word that is no number, so such a line is due as soon as its turn
        // comes.
        step.millis = std::atoll(step.words[0].c_str());
        if (step.words.size() < 2) {
            troubles += "a line without what happens: " + line + "\n";
            continue;
        }
        steps.push_back(std::move(step));
    }
    // The game already has its language, so the line is only compared and then removed; left in,
    // perform would report it.
    if (!steps.empty() && steps.front().words[1] == kLanguage) {
        const int language = steps.front().words.size() == 3 ? number(steps.front().words[2]) : Host::kNoLanguage;
        if (steps.front().millis != 0 || language != game.host.language)
            troubles += "the play was played in language " + std::to_string(language) + ", the game runs in " +
                        std::to_string(game.host.language) + "\n";
        steps.erase(steps.begin());
    }
    std::chrono::microseconds elapsed{0};
    std::chrono::microseconds step = RunningGame::kFrame;
    bool quit = false;
    for (std::size_t next = 0; !quit && next < steps.size();) {
        // Rounded down from microseconds that are summed exactly. With frames of 33333 us, they
        // start at 0, 33 and 66 ms, so a line stamped 50 is carried out before the third.
        const long long now = elapsed.count() / 1000;
        playedUpTo = now;
        // Lines keep the file's order: one with an earlier stamp still waits behind a later one
        // that precedes it.
        while (!quit && next < steps.size() && steps[next].millis <= now)
            perform(game, steps[next++].words, step, quit, troubles);
        if (quit) break;
        game.frame(step);
        elapsed += step;
        if (stop()) break;
    }
    return troubles;
}

ReplayHead replayHead(const std::filesystem::path& replay) {
    ReplayHead head;
    std::ifstream in(replay);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind('#', 0) == 0) {
            // The whole line must match, and it counts only above the first line that plays, where
            // the loop breaks off.
            if (line == kEndsAtTheTitle) head.reachesEnding = false;
            continue;
        }
        std::istringstream words(line);
        std::string millis, what, language;
        if (!(words >> millis >> what)) continue;
        // The head ends at the first line that plays.
        if (what == kLanguage && millis == "0" && words >> language) head.language = number(language);
        break;
    }
    return head;
}

}  // namespace support
