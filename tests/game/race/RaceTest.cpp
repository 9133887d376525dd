/*
 * Steps the race manager by hand in fixed slices of time and checks its state, the calls its HUD
 * receives, the rewards, the best times and the win counters. A race goes from Init through a
 * timed set-up and the countdown into racing, then through three timed states to the exit; UnInit
 * comes before the next Init in the same test. Moving the rider has no effect by itself: flags and
 * goal are judged in the next Update, so the tests place the rider, run a frame and then look. The
 * managers are singletons shared by the tests, so the fixture fills them on the way in and empties
 * them on the way out.
 */
#include "game/app/Application.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameState.h"
#include "game/data/IGameCalls.h"
#include "game/data/IScriptCalls.h"
#include "game/data/Ports.h"
#include "game/flow/GameFlow.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/menus/field/UI_Race.h"
#include "game/quest/TrophySystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/world/CFlag.h"
#include "game/world/CMapObject.h"
#include "support/RecordingScreens.h"
#include "support/TempFolder.h"
#include "tools/tables/TableText.h"

#include <gtest/gtest.h>

namespace {

using kelvor::core::vector3df;

constexpr int kLimit = 10000;
// Divides both the 100 ms state lengths and the limit evenly, so states change on exact frames: 2
// updates per timed state, 200 for the whole limit.
constexpr int kStep = 50;
constexpr std::uint32_t kRewardA = 21001;
constexpr std::uint32_t kRewardB = 21002;

// The ids have to match kRewardA and kRewardB, and the names are what the expected result strings
// show for them.
constexpr char kItems[] =
    "id, item:i32, name:text, price:u32, hp:i32, mp:i32, attack:i16, defence:i16, accuracy:i16, magicAttack:i16, "
    "magicDefence:i16, evade:i16, critical:i16, criticalDamage:i16, owner:text, element:float, shardSlots:u8, "
    "condition:u32, skill:text, sortKey:u32, extra:u32\n"
    "0, 21001, Potion, 15, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, All, 0, 0, 0, npt, 60, 0\n"
    "1, 21002, Ether,  12, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, All, 0, 0, 0, npt, 61, 0\n";

/// A three-flag course "plain1" with a 10 s limit at difficulty 1, the rider "vuvodud" and the HUD on a recording
/// movie. Timed states last 100 ms; the countdown lasts until the HUD ends it.
class Race : public support::RecordingScreens {
protected:
    Race() {
        // The item manager reads the binary table from a path, so the text is converted and
        // written to the temporary folder before Set loads it.
        const auto table = tables::parseTableText(kItems, tables::Separator::Comma, "items");
        folder.write("data/odsbinary/ITEM_VALUE.she", tables::writeTable(table.table).bytes);
        CItemManager::GetInstance()->Clear();
        // Capturing standard output keeps whatever the load prints out of the test's own output.
        testing::internal::CaptureStdout();
        CItemManager::GetInstance()->Set("data/odsbinary/ITEM_VALUE.she");
        testing::internal::GetCapturedStdout();
        CInventory::GetInstance()->Clear_All();
        CTrophyProc::GetInstance()->Clear();
        // The goal of 2 means the subject is done at the second win, which the test of three races
        // reaches at its end.
        CTrophyProc::GetInstance()->SetTrophySubject(0, TT_RACES_WON, {2});

        movie(MenuMgr::moviePath(MENU_RACE),
              {"init", "setStr", "setLanguage", "setExit", "startCountdown", "displayTime", "displayFlag",
               "displayFinish", "setResult", "setSpeed", "setHandle", "setPause", "hideAll"});
        menus->setUIProcessEnable(MENU_RACE, true);

        rider = kelvor::makeRef<CPlayer>();
        rider->SetName("vuvodud");
        game.party()->AddPartyMembers("vuvodud", rider);

        races.Reset();
        // Indexed by race state, so a test can replace a single length, as the last one does for
        // RACE_START.
        races.stateLengths = {0, 100, kRaceStateLastsUntilSwitched, 0, 100, 100, 100, 0};
        // Flags are taken within this distance of the rider; the goal has its own, fixed reach of
        // 300.
        races.lootRadius = 100;
        races.initialSpeed = 5;
        races.limitSpeed = 10;
        races.speedUpStep = 3;
        races.speedDownRate = 1;
        SZedireRaceInfo& course = races.Course("plain1");
        course.flagCount = 3;
        course.startPosition = {0, 0, 0};
        course.goalPosition = {5000, 0, 0};
        course.flagPositions = {{1, {1000, 0, 0}}, {2, {2000, 0, 0}}, {3, {3000, 0, 0}}};
        // Both items are the prize for difficulty 1 only; Init with another difficulty finds no
        // limit.
        races.AddLimitTime("plain1", 1, kLimit, {static_cast<int>(kRewardA), static_cast<int>(kRewardB)});
    }
    ~Race() override {
        races.Reset();
        GameState::FreeInstance();
        CInventory::GetInstance()->Clear_All();
        CItemManager::GetInstance()->Clear();
        CTrophyProc::GetInstance()->Clear();
    }

