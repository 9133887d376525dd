#include "ScriptedPlay.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/world/CMapObject.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/Hands.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <string>

// The ways out of the sample's levels, as a player meets them: each road that leads on ends in a passage, and a
// leader who walks down the passage to its end, straight along any line across its width, leaves for the level
// that it leads to. The passages are read off the levels' texts, not off the objects that the game made of them.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

/// A passage at the end of a road: the level, where the test's party arrives in it, the portal standing in it, the
/// level that it leads to, the middle of its mouth and of its end, and its width.
struct Passage {
    const char* level;
    const char* arrival;
    const char* portal;
    const char* leadsTo;
    vector3df mouth;
    vector3df end;
    float width;
};

// city1: the road east, between the hedges, to the wall at x 3500; plain1: the road south to the wall at y -6400,
// and the gap in the north cliffs to the cave's mouth at y 6200; cave1: the alcove of the hall's south wall, to its
// end at y -3000. Each is 700 wide; the mouths lie out in the open before them.
const Passage kPassages[] = {
    {"city1", "from_plain1", "to_plain1", "plain1", {2600, 0, 0}, {3500, 0, 0}, 700},
    {"plain1", "from_city1", "to_city1", "city1", {0, -5500, 0}, {0, -6400, 0}, 700},
    {"plain1", "from_cave1", "to_cave1", "cave1", {0, 5300, 0}, {0, 6200, 0}, 700},
    {"cave1", "from_plain1", "to_plain1", "plain1", {0, -2100, 0}, {0, -3000, 0}, 700},
};

/// Where across the passage each walk goes, as shares of the half width that the leader's body leaves free.
constexpr float kOffsets[] = {-1, -0.5f, 0, 0.5f, 1};
/// The leader's body keeps its middle this far from a wall.
constexpr float kLeaderReach = 80;
/// A walk that reaches the end's wall and goes no further has ended there.
constexpr int kWalkFrames = 900;

/// Loads a level as a portal would, arriving at a named place, and waits for the player to have the field.
bool arrive(RunningGame& game, Hands& hands, const Passage& passage) {
    state().setUp().levelName(passage.level);
    state().setUp().portalExitName(passage.arrival);
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!hands.enterLevel(passage.level)) return false;
    // Monsters that roam near a passage would start a battle; this is about the ways on alone.
    runScript("VQ.SetPlayerDisregard(1)");
    return hands.settle();
}

/// The portal's circle is drawn where the portal stands.
bool drawnAt(const char* name) {
    const auto* portal = named<CMapObject>(name);
    const kelvor::scene::ISceneNode* mesh = portal ? portal->GetMeshNode() : nullptr;
    if (!mesh || !mesh->isVisible()) return false;
    vector3df d = mesh->getAbsolutePosition() - portal->CPhysicsObject::m_position;
    d.z = 0;
    return d.getLength() < 1;
}

TEST(WaysOn, AWalkDownEachPassageAtAnyOffsetLeadsOnToTheNextLevel) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(game.toTitle());
    CTutorialManager::GetInstance()->SetAllDone();
    for (const Passage& passage : kPassages) {
        vector3df along = passage.end - passage.mouth;
        along.normalize();
        const vector3df across{-along.y, along.x, 0};
        const float free = passage.width / 2 - kLeaderReach;
        for (const float share : kOffsets) {
            const std::string walk = std::string(passage.level) + "'s " + passage.portal + " at " +
                                     std::to_string(static_cast<int>(share * free)) + " across";
            ASSERT_TRUE(arrive(game, hands, passage)) << walk << ": " << Hands::where();
            EXPECT_TRUE(drawnAt(passage.portal)) << walk << ": the way on shows where it stands";
            const vector3df start = passage.mouth + across * (share * free);
            ASSERT_TRUE(hands.walkTo(start, 30)) << walk << ": to the mouth; " << Hands::where();
            // On past the end's wall, which stops the leader if nothing else does.
            const vector3df beyond = passage.end + along * 500 + across * (share * free);
            const bool left = hands.steer([&] { return beyond; },
                                          [] { return state().getState() == GAME_LEVEL_LEAVING; }, kWalkFrames);
            EXPECT_TRUE(left) << walk << ": the leader stopped at " << Hands::where();
            if (!left) continue;
            EXPECT_EQ(state().level().name, passage.leadsTo) << walk;
            ASSERT_TRUE(hands.enterLevel(passage.leadsTo)) << walk << ": " << Hands::where();
        }
    }
}

}  // namespace

namespace {

bool placeNameShows(const char* name) {
    for (const support::ShownElement& element : support::shownElements({MENU_MAP_TITLE}))
        if (element.text.find(name) != std::string::npos) return true;
    return false;
}

// The name that a level shows as the player arrives is that level's: a player who turns straight back through the
// way he came by does not find it over the next.
TEST(WaysOn, APlacesNameShownOnArrivalGoesWithItsLevel) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    // The elder's errand sends the hero out onto the plain.
    ASSERT_TRUE(hands.pressHand(2));
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(hands.walkTo({2000, 0, 0}, 80));
    ASSERT_TRUE(hands.walkInto("to_plain1"));
    ASSERT_TRUE(hands.enterLevel("plain1"));
    // The hero's first words there, then the plain's name.
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(placeNameShows("Plain")) << "the plain's name shows as the party arrives";
    ASSERT_TRUE(hands.walkInto("to_city1"));
    ASSERT_TRUE(hands.enterLevel("city1"));
    for (int frame = 0; frame < 90; ++frame) {
        ASSERT_FALSE(placeNameShows("Plain")) << "the plain's name over the town, frame " << frame;
        game.frame();
    }
}

}  // namespace
