#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/quest/TrophySystem.h"
#include "game/race/CZedireRaceManager.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

// The riding race of the sample as a player finds and rides it: a new game walks out of town onto the plain, the
// hostler by the course offers the ride, and every race is run by the race screen's buttons and by tilting the phone.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

constexpr std::uint32_t kPotion = 21001;
constexpr std::uint32_t kEther = 21002;
/// The plain's course at its first difficulty, as its race script gives it, and its flags.
constexpr int kLimit = 15000;
constexpr int kFlags = 7;
/// The sample's trophy for the first ride on the mount.
constexpr std::size_t kRiderTrophy = 3;
/// The race's frames are clamped to this, so that waiting out the clock takes fewer frames.
constexpr std::chrono::milliseconds kLongFrame{99};

CZedireRaceManager& races() {
    return *CZedireRaceManager::GetInstance();
}
std::uint32_t count(std::uint32_t item) {
    return CInventory::GetInstance()->GetItemIDCount(item);
}

/// A player on the plain who talks the hostler into a race and rides it.
class Rider : public Hands {
public:
    using Hands::Hands;

    /// A key of the phone pauses the race into the in-game menu, where its clock stands; MENU goes back to it.
    void pauseByKeyAndGoOn(HostKey key) {
        pauseAndGoOn([&] { appKeyReleased(static_cast<int>(key)); });
    }
    void pauseAndGoOn(const std::function<void()>& pause) {
        pause();
        game.runFrames(5);
        EXPECT_TRUE(races().IsPaused());
        const int left = races().race.timeLeft;
        UI_InGameMenu* pauseMenu = menus().Get_InGameMenu();
        ASSERT_NE(pauseMenu, nullptr);
        EXPECT_TRUE(pauseMenu->isOpen());
        EXPECT_EQ(pauseMenu->getMode(), UI_InGameMenu::FromRace);
        game.runFrames(30);
        EXPECT_EQ(races().race.timeLeft, left) << "the clock stands while paused";
        support::keepPicture("race-touches-paused", game.picture());
        appKeyReleased(static_cast<int>(HostKey::Menu));
        game.runFrames(3);
        EXPECT_FALSE(races().IsPaused());
        EXPECT_FALSE(pauseMenu->isOpen());
        game.frame();
        EXPECT_LT(races().race.timeLeft, left) << "and runs again";
    }
};

