#include "ScriptedPlay.h"
#include "game/data/GameState.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "platform/Log.h"
#include "support/Hands.h"
#include "support/RecordedLog.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using support::Hands;
using support::Picture;
using support::RunningGame;
using support::state;

/// What a player saw of a boot: the pictures of its places, in order, and where it stopped short, if it did.
struct Sight {
    std::vector<std::pair<std::string, Picture>> pictures;
    std::string stoppedAt;

    /// The first place where this boot looks otherwise than the intact one; empty when it looks the same.
    std::string differenceFrom(const Sight& intact) const {
        for (std::size_t i = 0; i < intact.pictures.size(); ++i) {
            if (i >= pictures.size())
                return "it never reached " + intact.pictures[i].first + " (stopped at " + stoppedAt + ")";
            if (!(pictures[i].second == intact.pictures[i].second))
                return intact.pictures[i].first + " looks otherwise";
        }
        return "";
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
    std::vector<std::string> all() const {
        std::vector<std::string> lines = m_lines;
        for (const std::string& line : m_engine.lines()) lines.push_back(line);
        return lines;
    }
    /// Whether a line that the intact boot did not log names the file: the screens, say, name their movies as they
    /// load them, damaged or not.
    bool names(const std::string& file, const std::set<std::string>& intact) const {
        const std::vector<std::string> lines = all();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(file) != std::string::npos && !intact.count(line);
        });
    }
    std::string text() const {
        std::string joined;
        for (const std::string& line : all()) joined += line + "\n";
        return joined;
    }

private:
    support::RecordedLog m_engine;
    std::vector<std::string> m_lines;
    platform::LogSink m_previous;
};

/// Frames that a place is given to settle before its picture.
constexpr int kSettleFrames = 30;

/// A player's way through a data folder: the title, a new game into the town and through its opening's talk, and then
/// the plain and a battle with its goblin. Each step is bounded in frames, and each frame in time.
Sight boot(const fs::path& data) {
    RunningGame::Settings settings;
    settings.dataFolder = data;
    RunningGame game(settings);
    Hands hands(game);
    Sight sight;
    const auto began = std::chrono::steady_clock::now();
    auto start = began;
    game.afterFrame = [&] {
        const auto now = std::chrono::steady_clock::now();
        EXPECT_LT(now - start, std::chrono::seconds(30)) << "a frame that hardly returns";
        start = now;
    };
    const auto look = [&](const char* place) {
        game.runFrames(kSettleFrames);
        sight.pictures.emplace_back(place, game.picture());
        if (std::getenv("SOLLERAND_DAMAGE_TIMES"))
            std::printf("%s after %lld frames, %.1f s\n", place, game.frames(),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    };
    const auto stop = [&](const char* where) {
        sight.stoppedAt = where;
        return sight;
    };
    if (!game.stepUntilState(GAME_SPLASH) || !game.toTitle()) return stop("the title");
    look("the title");
    if (!hands.tap(MENU_MAIN_MENU, "btn_new") || !hands.enterLevel("city1")) return stop("the town");
    bool inScene = false;
    bool talked = false;
    const bool watched = hands.talkThrough([&] {
        inScene = inScene || state().getState() == GAME_CINEMATIC;
        // The opening's first words, in their box, before the hands turn the page.
        if (inScene && !talked && state().dialog().shown) {
            talked = true;
            look("the opening's talk");
        }
        return inScene && state().getState() == GAME_FIELD_SCENE;
    });
    if (!watched) return stop("the opening");
    look("the town's field");
    // On to the plain as its portal would take the party, and into the goblin.
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!hands.enterLevel("plain1")) return stop("the plain");
    if (!scripted::intoBattle(game, hands)) return stop("the battle");
    look("the battle");
    return sight;
}

/// The ways in which a file is damaged.
enum class Damage { Missing, Cut, Inverted, Emptied };

const char* nameOf(Damage damage) {
    switch (damage) {
    case Damage::Missing: return "missing";
    case Damage::Cut: return "cut in half";
    case Damage::Inverted: return "inverted in a block";
    case Damage::Emptied: break;
    }
    return "emptied";
}

constexpr std::uintmax_t kInvertedBlock = 64;

