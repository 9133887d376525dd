#include "GroundWalk.h"
#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/TextNumbers.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

// The map of the in-game menu as a player reads it: wherever the leader stands in a level, his mark lies on the
// picture of the level, not beside it.

namespace {

using kelvor::core::vector3df;
using support::FieldHands;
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

namespace {

/// Where the map draws its quest mark, in screen pixels, and whether it draws one; empty when its quest line is blank.
/// The line's box, where it is drawn.
struct QuestShown {
    std::string line;
    bool marked = false;
    float x = 0, y = 0;
    int lineLeft = 0, lineTop = 0, lineRight = 0, lineBottom = 0;
};

/// Nearer its mark's middle than this, down the screen, a line's words stand by it: the mark's half and the room
/// that a line of words leaves under them.
constexpr float kNextToItsMark = 24;

QuestShown questOnTheMap() {
    QuestShown shown;
    for (const support::ShownElement& element : support::shownElements({MENU_MINI_MAP})) {
        if (element.path == "quest") {
            shown.line = element.text;
            shown.lineLeft = element.left, shown.lineTop = element.top;
            shown.lineRight = element.right, shown.lineBottom = element.bottom;
        }
        if (element.path != "target") continue;
        shown.marked = true;
        shown.x = (element.left + element.right) / 2.0f;
        shown.y = (element.top + element.bottom) / 2.0f;
    }
    return shown;
}

/// Where a place of the level lies on the map's picture as the screen shows it.
std::pair<float, float> onThePicture(const vector3df& at) {
    const UI_MiniMap& map = *menus().getMiniMap();
    const float scale = kPictureSide / static_cast<float>(std::max(map.getImageWidth(), map.getImageHeight()));
    const UI_MiniMap::Rectangle square = map.getRectangle();
    const kelvor::core::vector2df on =
        UI_MiniMap::GetImagePos(static_cast<float>(map.getImageHeight()), static_cast<float>(map.getImageWidth()),
                                static_cast<float>(square.minX), static_cast<float>(square.minY),
                                static_cast<float>(square.maxX), static_cast<float>(square.maxY), at.x, at.y);
    return {kPictureLeft + on.x * scale, kPictureTop + on.y * scale};
}

/// The arrival in a level as the story has it, the hall's ambush fought and its result left.
bool arriveIn(RunningGame& game, Hands& hands, const char* level) {
    state().setUp().levelName(level);
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!hands.enterLevel(level)) return false;
    hands.settle();
    if (game.stepUntilState(GAME_BATTLE, 200)) {
        if (!hands.fightUntil([] { return state().battle()->GetGameState() == GS_RESULT; })) return false;
        game.runFrames(30);
        while (hands.tap(MENU_GET_ITEM, "single.btn_ok", 30)) {
        }
        if (!hands.tap(MENU_BATTLE_RESULT, "done", 300) || !game.stepUntilState(GAME_FIELD_SCENE, 400)) return false;
    }
    CTutorialManager::GetInstance()->SetAllDone();
    runScript("VQ.SetPlayerDisregard(1)");
    return hands.settle();
}

// A quest under way is on the map of every level of the story: its line says so and its mark stands where the way to
// it leads there, as the level's data place it: the one to talk to, the portal on towards the level to reach, the
// foe to beat. On the way home the mark leads home, not back into the cave.
TEST(MiniMap, AQuestUnderWayIsMarkedWhereItsWayLeadsInEveryLevel) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    CTutorialManager::GetInstance()->SetAllDone();
    struct Stage {
        const char* level;
        const char* story;  ///< What the story has done before the map is opened, as its scripts do it.
        std::uint32_t quest;
        const char* where;
        vector3df at;  ///< From the levels' texts, or the body's place for one who stands where his script put him.
    };
    const Stage stages[] = {
        {"city1", "", 110, "the elder", FieldHands::positionOf("elder")},
        {"city1", "VQ.DoQuestComplete(110)", 120, "the town's way to the plain", {3450, 0, 15}},
        {"plain1", "", 120, "the plain's way into the cave", {0, 6150, 15}},
        {"cave1", "", 130, "the cave's keeper", {0, 6800, 0}},
        {"cave1", "VQ.DoQuestComplete(130)", 140, "the cave's way out", {0, -2950, 15}},
        {"plain1", "", 140, "the plain's way to the town", {0, -6150, 15}},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.where);
        if (state().level().name != stage.level) {
            ASSERT_TRUE(arriveIn(game, hands, stage.level)) << Hands::where();
        }
        if (*stage.story) {
            runScript(stage.story);
            game.runFrames(30);
            // Its words, what the quest paid and the skills that its levels bring, each read in its turn.
            for (int turn = 0; turn < 40 && !(state().getState() == GAME_FIELD_SCENE && !state().dialog().shown &&
                                              !FieldHands::noticeShown() && !Hands::questionShown());
                 ++turn) {
                if (!hands.tap(MENU_GET_ITEM, "single.btn_ok", 5) && !hands.tap(MENU_GET_ITEM, "info.btn_ok", 5))
                    hands.talkThrough([] { return !state().dialog().shown; }, 60);
            }
            ASSERT_TRUE(hands.settle()) << Hands::where();
        }
        ASSERT_TRUE(CQuestProc::GetInstance()->IsCurrent(stage.quest)) << Hands::where();
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "btn_pause")) << Hands::where();
        ASSERT_TRUE(game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60));
        game.runFrames(10);
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_map"));
        ASSERT_TRUE(game.stepUntil([] { return menus().getMiniMap()->isOpen(); }, 60));
        game.runFrames(10);
        support::keepPicture(std::string("minimap-quest-") + stage.level + "-" + std::to_string(stage.quest),
                             game.picture());

        const QuestShown shown = questOnTheMap();
        EXPECT_EQ(shown.line, CTextManager::GetInstance()->GetStr(text_ids::kQuests)) << "the quest's line";
        EXPECT_TRUE(shown.marked) << "the quest's mark";
        const auto [x, y] = onThePicture(stage.at);
        EXPECT_NEAR(shown.x, x, 4) << "the mark's place across";
        EXPECT_NEAR(shown.y, y, 4) << "the mark's place down";
        // The line names the mark: it stands right over it or right under it, its words centred on it, and not as a
        // heading far from it.
        EXPECT_TRUE(shown.lineLeft < shown.x && shown.x < shown.lineRight) << "the line across its mark";
        const float gap =
            shown.y < float(shown.lineTop) ? float(shown.lineTop) - shown.y : shown.y - float(shown.lineBottom);
        EXPECT_TRUE(gap >= 0 && gap < kNextToItsMark)
            << "the line from " << shown.lineTop << " to " << shown.lineBottom << " and its mark at " << shown.y;

        game.back();
        ASSERT_TRUE(game.stepUntil([] { return !menus().getMiniMap()->isOpen(); }, 60));
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back"));
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
        ASSERT_TRUE(hands.settle());
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

}  // namespace
