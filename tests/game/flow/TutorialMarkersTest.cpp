#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/race/CZedireRaceManager.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

// Every tutorial of the game that points with a ring or a hand, at each size of screen that the sample is built for
// and at the widest shapes of phone: as each marker shows, the player does what may bring a screen over the one it
// points into (the phone's pause, MENU, BACK, the tutorial's Skip, then the pause of the screen under it), and the
// rules on every frame judge the marker over each.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;
using namespace scripted;

constexpr const char* kMarkersUnderNoScreenOver =
    "a tutorial's marker shows only while the screen it points into takes the touches";
constexpr const char* kRingRoundItsButton =
    "the tutorial's highlight frames the whole button it points at and stands over no other";

/// A weapon that the new party may wear, so that the equipment's tutorial moves its hand.
constexpr std::uint32_t kBlade = 12002;

struct ScreenSize {
    int width;
    int height;
};

bool overlayShows(const char* path) {
    IMenuBase* overlay = menus().getScreen(MENU_TUTORIAL);
    return overlay && menus().isEnabled(MENU_TUTORIAL) && overlay->Find(path) && overlay->Find(path)->get_visible();
}

bool markerShown() {
    return overlayShows("flash") || overlayShows("hand");
}

/// Reads the tutorial's pages on until its ring or its hand shows.
bool onToTheMarker(RunningGame& game) {
    for (int frame = 0; frame < 900; ++frame) {
        if (markerShown()) return true;
        if (!(overlayShows("popup") && game.tapCharacter(MENU_TUTORIAL, "popup.btn_ok"))) game.frame();
    }
    return false;
}

/// The ways into a tutorial, each from a game made for it, up to its first page; and the pause of the screen that
/// it explains, which the player may tap once it is over.
struct WayIn {
    std::function<bool(RunningGame&, Hands&)> reach;
    std::function<void(RunningGame&, Hands&)> pauseUnder;
};

/// Into a running battle against the plain's skeleton and goblin, offered as the battle of the tutorial's number.
bool intoBattleTutorial(RunningGame& game, Hands& hands, int tutorial) {
    if (!intoLevel(game, hands, "plain1", 0)) return false;
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    tutorials.SetAllDone();
    runScript("VQ.SetPlayerDisregard(1)");
    if (!hands.settle()) return false;
    state().party()->GetLeader()->SetPos(vector3df(-1000, 3500, 10));
    game.runFrames(2);
    runScript("VQ.DoBattle_Base('skeleton_a', 'skeleton', 'goblin', '-')");
    if (!game.stepUntilState(GAME_BATTLE, 120)) return false;
    CBattleManager* battle = state().battle();
    if (!game.stepUntil([battle] { return battle->GetGameState() == GS_PLAY; }, 900)) return false;
    for (int slot = 0; slot < CCharacterManager::GetInstance()->GetTotalNum(); ++slot)
        combatant(slot)->MutableInfo().m_Stat.hp = combatant(slot)->MutableInfo().m_Stat.maxHP = 999;
    tutorials.InitTutorials();
    for (int other = CTutorialManager::kFirstTutorial; other <= CTutorialManager::kLastTutorial; ++other)
        if (other != tutorial) tutorials.SetDone(other);
    state().setUp().battlesStarted(static_cast<std::uint32_t>(tutorial));
    return game.stepUntil([&] { return tutorials.GetCurrent() == tutorial && overlayShows("popup"); }, 600);
}

/// From a new game's field, a blade in the bag, into a page of the in-game menu, whose first opening starts its
/// tutorial.
bool intoPage(RunningGame& game, Hands& hands, const char* button) {
    if (hands.startNewGame() != "" || !hands.settle()) return false;
    CInventory::GetInstance()->AddItemID(kBlade, CInventory::AnySlot, 1);
    if (!hands.tap(MENU_GET_ITEM, "btn_pause")) return false;
    if (!game.stepUntil([] { return menus().covers(MENU_IN_GAME_MENU); }, 60)) return false;
    game.runFrames(10);
    return hands.tap(MENU_IN_GAME_MENU, button) && game.stepUntil([] { return overlayShows("popup"); }, 300);
}

