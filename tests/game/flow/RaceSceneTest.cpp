/*
 * Drives a race from the yes/no offer through loading, running and ending, and checks the state
 * requests, leader and positions at each stage. The tests call the scene update functions directly
 * and read the requested state from the machine's pending field, so no main loop runs. Game flow
 * and race manager are shared instances, which the fixture fills before each test and resets after
 * it. The last two tests reach the same objects through ports, which must be installed before they
 * are fetched.
 */
#include "game/battle/CCharacterManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/flow/GameWorldServices.h"
#include "game/items/ItemPorts.h"
#include "game/race/CZedireRaceManager.h"

#include <gtest/gtest.h>

namespace {

using kelvor::core::vector3df;

/// A party led by "dazev" with "vuvodud" beside it, and the course "plain1".
class RaceScene : public testing::Test {
protected:
    // Both references below are bound before this body runs, although they are declared after it.
    // Members are added before one is named leader, and the leader stands away from the course
    // start so that a later return to (-50, 70, 0) can be told from staying at the start.
    RaceScene() {
        for (const char* name : {"dazev", "vuvodud"}) {
            auto player = kelvor::makeRef<CPlayer>();
            player->SetName(name);
            game.party()->AddPartyMembers(name, player);
        }
        game.party()->SetLeader("dazev", true);
        game.getLeader()->SetPos({-50, 70, 0});
        races.Reset();
        SZedireRaceInfo& course = races.Course("plain1");
        course.flagCount = 1;
        course.startPosition = {100, 100, 0};
        // Flags are keyed from 1. This one is 40 higher than the start, so a rider facing it level
        // must ignore the height: (0, 800, 40) flattens to (0, 800, 0), which normalises to (0, 1,
        // 0).
        course.flagPositions[1] = {100, 900, 40};
        course.goalPosition = {100, 2000, 0};
        races.AddLimitTime("plain1", 1, 30000, {});
    }
    ~RaceScene() override {
        races.Reset();
        GameState::FreeInstance();
    }

    GameFlow& game = GameFlow::instance();
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
};

TEST_F(RaceScene, OnlyAYesToAnOfferedRaceInTheFieldOrItsScenesStartsTheCourse) {
    struct Offer {
        int kind;
        bool yes;
        StateCode state;
        bool starts;
    };
    // A question that a battle's script asked may be answered while the battle runs or ends: that is no race.
    const Offer offers[] = {
        {2, true, GAME_FIELD_SCENE, true},  {2, true, GAME_CINEMATIC, true},    {2, false, GAME_FIELD_SCENE, false},
        {0, true, GAME_FIELD_SCENE, false}, {4, true, GAME_FIELD_SCENE, false}, {2, true, GAME_BATTLE, false},
        {2, true, GAME_BATTLE_END, false},  {2, true, GAME_OVER, false},        {2, true, GAME_RACE, false}};
    for (const Offer& offer : offers) {
        SCOPED_TRACE(testing::Message() << offer.kind << offer.yes << " in state " << int(offer.state));
        // Each row clears the state, request and race left by the one before; otherwise the
        // request from the first two rows would still be pending when the third expects none.
        game.setUp().currentState(offer.state);
        game.setUp().noStateRequest();
        game.setUp().noRace();
        game.dialogue().ShowScriptPopup(offer.kind);
        game.dialogue().AnswerRaceOffer(offer.yes);
        EXPECT_EQ(game.machine().pending, offer.starts ? GAME_RACE_LOADING : GAME_NO_REQUEST);
        EXPECT_EQ(game.race().course, offer.starts ? "plain1" : "");
        EXPECT_EQ(game.race().kind, offer.starts ? 2 : 0);
        EXPECT_FALSE(game.dialog().shown) << "the popup is gone in every case";
    }
    // The field that is being left for a battle starts none either.
    game.setUp().currentState(GAME_FIELD_SCENE);
    // The current state is still the field here and only the pending request names the battle, so
    // checking the current state alone would let the race replace it.
    game.Set_Child_State(GAME_BATTLE_LOADING);
    game.setUp().racePopupKind(2);
    game.dialogue().AnswerRaceOffer(true);
    EXPECT_EQ(game.machine().pending, GAME_BATTLE_LOADING);
}

TEST_F(RaceScene, TheRiderRunsTheRaceAndTheLeaderComesBackWhereItStood) {
    // The 1 matches the difficulty under which the fixture registered its 30000 limit, which is
    // why that limit is expected after loading.
    game.setRaceCourse(1, "plain1");
    game.Update_ZedireScene_Loading();
    EXPECT_EQ(game.machine().pending, GAME_RACE);
    EXPECT_EQ(races.leaderName, "dazev");
    EXPECT_EQ(races.returnPosition, vector3df(-50, 70, 0));
    CPlayer* rider = game.getLeader();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->GetName(), "vuvodud");
    EXPECT_EQ(rider->GetPos(), vector3df(100, 100, 0));
    EXPECT_EQ(rider->GetDir(), vector3df(0, 1, 0)) << "facing flag 1, level";
    EXPECT_EQ(races.race.curState, RACE_START_READY);
    EXPECT_EQ(races.race.timeLimit, 30000);

