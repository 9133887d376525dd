#include "ScriptedPlay.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/physics/CPhysicsObject.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

// People and the things of a level stand in the leader's way: walked straight into, each stops him at its body, as
// the leader's and its own bodies meet, however long he pushes.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

struct Obstacle {
    const char* name;
    vector3df from;  ///< where the walk starts, from the thing
    float keptOff;   ///< how near the leader's middle may come to the thing's
};

// The leader's body reaches 80 from his middle; a person's 40 (the level's people), the save point's crystal on its
// pedestal 40, a treasure box's 120 along x (its model is 100 by 60, and 70 more). A pushing body gives a little: the
// leader's middle is kept off the thing's body by at least half his own reach.
const Obstacle kObstacles[] = {
    {"elder", {0, -400, 0}, 40 + 40},
    {"florin", {-400, 0, 0}, 40 + 40},
    {"save_city1", {0, 400, 0}, 40 + 40},
    {"box_city1_1", {400, 0, 0}, 120 + 40},
};

float horizontalDistance(const vector3df& a, const vector3df& b) {
    vector3df d = a - b;
    d.z = 0;
    return d.getLength();
}

TEST(Bodies, TheLeaderWalkingIntoPeopleAndThingsStopsAtTheirBodies) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "city1"));
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.settle());
    for (const Obstacle& obstacle : kObstacles) {
        const vector3df at = Hands::positionOf(obstacle.name);
        ASSERT_NE(at, vector3df()) << obstacle.name;
        ASSERT_TRUE(hands.walkTo(at + obstacle.from, 40)) << obstacle.name << ": " << Hands::where();
        float nearest = std::numeric_limits<float>::max();
        // Two seconds of pushing straight at its middle.
        hands.steer([&] { return at; },
                    [&] {
                        nearest = std::min(nearest, horizontalDistance(state().getLeader()->CMovement::GetPos(), at));
                        return state().getState() != GAME_FIELD_SCENE;
                    },
                    120);
        support::keepPicture(std::string("bodies-") + obstacle.name, game.picture());
        EXPECT_GT(nearest, obstacle.keptOff) << obstacle.name << " let the leader through";
        ASSERT_TRUE(hands.settle()) << obstacle.name;
    }
}

}  // namespace
