#include "GroundWalk.h"
#include "ScriptedPlay.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/physics/CPhysicalWorld.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

// The map of the in-game menu as a player reads it: wherever the leader stands in a level, his mark lies on the
// picture of the level, not beside it.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;
using namespace scripted;

// The map screen's layout: its picture starts at (40, 90) and is 360 along its longer side.
constexpr float kPictureLeft = 40;
constexpr float kPictureTop = 90;
constexpr float kPictureSide = 360;

struct Place {
    const char* level;
    vector3df at;
    const char* where;
    vector3df facing = {0, 1, 0};
};

// From the levels' texts: the far corners of the ground that a leader can walk on, and the places where the mark
// was seen off the picture (the road east, by the west chest).
const Place kPlaces[] = {
    {"city1", {-2300, -2300, 0}, "the town's south-west corner"},
    {"city1", {2300, 2300, 0}, "the town's north-east corner"},
    {"city1", {3400, 1400, 0}, "the grass north of the road's end"},
    {"city1", {3400, -1400, 0}, "the grass south of the road's end"},
    {"city1", {2650, 420, 0}, "the road east, past the gate"},
    {"city1", {-1800, -650, 0}, "by the west chest"},
    // The mark once turned about its corner: facing south by the north wall, it was drawn beyond the wall.
    {"city1", {0, 2300, 0}, "by the north wall, facing south", {0, -1, 0}},
    {"city1", {-2300, 0, 0}, "by the west wall, facing east", {1, 0, 0}},
    {"cave1", {0, 7900, 0}, "the back of the boss's chamber"},
    {"cave1", {-2400, -2400, 0}, "the hall's south-west corner"},
    {"plain1", {5900, 5900, 0}, "the plain's north-east corner"},
};

TEST(MiniMap, TheLeadersMarkLiesOnThePictureWhereverHeStands) {
    RunningGame game;
    Hands hands(game);
    std::string loaded;
    for (const Place& place : kPlaces) {
        if (loaded != place.level) {
            ASSERT_TRUE(loaded.empty()
                            ? intoLevel(game, hands, place.level)
                            : (state().setUp().levelName(place.level), state().Set_Child_State(GAME_LEVEL_LOADING),
                               game.frame(), hands.enterLevel(place.level)))
                << place.level;
            CTutorialManager::GetInstance()->SetAllDone();
            runScript("VQ.SetPlayerDisregard(1)");
            ASSERT_TRUE(hands.settle());
            loaded = place.level;
        }
        state().getLeader()->SetPos(place.at + vector3df{0, 0, 200});
        state().getLeader()->SetDir(place.facing);
        game.runFrames(20);
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "btn_pause")) << place.where;
        ASSERT_TRUE(game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60)) << place.where;
        game.runFrames(10);
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_map")) << place.where;
        UI_MiniMap& map = *menus().getMiniMap();
        ASSERT_TRUE(game.stepUntil([&] { return map.isOpen(); }, 60)) << place.where;
        game.runFrames(5);

        const float scale = kPictureSide / static_cast<float>(std::max(map.getImageWidth(), map.getImageHeight()));
        const float right = kPictureLeft + static_cast<float>(map.getImageWidth()) * scale;
        const float bottom = kPictureTop + static_cast<float>(map.getImageHeight()) * scale;
        // Where the player sees the mark: the middle of what it draws, turned as it is.
        const std::vector<support::ShownElement> shown = support::shownElements({MENU_MINI_MAP});
        const auto mark = std::find_if(shown.begin(), shown.end(), [](const auto& e) { return e.path == "hero"; });
        ASSERT_NE(mark, shown.end()) << place.where;
        const float x = (mark->left + mark->right) / 2.0f;
        const float y = (mark->top + mark->bottom) / 2.0f;
        EXPECT_TRUE(x >= kPictureLeft && x <= right && y >= kPictureTop && y <= bottom)
            << place.where << ": the mark at (" << x << ", " << y << "), the picture from (" << kPictureLeft << ", "
            << kPictureTop << ") to (" << right << ", " << bottom << ")";
        // And where the leader stands on it: the picture's point of his place, as the picture's frame shows the map.
        const vector3df at = state().getLeader()->CMovement::GetPos();
        const auto [width, height] = UI_MiniMap::PictureSize(place.level);
        const UI_MiniMap::Rectangle square = map.getRectangle();
        const kelvor::core::vector2df on =
            UI_MiniMap::GetImagePos(static_cast<float>(height), static_cast<float>(width),
                                    static_cast<float>(square.minX), static_cast<float>(square.minY),
                                    static_cast<float>(square.maxX), static_cast<float>(square.maxY), at.x, at.y);
        EXPECT_NEAR(x, kPictureLeft + on.x * scale, 2) << place.where;
        EXPECT_NEAR(y, kPictureTop + on.y * scale, 2) << place.where;

        hands.game.back();
        ASSERT_TRUE(game.stepUntil([&] { return !map.isOpen(); }, 60)) << place.where;
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back")) << place.where;
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60)) << place.where;
        ASSERT_TRUE(hands.settle()) << place.where;
    }
}

