#include "ScriptedPlay.h"
#include "SourceLiterals.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/LevelNames.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_WorldMap.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// What the game decides by a level's name it decides for every part of that level too: the sample's "plain1" is the
// plain, "cave1" the cave. The names that the code compares against are the game's levels of one list, which the
// sweep below holds against the sample's levels and against the code itself.

namespace {

using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

std::string stem(const std::filesystem::path& path) {
    return path.stem().string();
}

TEST(LevelNames, EveryLevelOfTheSampleIsALevelOfTheGame) {
    int levelsSeen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SOLLERAND_SAMPLE_LEVELS)) {
        if (entry.path().extension() != ".level") continue;
        ++levelsSeen;
        EXPECT_FALSE(levels::gameLevelOf(stem(entry.path())).empty()) << stem(entry.path());
    }
    EXPECT_GE(levelsSeen, 3);
    // The mapping itself: a part is its level, a level its own, and a name that is neither is none.
    const struct {
        const char* level;
        const char* game;
    } cases[] = {{"plain1", "plain"}, {"cave12", "cave"}, {"city1", "city1"},
                 {"city2", "city2"},  {"city3", ""},      {"plain", "plain"},
                 {"plainx1", ""},     {"1", ""},          {"", ""}};
    for (const auto& [level, game] : cases) EXPECT_EQ(levels::gameLevelOf(level), game) << level;
    EXPECT_EQ(UI_WorldMap::placeOf("cave1"), "cave");
    EXPECT_EQ(UI_WorldMap::placeOf("training_room1"), "") << "a level of the game that is no place of the map";
}

/// The game's sources name a level of the game only in the one list, and in the tables that name levels as data of
/// their own: the developer's level select (the levels it loads and its labels) and the map's pictures. A new
/// comparison written with a literal breaks this; written with a `levels::Name`, it goes through the one mapping.
TEST(LevelNames, TheGamesSourcesNameItsLevelsInTheOneListAlone) {
    const sweep::Found found = sweep::literalsOf(
        levels::kGameLevels,
        {"data/LevelNames.h", "data/LevelSelect.h", "menus/field/UI_Cheat.cpp", "menus/party/UI_MiniMap.cpp"});
    for (const std::string& line : found.lines)
        ADD_FAILURE() << "a level named outside the game's list of levels: " << line;
    EXPECT_GT(found.filesRead, 100);
}

std::string shownPopup(const char* popup) {
    IMenuBase* hud = support::menus().getScreen(MENU_GET_ITEM);
    const qbswf::character* box = hud ? hud->Find(popup) : nullptr;
    if (!box || !box->get_visible()) return {};
    return hud->GetRoot()->get_variable((std::string(popup) + ".text").c_str()).c_str();
}

bool tapWhenShown(RunningGame& game, int screen, const char* path) {
    for (int frame = 0; frame < 120; ++frame) {
        IMenuBase* menu = support::menus().getScreen(screen);
        const qbswf::character* button = menu ? menu->Find(path) : nullptr;
        if (support::menus().isEnabled(screen) && button && button->get_visible() && game.tapCharacter(screen, path)) {
            game.runFrames(8);
            return true;
        }
        game.frame();
    }
    return false;
}

/// Use Item's Ride, tapped by the hero in each of the sample's levels: the plain's part is the plain, where the mount
/// comes (it asks whether to call it); the town is no place to ride, and says so.
TEST(LevelNames, RideAsksForTheMountOnThePlainsPartAndSaysWhereItCannotCome) {
    const struct {
        const char* level;
        bool rides;
    } cases[] = {{"plain1", true}, {"city1", false}};
    constexpr int kRideQuestion = 2195;
    constexpr int kTheMountCannotComeHere = 2605;
    CTextManager* texts = nullptr;
    for (const auto& [level, rides] : cases) {
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, level)) << level;
        CTutorialManager::GetInstance()->SetAllDone();
        texts = CTextManager::GetInstance();
        ASSERT_EQ(state().getLeader()->GetName(), "vuvodud") << level;
        ASSERT_TRUE(tapWhenShown(game, MENU_GET_ITEM, "btn_pause")) << level;
        ASSERT_TRUE(tapWhenShown(game, MENU_IN_GAME_MENU, "btn_use")) << level;
        ASSERT_TRUE(tapWhenShown(game, MENU_VENDER, "btn_mount")) << level;
        game.runFrames(5);
        if (rides) {
            EXPECT_EQ(shownPopup("yesNo"), texts->GetStr(kRideQuestion)) << level;
            EXPECT_EQ(shownPopup("single"), "") << level;
        } else {
            EXPECT_EQ(shownPopup("single"), texts->GetStr(kTheMountCannotComeHere)) << level;
            EXPECT_EQ(shownPopup("yesNo"), "") << level;
        }
    }
}

}  // namespace
