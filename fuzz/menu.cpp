// Menu movies, played by the game's own menu layer: the whole game runs in this process on the sample's data, as the
// host drives it, and is brought to its title once, before the first input. Each input then takes the place of one
// screen's movie in the data folder (the input's last byte chooses the screen): the screen is closed until it unloads,
// and opened again, which reads its movie anew, as the game opens a screen. The movie plays for a few frames of the
// whole game, drawn by the menu layer with its antialiasing on the game's context, while touches that the input's
// trailing bytes place go down, move and lift as the host sends them, and the keys the menus take go down and up;
// what the movie sends to the game (its fscommands) reaches the screens, which act on it. Then the screen is closed
// and its own movie put back.
//
// Each input meets the title as the game shows it when a player returns to it: before each one the game takes its own
// way back to the title (the in-game menu's return, which closes the game's screens and sets the title up afresh),
// and the screens that the title showed at the start are open again and no others. A game that a movie ended, or took
// where the player has no way back to the title from (a level or battle still loading, a scene, the ending), is
// started afresh. What still goes on from input to input is what a player's game keeps over a return to the title:
// the options and trophies it holds and the player's files it wrote, the party, bag and story flags of a game that a
// movie started, the levels it loaded, and the caches of the menu layer, the engine and the sound.
#include "DataFolder.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameState.h"
#include "game/data/MenuEvent.h"
#include "game/data/Ports.h"
#include "game/data/StateCode.h"
#include "game/menus/MenuMgr.h"
#include "platform/Log.h"
#include "support/RunningGame.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 480;
/// Frames that an input's movie plays for, and the most touches that the input gives.
constexpr int kFramesPlayed = 10;
constexpr size_t kMostTouches = 8;

support::RunningGame* s_game = nullptr;
/// Each screen's movie file in the game's data folder, and what it holds there.
std::map<int, std::filesystem::path> s_files;
std::map<int, std::string> s_own;

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void put(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    writeFile(path.string(), data, size);
}

/// Finds each screen's movie under the data folder by the name that the menus open it by.
void findTheMovies(const std::filesystem::path& data) {
    std::map<std::string, std::filesystem::path> byName;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.is_regular_file() && entry.path().extension() == ".swf")
            byName.emplace(entry.path().filename().string(), entry.path());
    for (int id = 0; id < MENU_COUNT; ++id) {
        const std::string name = std::filesystem::path(MenuMgr::moviePath(id)).filename().string();
        if (const auto found = byName.find(name); found != byName.end()) {
            s_files[id] = found->second;
            s_own[id] = contentsOf(found->second);
        }
    }
}

/// The screens that the title shows once the game has first returned to it.
std::vector<int> s_titleScreens;

void startAfresh() {
    delete s_game;
    // The movies that it puts in are damaged on purpose, so that the player's rules would judge what no player
    // meets: the sanitizers judge the game here.
    support::RunningGame::Settings settings;
    settings.checksRules = false;
    s_game = new support::RunningGame(settings);
    if (!s_game->skipToTitle()) std::abort();
}

/// Runs frames until the screen's movie is unloaded, as closing it does after a few frames.
void close(MenuMgr& menus, int id) {
    menus.setUIProcessEnable(id, false);
    for (int frame = 0; frame <= MenuMgr::kCloseFrames && menus.isEnabled(id); ++frame) s_game->frame();
}

/// Where the input's touches go: pairs of bytes from its end back, as shares of the screen.
struct Touch {
    int x, y;
};
std::vector<Touch> touchesOf(const uint8_t* data, size_t size) {
    std::vector<Touch> touches;
    for (size_t at = size; at >= 3 && touches.size() < kMostTouches; at -= 2)
        touches.push_back({data[at - 3] * kWidth / 256, data[at - 2] * kHeight / 256});
    if (touches.empty()) touches = {{kWidth / 2, kHeight / 2}, {40, 40}, {kWidth - 40, kHeight - 40}};
    return touches;
}

/// Whether a player could take the game back to its title from where it is: from the title itself, and from the field
/// or a battle through the in-game menu.
bool titleWithinReach() {
    const StateCode state = s_game->state();
    return s_game->host.exits == 0 && !support::state().isStateChangePending() &&
           (state == GAME_MAIN_MENU || state == GAME_FIELD_SCENE || state == GAME_BATTLE);
}

/// The in-game menu's way back to the title, which the title's first frame completes: it closes the game's screens and
/// sets the title up. False when the game did not get there.
bool returnToTheTitle() {
    ports::get<IScreenEvents>().onQzMenuEvent({MenuEventId::ReturnToMainMenu});
    return s_game->stepUntil([] {
        return s_game->state() == GAME_MAIN_MENU && !support::state().isStateChangePending() &&
               ports::get<IFrameClock>().getStateTime() > 0;
    }) && s_game->host.exits == 0;
}

/// The one state that each input starts from: the title as the game shows it when a player returns to it, with the
/// screens that it showed then and no others.
void backToTheTitle() {
    if (!titleWithinReach() || !returnToTheTitle()) {
        startAfresh();
        if (!returnToTheTitle()) std::abort();
    }
    MenuMgr& menus = support::menus();
    for (int id = 0; id < MENU_COUNT; ++id) {
        const bool shown = std::find(s_titleScreens.begin(), s_titleScreens.end(), id) != s_titleScreens.end();
        if (menus.isEnabled(id) && !shown) close(menus, id);
    }
    for (const int id : s_titleScreens)
        if (!menus.isEnabled(id)) menus.setUIProcessEnable(id, true);
    s_game->frame();
}

void play(const std::vector<Touch>& touches) {
    // Until the game ends, when the movie asks it to and the player agrees.
    for (int frame = 0; frame < kFramesPlayed && s_game->host.exits == 0; ++frame) {
        const Touch& touch = touches[static_cast<size_t>(frame / 2) % touches.size()];
        switch (frame % 4) {
        case 0: s_game->press(touch.x, touch.y); break;
        case 1: s_game->move(touch.x + 7, touch.y + 3); break;
        case 2: s_game->release(touch.x + 7, touch.y + 3); break;
        default: break;
        }
        if (frame == 5) s_game->back();
        s_game->frame();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game's log, which names each damaged movie, is silenced; libFuzzer and the sanitizers report on their own.
    platform::setLogSink([](platform::LogPriority, std::string_view, std::string_view) {});
    startAfresh();
    if (!returnToTheTitle()) std::abort();
    for (int id = 0; id < MENU_COUNT; ++id)
        if (support::menus().isEnabled(id)) s_titleScreens.push_back(id);
    // As the host ends a game, before the process ends: the application left alive then keeps what it holds.
    std::atexit([] { delete s_game; });
    findTheMovies(support::RunningGame::sampleData());
    if (s_files.empty()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    backToTheTitle();
    auto screen = s_files.begin();
    std::advance(screen, data[size - 1] % s_files.size());
    const int id = screen->first;
    MenuMgr& menus = support::menus();

    close(menus, id);
    put(screen->second, data, size);
    menus.setUIProcessEnable(id, true);
    play(touchesOf(data, size));
    // A game that the movie ended took its menus with it.
    if (s_game->host.exits == 0) close(menus, id);
    const std::string& own = s_own[id];
    put(screen->second, reinterpret_cast<const uint8_t*>(own.data()), own.size());
    (void)s_game->takeMissingCallbacks();
    (void)s_game->takeUnhandledCommands();
    return 0;
}