const std::map<int, WayIn>& waysIn() {
    const auto battle = [](int tutorial) {
        return WayIn{[tutorial](RunningGame& game, Hands& hands) { return intoBattleTutorial(game, hands, tutorial); },
                     [](RunningGame& game, Hands&) { game.tapCharacter(MENU_BATTLE, "cmd4"); }};
    };
    const auto page = [](const char* button) {
        return WayIn{[button](RunningGame& game, Hands& hands) { return intoPage(game, hands, button); },
                     // The page is left for the in-game menu under it, and that for the field.
                     [](RunningGame& game, Hands&) {
                         game.back();
                         game.runFrames(20);
                         game.back();
                     }};
    };
    static const std::map<int, WayIn> ways = {
        {1, battle(1)},
        {2, battle(2)},
        {3, battle(3)},
        {4, battle(4)},
        {7, page("btn_status")},
        {8, page("btn_shards")},
        {9,
         {[](RunningGame& game, Hands& hands) {
              if (!intoLevel(game, hands, "plain1")) return false;
              runScript("VQ.StartZedireRace(1, 'plain1')");
              return game.stepUntilState(GAME_RACE, 120) && game.stepUntil([] { return overlayShows("popup"); }, 300);
          },
          [](RunningGame& game, Hands&) { game.tapCharacter(MENU_RACE, "btn_pause"); }}},
    };
    return ways;
}

/// Whether a tutorial's script shows a ring or a hand.
bool pointsWithAMarker(int tutorial) {
    std::ifstream file(RunningGame::sampleData() / CTutorialManager::ScriptFile(tutorial));
    EXPECT_TRUE(file) << CTutorialManager::ScriptFile(tutorial);
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return script.find("TT.FlashPointSet(") != std::string::npos || script.find("TT.CursorSet(") != std::string::npos;
}

class TutorialMarkersAt : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(TutorialMarkersAt, StandOverNoScreenThatTheTutorialDidNotPointInto) {
    RunningGame::Settings settings;
    settings.width = GetParam().width;
    settings.height = GetParam().height;
    int swept = 0;
    for (int tutorial = CTutorialManager::kFirstTutorial; tutorial <= CTutorialManager::kLastTutorial; ++tutorial) {
        if (!pointsWithAMarker(tutorial)) continue;
        SCOPED_TRACE("tutorial " + std::to_string(tutorial));
        const auto way = waysIn().find(tutorial);
        ASSERT_NE(way, waysIn().end()) << "a tutorial that points with a marker and has no way in here";
        RunningGame game(settings);
        Hands hands(game);
        ASSERT_TRUE(way->second.reach(game, hands)) << Hands::where();
        ASSERT_EQ(CTutorialManager::GetInstance()->GetCurrent(), tutorial);
        ASSERT_TRUE(onToTheMarker(game));
        // What a player may do while the marker shows; the tutorial goes on through each.
        game.pause();
        game.runFrames(3);
        game.resume();
        game.runFrames(30);
        game.menu();
        game.runFrames(30);
        ASSERT_TRUE(CTutorialManager::GetInstance()->IsActive()) << "the tutorial goes on";
        // Skipped, or read to its end where its hand has moved on to a page without Skip, and the screen under it
        // paused at once, while the overlay still fades out.
        if (!(overlayShows("btn_skip") && game.tapCharacter(MENU_TUTORIAL, "btn_skip"))) {
            ASSERT_TRUE(hands.readTutorialToItsEnd());
        }
        game.frame();
        EXPECT_FALSE(CTutorialManager::GetInstance()->IsActive());
        way->second.pauseUnder(game, hands);
        game.runFrames(30);
        support::keepPicture("tutorial-markers-" + std::to_string(GetParam().width) + "-" + std::to_string(tutorial),
                             game.picture());
        EXPECT_EQ(game.rules().breaksOf(kMarkersUnderNoScreenOver), 0);
        EXPECT_EQ(game.rules().breaksOf(kRingRoundItsButton), 0);
        ++swept;
    }
    EXPECT_GE(swept, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TutorialMarkersAt,
                         ::testing::Values(ScreenSize{800, 480}, ScreenSize{854, 480}, ScreenSize{960, 640},
                                           ScreenSize{1200, 540}, ScreenSize{1260, 540}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
