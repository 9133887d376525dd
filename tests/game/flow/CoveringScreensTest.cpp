#include "GamePlaces.h"
#include "ScriptedPlay.h"
#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Cheat.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/save/SaveSlots.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Every screen whose row lets it cover what is under it, opened the game's own way over a battle that waits for the
// player to pick the foe of an Attack: a tap on the screen, off its own buttons, where a foe stands under it, is the
// screen's, and the battle under it picks nobody. The screens are taken from the screens' rows, so that a screen that
// comes to cover finds its way into this sweep or fails it.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

/// How each screen that covers is opened from the in-game menu that the battle's pause opens, by its buttons; the
/// debug overlay alone has no way from there.
struct Opening {
    int screen;
    std::vector<const char*> buttons;  ///< on the in-game menu, then on the screen that the first opened
};

const std::vector<Opening>& openings() {
    static const std::vector<Opening> table = {
        {MENU_IN_GAME_MENU, {}},
        {MENU_INVEN, {"btn_status"}},
        {MENU_SHARD, {"btn_shards"}},
        {MENU_VENDER, {"btn_use"}},
        {MENU_LEADER_CHANGE, {"btn_leader"}},
        {MENU_MINI_MAP, {"btn_map"}},
        {MENU_SUB_QUEST, {"btn_quests"}},
        {MENU_SAVE_LOAD, {"btn_load"}},
        {MENU_OPTION, {"btn_settings"}},
        {MENU_WORLD_MAP, {"btn_map", "btn_world"}},
        {MENU_GET_ITEM, {"btn_quit"}},
        {MENU_MAIN_MENU, {"btn_help"}},
    };
    return table;
}

/// The screens that cover, and have no way to open over a battle from its menu: the developer's overlay, and the
/// chapter's page, which a script alone shows, at a chapter's end in the field (its covering is swept over the
/// in-game menu by `ScriptRequests.AChapterThatAScriptShowsOverTheInGameMenu…` under the rules).
bool withoutAWayOver(int screen) {
    return screen == MENU_CHEAT || screen == MENU_CHAPTER_RESULT;
}

/// What the battle under the screens would do with a tap on a foe: its target picked and struck, its own screen back.
struct BattleSeen {
    int targetMode = 0;
    std::vector<float> hp;
    bool battleScreen = false;
    StateCode state = GAME_NO_REQUEST;
    bool operator==(const BattleSeen&) const = default;
};

/// Where a point of the world, raised by `rise`, stands on the screen, through the battle's view.
bool screenPointOfWorld(kelvor::core::vector3df point, float rise, int& x, int& y) {
    kelvor::scene::CSceneManager* scene = Application::running() ? Application::running()->getSceneMgr() : nullptr;
    if (!scene || !scene->getSceneCollisionManager()) return false;
    point.z += rise;
    const kelvor::core::position2di at = scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point);
    x = at.x;
    y = at.y;
    return x > 0 && y > 0 && x < 854 && y < 480;
}

BattleSeen seen(const CBattleManager& battle) {
    BattleSeen now;
    now.targetMode = battle.TargetMode();
    const CCharacterManager& fighters = *CCharacterManager::GetInstance();
    for (int slot = 0; slot < fighters.GetTotalNum(); ++slot)
        if (CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot)))
            now.hp.push_back(fighter->Info().m_Stat.hp);
    now.battleScreen = menus().isEnabled(MENU_BATTLE);
    now.state = state().getState();
    return now;
}

