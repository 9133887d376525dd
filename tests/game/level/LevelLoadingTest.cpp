#include "game/app/Application.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/data/LevelSelect.h"
#include "game/data/MenuEvent.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/WorldMapState.h"
#include "game/save/SaveGame.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "game/world/CPotal.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kelvor::core::vector3df;
using support::RunningGame;
using support::state;

/// Starts loading a level from the title and runs the steps to the end, standing in for the loading screen's
/// ready event; false when the loading does not reach its last step.
bool load(RunningGame& game, const std::string& level) {
    if (!game.skipToTitle()) return false;
    state().setUp().levelName(level);
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (game.state() != GAME_LEVEL_LOADING || !state().loading().screenShown) return false;
    // The loading screen's ready event moves the loading on.
    if (!game.stepUntil([] { return state().loading().step >= 1; }, 30)) return false;
    return game.stepUntil([] { return state().loading().step == 10 || state().getState() != GAME_LEVEL_LOADING; },
                          30) &&
           state().loading().step == 10;
}

template <class Kind>
std::size_t countOf(const CWorldMapManager& world) {
    const auto objects = world.MapObjects();
    return static_cast<std::size_t>(
        std::count_if(objects.begin(), objects.end(), [](CMapObject* o) { return dynamic_cast<Kind*>(o) != nullptr; }));
}

std::size_t roaming(const GameFlow& game) {
    return static_cast<std::size_t>(
        std::count_if(game.characters().begin(), game.characters().end(), [](const auto& c) {
            const auto* npc = dynamic_cast<const CCharNPC*>(c.get());
            return npc && npc->m_kind == CCharNPC::WalksRoute;
        }));
}

struct LevelCase {
    const char* name;
    std::size_t characters;  ///< NPCs and monsters.
    std::size_t monsters;
    std::size_t portals;
    std::size_t savePoints;
    std::size_t switches;
    std::size_t obstacles;
    std::size_t rooms;
    const char* boxes;  ///< The property scene that the level's script adds.
    std::size_t boxCount;
};

TEST(LevelLoading, EachSampleLevelLoadsWithItsSceneCollisionObjectsAndPeople) {
    const LevelCase cases[] = {
        {"city1", 4, 0, 1, 1, 0, 0, 0, "city1_boxes", 2},
        {"plain1", 5, 3, 2, 0, 0, 0, 0, "plain1_boxes", 1},  // the hostler; the brigand comes with the script
        {"cave1", 2, 1, 1, 0, 1, 1, 3, "cave1_boxes", 2},
    };
    for (const LevelCase& level : cases) {
        SCOPED_TRACE(level.name);
        RunningGame game;
        ASSERT_TRUE(load(game, level.name));
        GameFlow& s = state();
        ASSERT_NE(s.worldMap()->LevelRoot(), nullptr);
        EXPECT_EQ(s.characters().size(), level.characters);
        EXPECT_EQ(roaming(s), level.monsters);
        EXPECT_EQ(countOf<CPotal>(*s.worldMap()), level.portals);
        EXPECT_EQ(countOf<CSavePoint>(*s.worldMap()), level.savePoints);
        EXPECT_EQ(countOf<CSwitchObject>(*s.worldMap()), level.switches);
        EXPECT_EQ(s.worldMap()->Obstacles().size(), level.obstacles);
        EXPECT_EQ(s.worldMap()->Rooms().size(), level.rooms);
        if (level.rooms > 0) {
            EXPECT_EQ(s.worldMap()->Portals().size(), level.rooms - 1);
        }
        EXPECT_EQ(worldMapState(s, level.name), 1);

        // A new game: "vuvodud" leads, standing on the collision ground at the level's last spawn position.
        const CPlayer* leader = s.getLeader();
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(leader->GetName(), "vuvodud");
        vector3df ground;
        ASSERT_TRUE(
            s.physics()->GetRayCollisionResult(leader->GetPos() + vector3df{0, 0, 500}, {0, 0, -1}, ground, 2000))
            << "no collision ground under the leader";
        EXPECT_NEAR(ground.z, 0, 1);
        EXPECT_EQ(s.cameras().current, reinterpret_cast<CCustomCamera*>(s.cameraSet().follow.get()));
        EXPECT_NE(s.naviArrow(), nullptr);
        EXPECT_TRUE(s.navigation().recompute);

        // The boxes come with the property scene, numbered in it, which the level's script adds.
        EXPECT_EQ(countOf<CTreasureBox>(*s.worldMap()), level.boxCount);
    }
}