/// Every place of each level's ground that the leader can walk to, a grid of them found by the level's own
/// collision, lies on the map's picture as the map frames the level: wherever he stands, his mark is on it.
TEST(MiniMap, EveryPlaceOfEachLevelsGroundLiesOnItsPicture) {
    RunningGame game;
    Hands hands(game);
    std::string off;
    std::size_t places = 0;
    for (const char* level : {"city1", "plain1", "cave1"}) {
        if (state().getState() == GAME_FIELD_SCENE) {
            state().setUp().levelName(level);
            state().Set_Child_State(GAME_LEVEL_LOADING);
            game.frame();
            ASSERT_TRUE(hands.enterLevel(level)) << level;
        } else {
            ASSERT_TRUE(intoLevel(game, hands, level)) << level;
        }
        CTutorialManager::GetInstance()->SetAllDone();
        runScript("VQ.SetPlayerDisregard(1)");
        ASSERT_TRUE(hands.settle()) << level;
        if (std::string(level) == "cave1")
            runScript("VQ.SetObstacleActive('cave_gate', 0) VQ.DeleteObject('cave_gate_bars')");
        // The map as the player opens it, for the frame that it gives the level.
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "btn_pause")) << level;
        ASSERT_TRUE(game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60)) << level;
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_map")) << level;
        UI_MiniMap& map = *menus().getMiniMap();
        ASSERT_TRUE(game.stepUntil([&] { return map.isOpen(); }, 60)) << level;
        const UI_MiniMap::Rectangle square = map.getRectangle();
        const auto [width, height] = UI_MiniMap::PictureSize(level);
        hands.game.back();
        ASSERT_TRUE(game.stepUntil([&] { return !map.isOpen(); }, 60)) << level;
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back")) << level;
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60)) << level;

        const groundwalk::Grid grid = groundwalk::flood(*state().physics(), state().getLeader()->CMovement::GetPos());
        ASSERT_TRUE(grid.holes.empty()) << level << ": " << grid.holes.front();
        places += grid.ground.size();
        int shown = 0;
        for (const auto& [cell, z] : grid.ground) {
            const vector3df at = grid.at(cell);
            const kelvor::core::vector2df on =
                UI_MiniMap::GetImagePos(static_cast<float>(height), static_cast<float>(width),
                                        static_cast<float>(square.minX), static_cast<float>(square.minY),
                                        static_cast<float>(square.maxX), static_cast<float>(square.maxY), at.x, at.y);
            if (on.x >= 0 && on.x <= width && on.y >= 0 && on.y <= height) continue;
            if (++shown <= 3)
                off += "\n  " + std::string(level) + ": " + groundwalk::text(at) + " at (" + std::to_string(on.x) +
                       ", " + std::to_string(on.y) + ") of a picture " + std::to_string(width) + " by " +
                       std::to_string(height);
        }
    }
    EXPECT_EQ(off, "") << places << " places";
}

}  // namespace