TEST(CoveringScreens, ATapOnAScreenThatCoversTheBattleNeverPicksTheFoeUnderIt) {
    for (int id = 0; id < MENU_COUNT; ++id) {
        if (!MenuMgr::mayCover(id) || withoutAWayOver(id)) continue;
        bool known = false;
        for (const Opening& opening : openings()) known = known || opening.screen == id;
        EXPECT_TRUE(known) << "screen " << id << " covers what is under it, and the sweep has no way to open it";
    }
    for (const Opening& opening : openings()) {
        SCOPED_TRACE("screen " + std::to_string(opening.screen));
        EXPECT_TRUE(MenuMgr::mayCover(opening.screen));
        RunningGame game{RunningGame::Settings{.width = 854}};
        Hands hands{game};
        ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 30));
        CBattleManager* battle = scripted::intoBattle(game, hands);
        ASSERT_NE(battle, nullptr) << Hands::where();
        CCharacterLogic& hero = *scripted::combatant(0);
        ASSERT_TRUE(hands.heroIdle(hero));
        // Attack: the battle waits for a foe, which a tap on him picks.
        ASSERT_TRUE(hands.tapShown("cmd0"));
        game.runFrames(2);
        ASSERT_NE(battle->TargetMode(), 0) << "the Attack waits for its foe";
        // Where the foes stand on the screen, seen before anything covers them.
        std::vector<std::pair<int, int>> foes;
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        for (int slot = 0; slot < fighters.GetTotalNum(); ++slot) {
            CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot));
            int x = 0, y = 0;
            if (fighter && fighter != &hero && screenPointOfWorld(fighter->GetPos(), 40, x, y)) foes.emplace_back(x, y);
        }
        ASSERT_FALSE(foes.empty());

        // The load list's first slot, the level's automatic save, is a button that stands over the battle's one
        // foe, wholly: with no file in it, it lies flat on the list's panel and the foe stands under the panel.
        if (opening.screen == MENU_SAVE_LOAD) {
            ASSERT_TRUE(save::VQ_ClearSaveFile(save::kAutosaveSlot));
        }
        game.back();
        ASSERT_TRUE(game.stepUntil([] { return menus().covers(MENU_IN_GAME_MENU); }, 60)) << "the pause's menu";
        game.runFrames(MenuMgr::kCloseFrames + 3);
        for (const char* button : opening.buttons) {
            const int on = button == opening.buttons.front() ? MENU_IN_GAME_MENU : MENU_MINI_MAP;
            ASSERT_TRUE(hands.tap(on, button)) << button << " " << Hands::where();
            game.runFrames(MenuMgr::kCloseFrames + 3);
        }
        ASSERT_TRUE(game.stepUntil([&] { return menus().covers(opening.screen); }, 120))
            << "the screen is up over the battle";
        game.runFrames(MenuMgr::kCloseFrames + 3);

        const std::vector<support::ShownElement> own = support::shownElements({opening.screen});
        int tapped = 0;
        for (const auto& foe : foes) {
            for (const int dy : {-30, 0, 30}) {
                const int x = foe.first, y = foe.second + dy;
                bool onAButton = false;
                for (const auto& element : own)
                    onAButton = onAButton || (element.button && x >= element.left - 4 && x <= element.right + 4 &&
                                              y >= element.top - 4 && y <= element.bottom + 4);
                if (onAButton) continue;
                const BattleSeen before = seen(*battle);
                game.tap(x, y);
                game.runFrames(3);
                ++tapped;
                EXPECT_TRUE(seen(*battle) == before) << "a tap at " << x << ", " << y << " reached the battle";
                EXPECT_TRUE(menus().covers(opening.screen)) << "a tap at " << x << ", " << y;
            }
        }
        EXPECT_GT(tapped, 0) << "some foe stands under the screen off its buttons";
    }
}

/// Whether the field or the battle under the in-game menu runs on.
bool gameRuns() {
    if (state().getState() == GAME_BATTLE) {
        const CBattleManager* battle = GameFlow::instance().battle();
        return battle && !battle->IsPaused();
    }
    const UI_GetItem* hud = menus().Get_GetItem();
    return hud && hud->isPauseButtonShown();
}

/// The title's help pages are drawn.
bool helpUp() {
    const UI_MainMenu* title = menus().Get_MainMenu();
    return menus().isEnabled(MENU_MAIN_MENU) && title && title->getPageState() == UI_MainMenu::Help;
}