/// From the end of a loading, into the field through the loading screen's button, and from there into the loading
/// that a portal or a slot asks for, to its end or until it leaves for another state.
bool loadAgain(RunningGame& game) {
    if (!game.tapCharacter(MENU_LOADING, "btn_go") || !game.stepUntilState(GAME_FIELD_SCENE, 10)) return false;
    if (!game.stepUntil([] { return !Application::running()->getMenuMgr()->isEnabled(MENU_LOADING); }, 60))
        return false;
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    // The loading screen's ready event moves the loading on.
    game.stepUntil([] { return state().loading().step == 10 || state().getState() != GAME_LEVEL_LOADING; }, 60);
    return state().getState() == GAME_LEVEL_LOADING && state().loading().step == 10;
}

TEST(LevelLoading, APortalsExitNamesWhereTheLeaderArrives) {
    RunningGame game;
    ASSERT_TRUE(load(game, "plain1"));
    state().setUp().levelName("city1");
    state().setUp().portalExitName("from_plain1");
    ASSERT_TRUE(loadAgain(game));
    const vector3df at = state().getLeader()->GetPos();
    EXPECT_NEAR(at.x, 2900, 1);
    EXPECT_NEAR(at.y, 0, 1);
    EXPECT_TRUE(state().level().portalExitName.empty());
    EXPECT_EQ(worldMapState(state(), "plain1"), 1) << "a level once seen keeps its state";
}

TEST(LevelLoading, ASavedSlotBringsBackItsLevelAndPlaceAndADamagedOneIsRefused) {
    RunningGame game;
    ASSERT_TRUE(load(game, "plain1"));
    state().getLeader()->SetPos({1234, -2345, 10});
    ASSERT_TRUE(save::VQ_DoSave(2, &state().progress().saveHeader));

    // Somewhere else, the slot is chosen: its level, and the leader where it stood.
    state().setUp().levelName("city1");
    ASSERT_TRUE(loadAgain(game));
    state().setUp().slotToLoad(2);
    ASSERT_TRUE(loadAgain(game));
    EXPECT_EQ(state().level().name, "plain1");
    const vector3df at = state().getLeader()->GetPos();
    EXPECT_NEAR(at.x, 1234, 1);
    EXPECT_NEAR(at.y, -2345, 1);
    EXPECT_EQ(state().loading().slotToLoad, flow::kNoSlot);
    EXPECT_EQ(state().progress().saveHeader.version, 0u) << "the slot has been applied";

    // A damaged slot: the title, with the level and slot 0 as they were.
    const std::string autosave = game.saves.read("VQSave_0.sav");
    game.saves.write("VQSave_3.sav", std::string_view("not a slot"));
    state().setUp().slotToLoad(3);
    EXPECT_FALSE(loadAgain(game));
    EXPECT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 5));
    EXPECT_EQ(state().level().name, "plain1");
    EXPECT_NE(state().worldMap()->LevelRoot(), nullptr);
    EXPECT_EQ(game.saves.read("VQSave_0.sav"), autosave);
}

TEST(LevelLoading, AnUnknownLevelIsReportedAndTheGameGoesBackToTheTitle) {
    RunningGame game;
    EXPECT_FALSE(load(game, "atlantis"));
    EXPECT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 5));
    EXPECT_EQ(state().worldMap()->LevelRoot(), nullptr);
}

TEST(LevelLoading, TheLevelSelectTableHasItsFortyTwoPlaces) {
    EXPECT_EQ(maps[2].levelName, "city1");
    EXPECT_EQ(maps[2].partyNames[1], "zirid");
    EXPECT_EQ(maps[2].partyNames[2], "");
    EXPECT_EQ(maps[15].levelName, "cave");
    EXPECT_EQ(maps[15].questId, 30293);
    EXPECT_EQ(maps[41].levelScript, "");
    EXPECT_EQ(maps[41].partyLevel, 1);
    EXPECT_EQ(maps[40].partyNames[6], "roredodo");
}

TEST(LevelLoading, AReadyEventThatTheLoadingDoesNotWaitForSkipsNoStep) {
    RunningGame game;
    ASSERT_TRUE(load(game, "city1"));
    // Late ready events, as a movie that sends its event twice would give: the arrival still has its cameras.
    state().onQzMenuEvent(_QzMenuEvent{MenuEventId::LoadingScreenReady, 0, 0});
    state().onQzMenuEvent(_QzMenuEvent{MenuEventId::LoadingScreenReady, 0, 0});
    EXPECT_EQ(state().loading().step, 10u);
    state().onQzMenuEvent(_QzMenuEvent{MenuEventId::LoadingScreenDone, 0, 0});
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 10));
    EXPECT_NE(state().cameraSet().follow.get(), nullptr);
    EXPECT_TRUE(state().level().ready);
}

}  // namespace
