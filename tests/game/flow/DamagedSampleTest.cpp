#include "game/flow/GameState.h"
#include "game/menus/MenuMgr.h"
#include "platform/Log.h"
#include "support/RecordedLog.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using support::RunningGame;

/// How far a boot got, from the start-up through the title's new game into the first level: the states it went
/// through, each once in a row.
struct Outcome {
    std::vector<int> states;
    bool inLevel = false;  ///< The level's opening scene or its field came up.
    int frames = 0;
    bool operator==(const Outcome& other) const { return states == other.states && inLevel == other.inLevel; }
    std::string text() const {
        std::string all;
        for (int state : states) all += std::to_string(state) + " ";
        return all;
    }
};

/// Every line that either log took during a boot.
class BothLogs {
public:
    BothLogs() {
        m_previous = platform::setLogSink([this](platform::LogPriority, std::string_view tag, std::string_view text) {
            m_lines.push_back(std::string(tag) + ": " + std::string(text));
        });
    }
    ~BothLogs() { platform::setLogSink(std::move(m_previous)); }
    bool names(const std::string& file) const {
        const auto in = [&](const std::string& line) { return line.find(file) != std::string::npos; };
        if (std::any_of(m_lines.begin(), m_lines.end(), in)) return true;
        const std::vector<std::string> engine = m_engine.lines();
        return std::any_of(engine.begin(), engine.end(), in);
    }
    std::string text() const {
        std::string all;
        for (const std::string& line : m_lines) all += line + "\n";
        for (const std::string& line : m_engine.lines()) all += line + "\n";
        return all;
    }

private:
    support::RecordedLog m_engine;
    std::vector<std::string> m_lines;
    platform::LogSink m_previous;
};

/// The player's way into the game on a data folder: the title's new game, then a tap now and then, as one who
/// waits for the loading to end. Bounded in frames, and each frame in time.
Outcome boot(const fs::path& data, int limit = 1000) {
    RunningGame::Settings settings;
    settings.dataFolder = data;
    RunningGame game(settings);
    Outcome outcome;
    bool started = false;
    for (int frame = 0; frame < limit && game.host.exits == 0; ++frame) {
        outcome.frames = frame;
        if (!started && game.state() == GAME_SPLASH) game.tap(400, 240);
        if (!started && game.state() == GAME_MAIN_MENU) {
            game.frame();
            started = game.tapCharacter(MENU_MAIN_MENU, "btn_new");
            if (!started) break;
        }
        if (started && frame % 60 == 59) game.tap(400, 240);
        const auto start = std::chrono::steady_clock::now();
        game.frame();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "a frame that hardly returns";
        const StateCode now = game.state();
        if (outcome.states.empty() || outcome.states.back() != now) outcome.states.push_back(now);
        if (now == GAME_FIELD_SCENE || now == GAME_CINEMATIC) {
            outcome.inLevel = true;
            game.runFrames(20);
            break;
        }
    }
    return outcome;
}

/// The sample's files: with SOLLERAND_DAMAGE_ALL set every one of them; in CI (CI set) the regression cases and a
/// third of each kind; else the regression cases and one of each kind that they leave out. The seed
/// SOLLERAND_DAMAGE_SEED picks the one file or the third.
std::vector<fs::path> chosenFiles(const fs::path& root) {
    std::map<std::string, std::vector<fs::path>> kinds;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string kind = entry.path().extension().string();
        std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
        kinds[kind].push_back(fs::relative(entry.path(), root));
    }
    // Files whose damage the log once failed to name: a script cut into a syntax error, a missing script, the
    // start-up script cut before it names the first level.
    std::vector<fs::path> chosen = {"data/script/FunctionMacro.lua", "data/script/battlescript/setcharinfo.lua",
                                    "data/script/scriptinit.lua"};
    std::erase_if(chosen, [&](const fs::path& file) { return !fs::exists(root / file); });
    const char* all = std::getenv("SOLLERAND_DAMAGE_ALL");
    const char* ci = std::getenv("CI");
    const bool third = !(all && *all) && ci && *ci;
    const char* seed = std::getenv("SOLLERAND_DAMAGE_SEED");
    const std::uint32_t seedValue = seed ? static_cast<std::uint32_t>(std::atoll(seed)) : 25u;
    std::mt19937 random(seedValue);
    constexpr std::size_t kShares = 3;
    for (auto& entry : kinds) {
        std::vector<fs::path>& files = entry.second;
        std::sort(files.begin(), files.end());
        const bool covered = std::any_of(chosen.begin(), chosen.end(), [&](const fs::path& file) {
            return std::find(files.begin(), files.end(), file) != files.end();
        });
        if ((all && *all) || third) {
            for (std::size_t i = 0; i < files.size(); ++i)
                if ((!third || (i + seedValue) % kShares == 0 || files.size() == 1) &&
                    std::find(chosen.begin(), chosen.end(), files[i]) == chosen.end())
                    chosen.push_back(files[i]);
        } else if (!covered) {
            chosen.push_back(files[std::uniform_int_distribution<std::size_t>(0, files.size() - 1)(random)]);
        }
    }
    std::printf("damaging %zu files (seed %u%s)\n", chosen.size(), seedValue,
                (all && *all) ? ", all"
                : third       ? ", a third"
                              : "");
    return chosen;
}

TEST(DamagedSample, AMissingOrCutFileBreaksNoFrameAndANeededOneIsNamedInTheLog) {
    const fs::path& sample = RunningGame::sampleData();
    const support::TempFolder copy;
    fs::copy(sample, copy.path(), fs::copy_options::recursive);

    Outcome intact;
    {
        BothLogs logs;
        intact = boot(copy.path());
    }
    ASSERT_TRUE(intact.inLevel) << "the intact sample reaches its first level, not only " << intact.text();

    for (const fs::path& file : chosenFiles(copy.path())) {
        const fs::path where = copy.path() / file;
        const fs::path aside = copy.path() / "aside";
        fs::rename(where, aside);
        const auto size = fs::file_size(aside);
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(file.string() + (cut ? " cut in half" : " missing"));
            if (cut) {
                fs::copy_file(aside, where);
                fs::resize_file(where, size / 2);
            }
            BothLogs logs;
            // Twice as long as the intact sample took, and then some, is long enough to fail.
            const Outcome damaged = boot(copy.path(), 2 * intact.frames + 120);
            // A file whose damage changes what the player sees must be named.
            if (!(damaged == intact)) {
                EXPECT_TRUE(logs.names(file.filename().string()))
                    << "the boot goes through " << damaged.text() << "and the log does not say why:\n"
                    << logs.text();
            }
            if (cut) fs::remove(where);
        }
        fs::rename(aside, where);
    }
}

}  // namespace