TEST(RaceTouches, TheHostlerOffersTheRaceWhichIsLostOnTimeThenWonAndPaysOnce) {
    RunningGame game;
    Rider player(game);
    ASSERT_EQ(player.startNewGame(), "");
    ASSERT_TRUE(player.walkTo({2000, 0, 0}, 80));
    ASSERT_TRUE(player.walkInto("to_plain1"));
    ASSERT_TRUE(player.enterLevel("plain1"));
    ASSERT_TRUE(player.settle());

    const std::uint32_t potions = count(kPotion);
    const std::uint32_t ethers = count(kEther);
    const std::string leaderName = state().getLeader()->GetName();

    // The hostler asks; no leaves the player in the field, where he asks again.
    ASSERT_TRUE(player.askForARace());
    support::keepPicture("race-touches-1-offer", game.picture());
    ASSERT_TRUE(game.tapCharacter(MENU_GET_ITEM, "yesNo.btn_no"));
    ASSERT_TRUE(player.settle());
    EXPECT_FALSE(Hands::questionShown());
    EXPECT_EQ(state().getState(), GAME_FIELD_SCENE);

    // The first race: its tutorial, the countdown, and the clock runs out while the mount runs where it will.
    ASSERT_TRUE(player.askForARace());
    const vector3df stoodAt = state().getLeader()->CMovement::GetPos();
    ASSERT_TRUE(game.tapCharacter(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_RACE, 30));
    EXPECT_EQ(state().getLeader()->GetName(), "vuvodud");
    EXPECT_EQ(races().race.timeLimit, kLimit);
    ASSERT_TRUE(player.readTutorialToItsEnd());
    // Mounting wins a trophy, whose notice waits for the field: none shows over the running race.
    const bool riderTrophyWaits = !CTrophyProc::GetInstance()->trophyDone[kRiderTrophy];
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_START; }, 300));
    game.runFrames(40);
    support::keepPicture("race-touches-2-countdown", game.picture());
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RACING; }, 300)) << "the countdown ends it";
    // The phone's own pause, as when the player leaves the game for a while, pauses the race as well.
    game.runFrames(30);
    player.pauseAndGoOn([] {
        appPause();
        appResume();
    });
    for (int frame = 0; frame < kLimit / kLongFrame.count() + 60 && races().race.curState == RACE_RACING; ++frame)
        game.frame(kLongFrame);
    EXPECT_EQ(races().race.timeLeft, 0) << "lost on time";
    EXPECT_LT(races().race.flagsTaken, kFlags);
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RESULT; }, 600));
    game.runFrames(5);
    support::keepPicture("race-touches-3-time-out", game.picture());
    ASSERT_TRUE(player.leaveTheRace());
    if (riderTrophyWaits) {
        ASSERT_TRUE(game.stepUntil([&] { return player.closeTrophyNotice(); }, 300))
            << "the rider's trophy is told back in the field";
    }
    CPlayer* leader = state().getLeader();
    EXPECT_EQ(leader->GetName(), leaderName);
    EXPECT_LT(leader->CMovement::GetPos().getDistanceFrom(stoodAt), 1) << "back where the talk was";
    EXPECT_EQ(state().progress().raceBestTimes.at("plain1"), kLimit) << "a time-out is kept as the limit";
    EXPECT_EQ(state().progress().counters.racesWon, 0u);
    EXPECT_EQ(count(kPotion), potions);
    game.runFrames(30);
    support::keepPicture("race-touches-4-back", game.picture());

    // The second: every flag and the goal in time, steered by the arrow. No tutorial any more; the first win pays.
    ASSERT_TRUE(player.askForARace());
    const vector3df secondTalk = state().getLeader()->CMovement::GetPos();
    ASSERT_TRUE(game.tapCharacter(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RACING; }, 400));
    EXPECT_FALSE(CTutorialManager::GetInstance()->IsActive());
    bool pictured = false;
    ASSERT_TRUE(player.rideToTheGoal([&] {
        if (!pictured && races().race.flagsTaken == 2) {
            pictured = true;
            support::keepPicture("race-touches-5-racing", game.picture());
            player.pauseByKeyAndGoOn(HostKey::Menu);
        }
    })) << "flags "
        << races().race.flagsTaken << ", time left " << races().race.timeLeft;
    EXPECT_EQ(races().race.flagsTaken, kFlags);
    EXPECT_GT(races().race.timeLeft, 0);
    const int time = kLimit - races().race.timeLeft;
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RESULT; }, 600));
    game.runFrames(5);
    support::keepPicture("race-touches-6-won", game.picture());
    // The result table names every item of the prize, as the bag gains them.
    std::string table;
    for (const support::ShownElement& element : support::shownElements({MENU_RACE})) table += element.text + "|";
    EXPECT_NE(table.find("Potion, Ether"), std::string::npos) << table;
    ASSERT_TRUE(player.leaveTheRace());
    EXPECT_EQ(count(kPotion), potions + 1) << "the first win pays";
    EXPECT_EQ(count(kEther), ethers + 1);
    EXPECT_EQ(state().progress().counters.racesWon, 1u);
    EXPECT_EQ(state().progress().raceBestTimes.at("plain1"), time);
    EXPECT_LT(state().getLeader()->CMovement::GetPos().getDistanceFrom(secondTalk), 1);

    // The third, won again: it counts, and pays nothing more.
    ASSERT_TRUE(player.askForARace());
    ASSERT_TRUE(game.tapCharacter(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RACING; }, 400));
    bool paused = false;
    ASSERT_TRUE(player.rideToTheGoal([&] {
        if (!paused && races().race.flagsTaken == 4) {
            paused = true;
            player.pauseByKeyAndGoOn(HostKey::Back);
            // And by the screen's own pause button.
            player.pauseAndGoOn([&] { game.tapCharacter(MENU_RACE, "btn_pause"); });
        }
    }));
    ASSERT_TRUE(player.leaveTheRace());
    EXPECT_EQ(count(kPotion), potions + 1);
    EXPECT_EQ(count(kEther), ethers + 1);
    EXPECT_EQ(state().progress().counters.racesWon, 2u);
    EXPECT_EQ(state().getLeader()->GetName(), leaderName);
    EXPECT_TRUE(menus().Get_Joystic()->isShown()) << "the field has its stick again";
}

}  // namespace