// The in-game menu's Help opens the title's help pages over the paused field or battle; they are left by their own
// Back, which brings the menu back. MENU on them once closed the menu under them and left the pages over a field that
// ran on, its stick walking the leader under them; a touch beside their panel reached the field.
TEST(CoveringScreens, TheInGameMenusHelpKeepsMenuAndEveryTouchUntilItsBackLeavesIt) {
    for (const bool inBattle : {false, true}) {
        SCOPED_TRACE(inBattle ? "over a battle" : "over the field");
        RunningGame game{RunningGame::Settings{.width = 854}};
        Hands hands{game};
        ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 30));
        if (inBattle) {
            ASSERT_NE(scripted::intoBattle(game, hands), nullptr) << Hands::where();
        }
        game.runFrames(30);
        if (inBattle)
            game.back();
        else
            game.menu();
        ASSERT_TRUE(game.stepUntil([] { return menus().covers(MENU_IN_GAME_MENU); }, 60)) << "the pause's menu";
        game.runFrames(MenuMgr::kCloseFrames + 3);
        // Help tapped and MENU pressed in one frame, as the host hands in what came during a pause.
        int helpX = 0, helpY = 0;
        ASSERT_TRUE(game.characterPoint(MENU_IN_GAME_MENU, "btn_help", helpX, helpY));
        game.press(helpX, helpY);
        game.release(helpX, helpY);
        game.menu();
        game.frame();
        ASSERT_TRUE(game.stepUntil(helpUp, 120)) << "the help is up";
        game.runFrames(MenuMgr::kCloseFrames + 3);
        const kelvor::core::vector3df feet = state().party()->GetLeader()->CMovement::GetPos();
        for (int press = 0; press < 3; ++press) {
            game.menu();
            game.runFrames(MenuMgr::kCloseFrames + 3);
            EXPECT_TRUE(helpUp()) << "MENU " << press + 1;
            EXPECT_FALSE(gameRuns()) << "MENU " << press + 1;
        }
        // The stick's corner and the open ground beside the panel: the pages' own.
        for (const auto& [x, y] : {std::pair{40, 400}, std::pair{20, 240}, std::pair{840, 240}}) {
            game.press(x, y);
            game.runFrames(20);
            game.move(x + 30, y - 30);
            game.runFrames(20);
            game.release(x + 30, y - 30);
            game.runFrames(5);
        }
        EXPECT_TRUE(helpUp());
        EXPECT_FALSE(gameRuns());
        if (!inBattle) {
            const kelvor::core::vector3df now = state().party()->GetLeader()->CMovement::GetPos();
            EXPECT_LT((now - feet).getLength(), 1.0f) << "the leader walked under the help";
        }
        ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "help.btn_help_back")) << Hands::where();
        ASSERT_TRUE(game.stepUntil([] { return !menus().isEnabled(MENU_MAIN_MENU); }, 120)) << "the help left";
        game.runFrames(MenuMgr::kCloseFrames + 3);
        EXPECT_TRUE(menus().covers(MENU_IN_GAME_MENU)) << "the menu back";
        EXPECT_FALSE(gameRuns());
    }
}

}  // namespace

// A screen that is closing is leaving the player: its buttons answer nothing more. The title fades out as the new
// game's first level begins to load; a tap on each of its buttons during the fade opens nothing over the loading and
// brings the title back from nowhere, and the loading goes on to the opening's cut scene.
TEST(ClosingScreens, TheTitleFadingOutAsALevelLoadsAnswersNoTap) {
    const char* const buttons[] = {"btn_options", "btn_continue", "btn_quit", "btn_help", "btn_new"};
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        RunningGame game;
        ASSERT_TRUE(game.toTitle());
        int x = 0;
        int y = 0;
        ASSERT_TRUE(game.characterPoint(MENU_MAIN_MENU, button, x, y));
        ASSERT_TRUE(game.tapCharacter(MENU_MAIN_MENU, "btn_new"));
        ASSERT_TRUE(game.stepUntilState(GAME_LEVEL_LOADING, 60));
        ASSERT_TRUE(menus().isEnabled(MENU_MAIN_MENU)) << "the title is still fading out";
        game.tap(x, y);
        std::vector<int> open;
        for (int frame = 0; frame < 60; ++frame) {
            game.frame();
            for (int id = 0; id < MENU_COUNT; ++id)
                if ((MenuMgr::isMenuScreen(id) && menus().isEnabled(id)) || menus().covers(id)) open.push_back(id);
        }
        EXPECT_EQ(open, std::vector<int>{}) << "screens that opened over the loading, once a frame each";
        EXPECT_FALSE(menus().isEnabled(MENU_MAIN_MENU)) << "the title came back over the loading";
        const StateCode now = state().getState();
        EXPECT_TRUE(now == GAME_LEVEL_LOADING || now == GAME_CINEMATIC) << int(now);
        for (int frame = 0; frame < 600 && !game.tapCharacter(MENU_LOADING, "btn_go"); ++frame) game.frame();
        EXPECT_TRUE(game.stepUntilState(GAME_CINEMATIC, 600)) << "state " << int(state().getState());
    }
}

// The developer's level select stays over the level it began until its Close, as its page has it: the jump begins a
// new game, which empties the purse, so the values the page sets reach the new game only from the page still up over
// its loading. Gold set before the jump is gone after it; gold set over the loading is the new game's.
TEST(ClosingScreens, TheDevelopersPageStaysOverTheLevelItBeganForTheValuesItSetsThere) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    menus().getCheat()->init();
    game.runFrames(3);
    ASSERT_TRUE(game.tapCharacter(MENU_CHEAT, "btn_gold"));
    game.runFrames(3);
    ASSERT_TRUE(game.tapCharacter(MENU_CHEAT, "level1"));
    ASSERT_TRUE(game.stepUntilState(GAME_LEVEL_LOADING, 60));
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 0u) << "the new game's purse";
    game.runFrames(MenuMgr::kCloseFrames + 3);
    ASSERT_TRUE(menus().isEnabled(MENU_CHEAT)) << "the page over the loading";
    ASSERT_TRUE(game.tapCharacter(MENU_CHEAT, "btn_gold"));
    game.runFrames(MenuMgr::kCloseFrames + 3);
    ASSERT_TRUE(game.tapCharacter(MENU_CHEAT, "back"));
    game.runFrames(MenuMgr::kCloseFrames + 3);
    support::Hands hands(game);
    ASSERT_TRUE(hands.enterLevel("plain1")) << "loading " << state().level().name;
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 99999u);
    EXPECT_FALSE(menus().isEnabled(MENU_CHEAT));
}

