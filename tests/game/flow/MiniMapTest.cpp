#include "ScriptedPlay.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_MiniMap.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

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

// The map screen's layout: its picture starts at (40, 90) and is 360 along its longer side; a mark's clip stands 6
// up and left of the point it marks.
constexpr float kPictureLeft = 40;
constexpr float kPictureTop = 90;
constexpr float kPictureSide = 360;
constexpr float kMarkOffset = 6;

struct Place {
    const char* level;
    vector3df at;
    const char* where;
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
                            : (state().mutableLevel().name = place.level, state().Set_Child_State(GAME_LEVEL_LOADING),
                               game.frame(), hands.enterLevel(place.level)))
                << place.level;
            CTutorialManager::GetInstance()->SetAllDone();
            runScript("VQ.SetPlayerDisregard(1)");
            ASSERT_TRUE(hands.settle());
            loaded = place.level;
        }
        state().getLeader()->SetPos(place.at + vector3df{0, 0, 200});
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
        qbswf::character* mark = map.Find("hero");
        ASSERT_NE(mark, nullptr);
        const qbswf::point origin = mark->get_world_matrix().transform({0, 0});
        const float x = origin.x / 20 + kMarkOffset;
        const float y = origin.y / 20 + kMarkOffset;
        EXPECT_TRUE(x >= kPictureLeft && x <= right && y >= kPictureTop && y <= bottom)
            << place.where << ": the mark at (" << x << ", " << y << "), the picture from (" << kPictureLeft << ", "
            << kPictureTop << ") to (" << right << ", " << bottom << ")";

        hands.game.back();
        ASSERT_TRUE(game.stepUntil([&] { return !map.isOpen(); }, 60)) << place.where;
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back")) << place.where;
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60)) << place.where;
        ASSERT_TRUE(hands.settle()) << place.where;
    }
}

}  // namespace