    UI_Race& hud() { return *menus->getRace(); }
    void frames(int milliseconds) {
        // Rounds up to whole steps: 100 gives 2 updates, and 120 would give 3.
        for (int t = 0; t < milliseconds; t += kStep) races.Update(kStep);
    }
    void riderAt(const vector3df& at) { rider->SetPos(at); }
    /// Set up, through the countdown, to the first racing frame.
    void startRacing() {
        riderAt({0, 0, 0});
        races.Init(nullptr, 1, "plain1");
        frames(100);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(races.race.curState, RACE_START);
        // Command "3" is the HUD's word that the countdown is over; without it this state would
        // never end.
        hud().OnFSCommand("3", "");
        ASSERT_EQ(races.race.curState, RACE_RACING);
    }
    /// Through the finish, the ceremony and the result, to the exit.
    std::string finish() {
        // Drops the calls logged so far, so the returned text holds only what the HUD is told from
        // here to the exit.
        takeLog(hud());
        frames(300);
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(races.race.curState, RACE_EXIT);
        return takeLog(hud());
    }
    void takeEveryFlagAndTheGoal() {
        // One frame per flag and one for the goal, so with three flags the whole ride costs 4 * 50
        // = 200 ms of the clock.
        for (const auto& [number, at] : races.race.raceInfo.flagPositions) {
            riderAt(at);
            frames(kStep);
        }
        // 299 units short of the goal, just inside the reach of 300.
        riderAt({5000 - 299, 0, 0});
        frames(kStep);
        ASSERT_EQ(races.race.curState, RACE_FINISH);
    }
    /// The HUD shows the name that the menus give the reward's kind.
    static std::string kindName(int item) {
        testing::internal::CaptureStdout();
        // For "nothing paid" the tests pass -1, which the cast turns into 4294967295, an id the
        // table doesn't have.
        std::string name = MenuMgr::getItemKindName(static_cast<std::uint32_t>(item));
        testing::internal::GetCapturedStdout();
        return name;
    }
    std::uint32_t bagCount(std::uint32_t id) const { return CInventory::GetInstance()->GetItemIDCount(id); }