// A button takes the touches on the pixels that draw it, to its very edges, and none beside it: a tap on each corner
// pixel of the Skip of the opening's cut scene skips the scene, and one just past each edge does not.
TEST(ButtonEdges, TheSkipOfACutSceneTakesEveryPixelThatDrawsItAndNoneBeside) {
    // The box holds the pixels from its left and top edges up to, and not with, its right and bottom ones.
    struct Corner {
        const char* where;
        bool fromLeft;
        int dx;  ///< from the left edge, or from the right one
        bool fromTop;
        int dy;  ///< from the top edge, or from the bottom one
        bool skips;
    };
    const Corner corners[] = {
        {"top left", true, 0, true, 0, true},
        {"bottom right", false, -1, false, -1, true},
        {"above the top", true, 0, true, -1, false},
        {"left of the left", true, -1, true, 0, false},
        {"below the bottom", false, -1, false, 0, false},
        {"right of the right", false, 0, false, -1, false},
    };
    for (const Corner& corner : corners) {
        SCOPED_TRACE(corner.where);
        RunningGame game;
        ASSERT_TRUE(game.toTitle());
        ASSERT_TRUE(game.tapCharacter(MENU_MAIN_MENU, "btn_new"));
        ASSERT_TRUE(game.stepUntilState(GAME_CINEMATIC, 600));
        for (int frame = 0; frame < 600 && !game.tapCharacter(MENU_LOADING, "btn_go"); ++frame) game.frame();
        std::optional<support::ShownElement> skip;
        ASSERT_TRUE(game.stepUntil(
            [&] {
                for (const support::ShownElement& element : support::shownElements({MENU_DIALOG}))
                    if (element.path == "btn_skip") skip = element;
                return skip.has_value();
            },
            900));
        game.runFrames(30);
        const int x = (corner.fromLeft ? skip->left : skip->right) + corner.dx;
        const int y = (corner.fromTop ? skip->top : skip->bottom) + corner.dy;
        ASSERT_EQ(state().getState(), GAME_CINEMATIC);
        ASSERT_LT(skip->left + 4, skip->right);
        game.tap(x, y);
        game.runFrames(3);
        const flow::CutSceneSkip& skipping = GameFlow::instance().skip();
        EXPECT_EQ(skipping.countdown >= 0 || skipping.done, corner.skips)
            << "a tap at (" << x << ", " << y << ") on a Skip drawn from (" << skip->left << ", " << skip->top
            << ") up to (" << skip->right << ", " << skip->bottom << ")";
    }
}

// A finger put down on a button of a screen over the field is the button's, however far it slides off it: the view
// stays where it faced. The same slide begun on the open field turns it, so that the drag is seen to be measured.
TEST(FingersOnButtons, AFingerPutDownOnThePauseButtonTurnsNoView) {
    for (const bool onTheButton : {true, false}) {
        SCOPED_TRACE(onTheButton ? "from the pause button" : "from the open field");
        RunningGame game;
        ASSERT_TRUE(places::toField(game, "city1"));
        std::optional<support::ShownElement> pause;
        ASSERT_TRUE(game.stepUntil(
            [&] {
                for (const support::ShownElement& element : support::shownElements({MENU_GET_ITEM}))
                    if (element.path == "btn_pause") pause = element;
                return pause.has_value() && GameFlow::instance().cameraSet().follow;
            },
            600));
        game.runFrames(30);
        const int x = onTheButton ? (pause->left + pause->right) / 2 : 400;
        const int y = onTheButton ? (pause->top + pause->bottom) / 2 : 200;
        const kelvor::core::vector3df before = GameFlow::instance().cameraSet().follow->GetGoalDirection();
        game.press(x, y);
        game.frame();
        for (int step = 1; step <= 8; ++step) {
            game.move(x - step * 30, y + step * 10);
            game.frame();
        }
        game.release(x - 240, y + 80);
        game.frame();
        const kelvor::core::vector3df after = GameFlow::instance().cameraSet().follow->GetGoalDirection();
        EXPECT_EQ((after - before).getLength() < 1e-3f, onTheButton)
            << "the goal went from (" << before.x << ", " << before.y << ", " << before.z << ") to (" << after.x << ", "
            << after.y << ", " << after.z << ")";
        EXPECT_EQ(state().getState(), GAME_FIELD_SCENE);
    }
}