/// Damages a file in place; an inverted block lies where `where` (0 to 1) puts it. Returns where the damage starts.
std::uintmax_t damage(const fs::path& file, Damage how, double where) {
    const auto size = fs::file_size(file);
    switch (how) {
    case Damage::Missing: fs::remove(file); return 0;
    case Damage::Cut: fs::resize_file(file, size / 2); return size / 2;
    case Damage::Emptied: fs::resize_file(file, 0); return 0;
    case Damage::Inverted: break;
    }
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    const std::uintmax_t length = std::min(size, kInvertedBlock);
    const auto offset = static_cast<std::streamoff>(static_cast<double>(size - length) * where);
    std::string block(static_cast<std::size_t>(length), '\0');
    stream.seekg(offset);
    stream.read(block.data(), static_cast<std::streamsize>(block.size()));
    for (char& byte : block) byte = static_cast<char>(~byte);
    stream.seekp(offset);
    stream.write(block.data(), static_cast<std::streamsize>(block.size()));
    return static_cast<std::uintmax_t>(offset);
}

constexpr Damage kDamages[] = {Damage::Missing, Damage::Cut, Damage::Inverted, Damage::Emptied};

/// One boot's damage: a file of the sample, how, and where (0 to 1) an inverted block lies.
struct Trial {
    fs::path file;
    Damage how;
    double where;
};

/// The trials: with SOLLERAND_DAMAGE_ALL set, every file of the sample cut in half, inverted in a block and emptied,
/// with SOLLERAND_DAMAGE_FILES the files that it lists, removed and damaged as in the full run; otherwise, as the build
/// and CI run it, the regression cases and one file of every kind that they leave out, each in one way. The seed
/// SOLLERAND_DAMAGE_SEED picks the files, the ways and the blocks; SOLLERAND_DAMAGE_PART=i/n keeps every n-th trial
/// from the i-th on, so that a full run can be spread over several programs.
std::vector<Trial> chosenTrials(const fs::path& root, std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto where = [&] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); };
    const auto anyWay = [&] {
        return kDamages[std::uniform_int_distribution<std::size_t>(0, std::size(kDamages) - 1)(random)];
    };

    std::map<std::string, std::vector<fs::path>> kinds;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().filename() == ".built") continue;
        std::string kind = entry.path().extension().string();
        std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
        kinds[kind].push_back(fs::relative(entry.path(), root));
    }
    // Files whose damage the log once failed to name: a script cut into a syntax error, a missing script, the
    // start-up script cut before it names the first level; the effects of the level's ground, the stick's movie, the
    // talk box's movie, the shadow and the quest mark.
    std::vector<fs::path> files = {"data/script/FunctionMacro.lua", "data/script/battlescript/setcharinfo.lua",
                                   "data/script/scriptinit.lua",    "LevelEffects.zozi",
                                   "data/swf/Menus/joystick.swf",   "data/swf/Menus/dialog.swf",
                                   "data/3d/effect/shadow.zozi",    "data/3d/effect/quest_mark_npc_main.zozi"};
    std::erase_if(files, [&](const fs::path& file) { return !fs::exists(root / file); });
    const char* all = std::getenv("SOLLERAND_DAMAGE_ALL");
    const char* named = std::getenv("SOLLERAND_DAMAGE_FILES");
    const bool everything = (all && *all) || (named && *named);
    if (everything) files.clear();
    for (auto& entry : kinds) {
        std::vector<fs::path>& ofKind = entry.second;
        std::sort(ofKind.begin(), ofKind.end());
        if (everything) {
            files.insert(files.end(), ofKind.begin(), ofKind.end());
            continue;
        }
        const bool covered = std::any_of(files.begin(), files.end(), [&](const fs::path& file) {
            return std::find(ofKind.begin(), ofKind.end(), file) != ofKind.end();
        });
        if (!covered) files.push_back(ofKind[std::uniform_int_distribution<std::size_t>(0, ofKind.size() - 1)(random)]);
    }
    std::vector<Trial> trials;
    if (everything) {
        // The three ways of the trial, one after the other, so that a run cut short has seen every file.
        for (const Damage how : {Damage::Cut, Damage::Inverted, Damage::Emptied})
            for (const fs::path& file : files) trials.push_back({file, how, where()});
    } else {
        for (const fs::path& file : files) {
            const Damage how = anyWay();
            trials.push_back({file, how, where()});
        }
    }
    if (named && *named) {
        // Only these, comma-separated, each removed and then damaged as the full run damages it, block for block.
        std::vector<Trial> mine;
        for (std::string_view rest = named; !rest.empty();) {
            const std::size_t comma = std::min(rest.find(','), rest.size());
            const fs::path file(rest.substr(0, comma));
            if (comma > 0) {
                mine.push_back({file, Damage::Missing, 0.0});
                for (const Trial& trial : trials)
                    if (trial.file == file) mine.push_back(trial);
            }
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
        trials = std::move(mine);
    }
#ifdef SOLLERAND_SANITIZED
    // A sanitized boot takes several times as long: half the share keeps CI's time.
    if (!everything) {
        std::vector<Trial> half;
        for (std::size_t i = 0; i < trials.size(); i += 2) half.push_back(trials[i]);
        trials = std::move(half);
    }
#endif
    if (const char* part = std::getenv("SOLLERAND_DAMAGE_PART"); part && *part) {
        unsigned first = 0;
        unsigned parts = 1;
        if (std::sscanf(part, "%u/%u", &first, &parts) == 2 && parts > 0) {
            std::vector<Trial> mine;
            for (std::size_t i = first; i < trials.size(); i += parts) mine.push_back(trials[i]);
            trials = std::move(mine);
        }
    }
    std::printf("%zu damaged boots (seed %u%s)\n", trials.size(), seed, everything ? ", every file in every way" : "");
    return trials;
}