    support::TempDataFolder folder;
    GameFlow& game = GameFlow::instance();
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    boost::intrusive_ptr<CPlayer> rider;
};

/// A program that runs the race without the application (a tool, a fuzzer) has calls that do nothing in place of the
/// script host and the screens: the race still runs to its end and pays.
TEST_F(Race, ARaceWithoutTheApplicationAsksNothingOfItAndStillPays) {
    Application* const application = Application::running();
    ASSERT_NE(application, nullptr);
    application->takeBackOwnPorts();
    ASSERT_EQ(Application::running(), nullptr);
    ASSERT_EQ(ports::get<IEngine>().getSceneMgr(), nullptr);
    ports::clear<IScriptCalls>();
    ports::clear<IGameCalls>();
    IScriptCalls& scripts = ports::get<IScriptCalls>();
    EXPECT_EQ(scripts.CallFunction("VuvodudRideZedire", false), 0u) << "no script runs";
    EXPECT_EQ(scripts.CallFunction_Return_va("CalculateDamage", false, "ii>", 1, 2), 0.0f);
    EXPECT_FALSE(ports::get<IGameCalls>().HasMenus());
    riderAt({0, 0, 0});
    races.Init(nullptr, 1, "plain1");
    frames(100);
    // No HUD can send the end of the countdown here, so racing is started directly.
    races.race.StateStart(RACE_RACING);
    takeEveryFlagAndTheGoal();
    frames(300);
    application->answerOwnPorts();
    GameFlow::answerPorts();
    EXPECT_EQ(races.race.curState, RACE_EXIT);
    EXPECT_EQ(bagCount(kRewardA), 1u);
    EXPECT_EQ(game.progress().counters.racesWon, 1u);
}

TEST_F(Race, ARaceLostOnTimeThenWonPaysOnce) {
    startRacing();
    // 9950 ms are 199 frames, which leaves exactly one step on the clock.
    frames(kLimit - kStep);
    EXPECT_EQ(races.race.curState, RACE_RACING);
    EXPECT_EQ(races.race.timeLeft, kStep);
    takeLog(hud());
    frames(kStep);
    EXPECT_EQ(races.race.curState, RACE_FINISH) << "the time ran out";
    EXPECT_EQ(races.race.timeLeft, 0);
    EXPECT_NE(takeLog(hud()).find("displayTime(00.00);displayFinish(false)"), std::string::npos)
        << "the clock at nothing left, and the banner told that the time ran out";
    // After the two flags come three groups of three numbers: time used, best before and limit.
    // Here 0,10,0 is the full 10 s, and 0,0,-1 stands for no best time.
    EXPECT_EQ(finish(), "setResult(-1," + kindName(-1) + ",true,false,0,10,0,0,0,-1,0,10,0);")
        << "used all the time, no best before, out of time, nothing paid";
    EXPECT_EQ(game.progress().raceBestTimes.at("plain1"), kLimit) << "a time-out is stored as the limit";
    EXPECT_EQ(game.progress().counters.racesWon, 0u);
    EXPECT_EQ(bagCount(kRewardA), 0u);

    races.UnInit();
    startRacing();
    frames(2000);
    takeEveryFlagAndTheGoal();
    const int used = kLimit - races.race.timeLeft;
    // 2000 ms of waiting plus four frames for three flags and the goal make 2200 ms, shown below
    // as 0,2,20: 2 seconds and 20 hundredths.
    EXPECT_EQ(used, 2000 + 4 * kStep);
    EXPECT_EQ(finish(),
              "setResult(21002," + kindName(21001) + ", " + kindName(21002) + ",true,true,0,2,20,0,10,0,0,10,0);")
        << "the first win after a time-out pays both items, names both and gives the last as the reward";
    EXPECT_EQ(bagCount(kRewardA), 1u);
    EXPECT_EQ(bagCount(kRewardB), 1u);
    EXPECT_EQ(game.progress().raceBestTimes.at("plain1"), used);
    EXPECT_EQ(game.progress().counters.racesWon, 1u);

    races.UnInit();
    startRacing();
    takeEveryFlagAndTheGoal();
    // This ride uses 200 ms, hence 0,0,20, and the time before it, 0,2,20, is now the best to
    // beat.
    EXPECT_EQ(finish(), "setResult(-1," + kindName(-1) + ",true,true,0,0,20,0,2,20,0,10,0);")
        << "a better time pays nothing";
    EXPECT_EQ(bagCount(kRewardA), 1u);
    EXPECT_EQ(game.progress().counters.racesWon, 2u) << "but counts as a win";
    EXPECT_TRUE(CTrophyProc::GetInstance()->GetTrophy(0)->subjects[0].done) << "two wins for the trophy";
}

TEST_F(Race, FlagsAreTakenOnceInAnyOrderAndTheArrowPointsAtTheLowestLeft) {
    startRacing();
    takeLog(hud());
    EXPECT_EQ(races.navTarget, vector3df(1000, 0, 0));

    // 50 units from flag 3, inside the loot radius of 100. Taking the last flag first shows that
    // the order is free.
    riderAt({3000, 50, 0});
    frames(kStep);
    EXPECT_EQ(races.navTarget, vector3df(1000, 0, 0)) << "flag 1 is still the lowest left";
    // 99 units away along another axis, still just inside the radius.
    riderAt({1000, 0, 99});
    frames(kStep);
    EXPECT_EQ(races.navTarget, vector3df(2000, 0, 0));
    // A second frame on the same spot must not count flag 1 again, so the count stays at 2.
    frames(kStep);
    EXPECT_EQ(takeLog(hud()).find("displayFlag(2,3)") != std::string::npos, true);
    EXPECT_EQ(races.race.flagsTaken, 2);
    EXPECT_FALSE(races.flags[1]->GetMeshNode()) << "no model in this test, so taking is by the body's place";

    riderAt({5000, 0, 0});
    frames(kStep);
    EXPECT_EQ(races.race.curState, RACE_RACING) << "the goal waits for every flag";
    riderAt({2000, 0, 0});
    frames(kStep);
    EXPECT_EQ(races.navTarget, vector3df(5000, 0, 0));
    riderAt({5300, 0, 0});
    frames(kStep);
    EXPECT_EQ(races.race.curState, RACE_RACING) << "300 units away is not nearer than 300";
    // The 299 units are along y this time, so the distance to the goal counts all the axes.
    riderAt({5000, 299, 0});
    frames(kStep);
    EXPECT_EQ(races.race.curState, RACE_FINISH);
    const std::string log = takeLog(hud());
    EXPECT_NE(log.find("displayFlag(3,3)"), std::string::npos);
    EXPECT_NE(log.find("displayFinish(true)"), std::string::npos) << "the goal reached in time";
}

TEST_F(Race, TheSpeedButtonStepsUpToAboutTheLimitAndRacingPullsItBack) {
    startRacing();
    // A reference, so each check below reads the current speed rather than a copy.
    const float& speed = game.race().speed;
    EXPECT_FLOAT_EQ(speed, 5) << "the cruising speed at the start";
    // From 5, a full step of 3 is added while the speed is under the limit of 10: 8, then 11, past
    // the limit. The next press sets it to 10, where it stays.
    const float expected[] = {8, 11, 10, 10};
    for (float after : expected) {
        hud().OnFSCommand("2", "");
        EXPECT_FLOAT_EQ(speed, after);
    }
    // Each racing frame takes 1 off: 10 becomes 8 after two. Ten more would reach -2, but the
    // cruising speed of 5 holds it.
    frames(2 * kStep);
    EXPECT_FLOAT_EQ(speed, 8);
    frames(10 * kStep);
    EXPECT_FLOAT_EQ(speed, 5) << "never below the cruising speed";

    races.SetPause(true);
    hud().OnFSCommand("2", "");
    EXPECT_FLOAT_EQ(speed, 5) << "paused";
    hud().setPause(true);
    EXPECT_FALSE(races.IsPaused()) << "the HUD's pause call resumes the race";
}

TEST_F(Race, StatesRunTheirLengthsAndAnUnknownCourseSetsUpNoRace) {
    races.stateLengths[RACE_START] = 100;
    races.Init(nullptr, 7, "plain1");
    EXPECT_EQ(races.race.timeLimit, 0) << "no limit for difficulty 7";
    // 100 ms of set-up and 100 ms of countdown, with no HUD command in between.
    frames(200);
    EXPECT_EQ(races.race.curState, RACE_RACING) << "a timed countdown ends by itself";
    frames(kStep);
    EXPECT_EQ(races.race.curState, RACE_FINISH) << "a limit of 0 ends racing in its first frame";
    hud().OnFSCommand("3", "");
    EXPECT_EQ(races.race.curState, RACE_FINISH) << "the countdown's end starts nothing outside the countdown";
    // Command "4" goes straight to the exit, without waiting for the remaining timed states.
    hud().OnFSCommand("4", "");
    EXPECT_EQ(races.race.curState, RACE_EXIT);
    races.UnInit();

    races.Init(nullptr, 1, "nowhere");
    EXPECT_TRUE(races.flags.empty());
    EXPECT_EQ(races.race.curState, RACE_EXIT) << "the race is not set up, so the game state ends it at once";
}

}  // namespace
