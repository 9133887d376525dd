// Menu movies, played by the game's own menu layer: the whole game runs in this process on the sample's data, as the
// host drives it, and is brought to its title once. Each input then takes the place of one screen's movie in the
// data folder (the input's last byte chooses the screen): the screen is closed until it unloads, and opened again,
// which reads its movie anew, as the game opens a screen. The movie plays for a few frames of the whole game, drawn
// by the menu layer with its antialiasing on the game's context, while touches that the input's trailing bytes place
// go down, move and lift as the host sends them, and the keys the menus take go down and up; what the movie sends to
// the game (its fscommands) reaches the screens, which act on it. Then the screen is closed, its own movie put back
// and, where it was open, opened again, so that the next input meets the title as the game left it.
//
// The game goes on from input to input, as a player's game goes on from screen to screen: a command may start a new
// game or leave the title. When the game has left the title, it is brought back to a title before the next input.
#include "DataFolder.h"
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

void bringToTheTitle() {
    delete s_game;
    s_game = new support::RunningGame();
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
    bringToTheTitle();
    // As the host ends a game, before the process ends: the application left alive then keeps what it holds.
    std::atexit([] { delete s_game; });
    findTheMovies(support::RunningGame::sampleData());
    if (s_files.empty()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (s_game->state() != GAME_MAIN_MENU) bringToTheTitle();
    auto screen = s_files.begin();
    std::advance(screen, data[size - 1] % s_files.size());
    const int id = screen->first;
    MenuMgr& menus = support::menus();
    const bool wasOpen = menus.isEnabled(id);

    close(menus, id);
    put(screen->second, data, size);
    menus.setUIProcessEnable(id, true);
    play(touchesOf(data, size));
    const std::string& own = s_own[id];
    if (s_game->host.exits > 0) {
        // The movie asked the game to end, and the host ended it after the frame: its menus are gone with it.
        put(screen->second, reinterpret_cast<const uint8_t*>(own.data()), own.size());
        bringToTheTitle();
        return 0;
    }
    close(menus, id);

    put(screen->second, reinterpret_cast<const uint8_t*>(own.data()), own.size());
    if (wasOpen) {
        menus.setUIProcessEnable(id, true);
        s_game->frame();
    }
    (void)s_game->takeMissingCallbacks();
    (void)s_game->takeUnhandledCommands();
    return 0;
}