// Each file of the sample damaged in each way, the game booted through the title and the town into a battle: either
// the player sees what the intact sample shows, or the log names the file. A boot that ends short counts as one that
// looks otherwise.
TEST(DamagedSample, EachDamagedFileEitherChangesNothingOrIsNamedInTheLog) {
    const fs::path& sample = RunningGame::sampleData();
    const support::TempFolder copy;
    const fs::path data = copy.path() / "data";
    fs::copy(sample, data, fs::copy_options::recursive);

    Sight intact;
    std::set<std::string> intactLines;
    {
        BothLogs logs;
        intact = boot(data);
        for (std::string& line : logs.all()) intactLines.insert(std::move(line));
    }
    ASSERT_TRUE(intact.stoppedAt.empty()) << "the intact sample stops short at " << intact.stoppedAt;
    for (const auto& [place, picture] : intact.pictures) support::keepPicture("damaged_intact " + place, picture);

    const char* seedText = std::getenv("SOLLERAND_DAMAGE_SEED");
    const std::uint32_t seed = seedText ? static_cast<std::uint32_t>(std::strtoul(seedText, nullptr, 10)) : 25u;
    int unchanged = 0;
    int named = 0;
    int unnamed = 0;
    const fs::path aside = copy.path() / "aside";
    for (const Trial& trial : chosenTrials(data, seed)) {
        const fs::path where = data / trial.file;
        const std::string name = trial.file.filename().string();
        fs::copy_file(where, aside, fs::copy_options::overwrite_existing);
        const std::uintmax_t at = damage(where, trial.how, trial.where);
        std::string what = trial.file.string() + " " + nameOf(trial.how);
        if (trial.how == Damage::Inverted) what += " at byte " + std::to_string(at);
        SCOPED_TRACE(what);
        BothLogs logs;
        const Sight damaged = boot(data);
        const std::string difference = damaged.differenceFrom(intact);
        const bool isNamed = logs.names(name, intactLines);
        if (difference.empty()) {
            ++unchanged;
        } else if (isNamed) {
            ++named;
        } else {
            ++unnamed;
            ADD_FAILURE() << difference << " and the log does not say why:\n" << logs.text();
            for (const auto& [place, picture] : damaged.pictures)
                support::keepPicture("damaged " + name + " " + nameOf(trial.how) + " " + place, picture);
        }
        std::printf("%s: %s\n", what.c_str(),
                    difference.empty() ? "as intact" : (difference + (isNamed ? ", named" : ", unnamed")).c_str());
        std::fflush(stdout);
        fs::copy_file(aside, where, fs::copy_options::overwrite_existing);
    }
    std::printf("damaged boots: %d as intact, %d named, %d unnamed\n", unchanged, named, unnamed);
}

}  // namespace