    // Jumping straight to the exit state skips the race itself; the next progress update turns it
    // into a request for the end scene.
    races.race.StateStart(RACE_EXIT);
    game.Update_ZedireScene_Prog();
    EXPECT_EQ(game.machine().pending, GAME_RACE_END);

    game.Update_ZedireScene_End();
    EXPECT_EQ(game.machine().pending, GAME_FIELD_SCENE);
    // Fetched again because the end scene changes the leader; the earlier pointer still refers to
    // the rider.
    CPlayer* leader = game.getLeader();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetName(), "dazev");
    EXPECT_EQ(leader->GetPos(), vector3df(-50, 70, 0));
    EXPECT_TRUE(game.navigation().recompute);
    EXPECT_TRUE(races.flags.empty());
}

TEST_F(RaceScene, AnUnknownCourseStartsFromTheOriginAndEndsAtOnce) {
    // The rider already leads, so loading has nobody to swap in and the end must leave the same
    // member leading.
    game.party()->SetLeader("vuvodud", true);
    game.setRaceCourse(game.race().kind, "nowhere");
    game.Update_ZedireScene_Loading();
    EXPECT_EQ(game.getLeader()->GetName(), "vuvodud");
    EXPECT_EQ(game.getLeader()->GetPos(), vector3df(0, 0, 0));
    races.race.StateStart(RACE_EXIT);
    game.Update_ZedireScene_Prog();
    game.Update_ZedireScene_End();
    EXPECT_EQ(game.getLeader()->GetName(), "vuvodud");
}

TEST_F(RaceScene, TheGamesEndForgetsTheCoursesThatTheNextStartMakesAgain) {
    // Rewards are appended to the course's list, which the fixture left empty. If the course
    // survived the game's end, the second call would make it {21001, 21001} instead of {21001}.
    races.AddLimitTime("plain1", 1, 30000, {21001});
    game.Finalize();
    EXPECT_EQ(races.FindCourse("plain1"), nullptr) << "its rewards would be appended to again";
    races.AddLimitTime("plain1", 1, 30000, {21001});
    EXPECT_EQ(races.FindCourse("plain1")->rewardsByDifficulty.at(1), std::vector<int>{21001});
}

TEST_F(RaceScene, TheWorldIsRacingOnlyWhileTheRaceRunsUnpaused) {
    InstallGameWorldServices();
    const IRacing& world = ports::get<IRacing>();
    // Racing needs three things at once: the race game state, the running race phase and no pause.
    // Each check below breaks just one of them.
    races.race.curState = RACE_RACING;
    game.setUp().currentState(GAME_FIELD_SCENE);
    EXPECT_FALSE(world.IsRacing()) << "outside the race state";
    game.setUp().currentState(GAME_RACE);
    EXPECT_TRUE(world.IsRacing());
    races.SetPause(true);
    EXPECT_FALSE(world.IsRacing()) << "paused";
    races.SetPause(false);
    races.race.curState = RACE_FINISH;
    EXPECT_FALSE(world.IsRacing()) << "past the goal";
    ports::clear<IRacing>();
    ports::clear<IItemPlaced>();
    ports::clear<ITradeSound>();
    ports::clear<IEquipmentAnnouncing>();
    ports::clear<IPartySkills>();
}

TEST_F(RaceScene, TheBagGivesSkillsToTheWholeParty) {
    InstallGameWorldServices();
    IPartySkills& host = ports::get<IPartySkills>();

    auto& skills = CCharacterManager::GetInstance()->MutableSkillID();
    // The port takes the skill's name while members are asked by number, so this entry links the
    // two. The table belongs to a shared manager, hence the erase at the end.
    skills["ward"] = 41;
    host.setPartySkill("ward", true);
    for (const char* name : {"dazev", "vuvodud"}) EXPECT_TRUE(game.party()->GetPartyMember(name)->IsEnableSkill(41));
    host.setPartySkill("ward", false);
    for (const char* name : {"dazev", "vuvodud"}) EXPECT_FALSE(game.party()->GetPartyMember(name)->IsEnableSkill(41));
    skills.erase("ward");
    ports::clear<IItemPlaced>();
    ports::clear<ITradeSound>();
    ports::clear<IEquipmentAnnouncing>();
    ports::clear<IPartySkills>();
}

}  // namespace
