#include "game/app/Application.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBattleCamera.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "game/world/CBaseObjectIndex.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Clock.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Battles of the sample played as a player plays them: the leader is walked into a monster with the stick, and
// every order of the battle is a tap on the battle screen or on the battle itself.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

CCharacterLogic* combatant(int slot) {
    return CCharacterManager::GetInstance()->GetCharacterLogic(slot);
}

constexpr std::uint32_t kPotion = 21001;

/// The battle's result figures as the rules of the result give them, worked out here from what the battle shows.
struct Reward {
    int experience = 0;
    std::uint32_t gold = 0;
    std::uint32_t potions = 0;
};

int timeRank(std::uint32_t playMs) {
    return playMs <= 60000 ? 0 : playMs <= 120000 ? 1 : 2;
}
int hpLossRank(std::uint32_t percent) {
    return percent <= 20 ? 0 : percent <= 50 ? 1 : 2;
}
int experienceGain(float total, int timeRank, int hpRank) {
    return static_cast<int>(total + total * (0.2f - 0.1f * static_cast<float>(timeRank)) +
                            total * (0.2f - 0.1f * static_cast<float>(hpRank)));
}
/// The result's drop rolls: a generator of its own, seeded at its first draw from the clock's milliseconds within
/// the second, then x * 1664525 + 1013904223; an entry drops when (x >> 16) mod 10000 is below its chance x 100.
struct DropRolls {
    explicit DropRolls(std::int64_t clockMs) : x(static_cast<std::uint32_t>(clockMs % 1000)) {}
    bool drops(float chance) {
        x = x * 1664525u + 1013904223u;
        return static_cast<float>((x >> 16) % 10000) < chance * 100.0f;
    }
    std::uint32_t x;
};

/// A monster of the plain is walked into with the stick; the battle is fought by taps on the battle screen and on
/// the monster itself; the result pays what its rules give, and the leader stands in the field with it.
TEST(BattleTouches, AMonsterWalkedIntoIsFoughtByTouchesAndItsRewardStaysInTheField) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(game.toTitle());
    // The plain, as a new game's party arrives there, with two potions in the bag and the battle tutorials behind it.
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    game.runFrames(30);
    CTutorialManager::GetInstance()->SetAllDone();
    BattleRandom::ForgetSeeds();
    CInventory::GetInstance()->AddItemID(kPotion, CInventory::AnySlot, 2);
    CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    const std::int32_t expBefore = leader->GetAbility().exp;
    const std::uint32_t goldBefore = CInventory::GetInstance()->GetGold();
    const vector3df start = leader->CMovement::m_position;

    ASSERT_TRUE(hands.walkIntoMonster("goblin_b")) << "state " << int(state().getState());
    EXPECT_EQ(state().encounter().npc, CBaseObjectIndex::GetInstance()->FindByName("goblin_b"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120));
    CBattleManager& battle = *state().battle();
    ASSERT_TRUE(game.stepUntil([&] { return battle.GetGameState() == GS_PLAY; }, 900));
    ASSERT_EQ(CCharacterManager::GetInstance()->PlayerNum(), 1) << "the new game's leader fights alone";
    EXPECT_EQ(state().cameras().current, state().cameraSet().battle.get()) << "the battle frames itself";
    CCharacterLogic& hero = *combatant(0);
    CCharacterLogic& goblin = *combatant(1);
    ASSERT_EQ(goblin.Info().m_strName, "goblin");
    // The goblin is given the HP to stand until the limit break, so that every order is seen to work.
    goblin.MutableInfo().m_Stat.hp = goblin.MutableInfo().m_Stat.maxHP = 400;
    ASSERT_TRUE(hands.heroIdle(hero));
    support::keepPicture("touches-1-battle", game.picture());

    // Attack, on the goblin's button.
    float hp = goblin.Info().m_Stat.hp;
    ASSERT_TRUE(hands.tapShown("cmd0"));
    game.frame();
    game.frame();
    ASSERT_TRUE(hands.tapLastTarget());
    ASSERT_TRUE(game.stepUntil([&] { return goblin.Info().m_Stat.hp < hp; }, 900)) << "the attack struck";
    ASSERT_TRUE(hands.heroIdle(hero));

    // A skill: Rally, the first of the panel, on the party.
    const float mp = hero.Info().m_Stat.mp;
    ASSERT_TRUE(hands.pick("cmd1", "pick0"));
    support::keepPicture("touches-2-skills", game.picture());
    ASSERT_TRUE(hands.tapLastTarget());
    ASSERT_TRUE(game.stepUntil([&] { return hero.Buffs().HasBuff(14); }, 900)) << "Rally's attack buff";
    EXPECT_LT(hero.Info().m_Stat.mp, mp);
    ASSERT_TRUE(hands.heroIdle(hero));

    // An item: a potion on the leader.
    ASSERT_TRUE(hands.pick("cmd2", "pick0"));
    ASSERT_TRUE(hands.tapLastTarget());
    ASSERT_TRUE(game.stepUntil([] { return CInventory::GetInstance()->GetItemIDCount(kPotion) == 1; }, 900));
    ASSERT_TRUE(hands.heroIdle(hero));

    // The limit break, its gauge filled: its button comes last, and its target is a tap on the goblin itself.
    hero.ModifyLimitBreakGage(static_cast<int>(hero.Info().m_nLimitBreakMax));
    ASSERT_TRUE(hands.pick("cmd1", "pick2"));
    // The foe stands low on HP now, so that the limit break ends the battle.
    goblin.SetHP(std::min(goblin.Info().m_Stat.hp, 5.0f));
    const auto [x, y] = goblin.ScreenPoint(goblin.GetPos() + vector3df(0, 0, 60));
    game.tap(x, y);
    ASSERT_TRUE(game.stepUntil([&] { return hero.StateType() == CharState::LimitBreak; }, 900))
        << "tapped at " << x << "," << y;
    support::keepPicture("touches-3-limit-break", game.picture());

    // The win; the drops are rolled as the result starts.
    std::int64_t resultClock = 0;
    ASSERT_TRUE(game.stepUntil(
        [&] {
            resultClock = platform::Clock::milliseconds();
            return battle.GetGameState() == GS_RESULT;
        },
        30 * 60 * 20));
    ASSERT_EQ(battle.GetBattleResult(), 0) << "won";

    // What the rules pay: a goblin's 24 experience graded by time and by the HP lost; its 15 gold; its potion at 40 %.
    const CCharacterLogic& after = *combatant(0);
    const std::uint32_t lost =
        static_cast<std::uint32_t>((after.Info().m_Stat.maxHP - static_cast<std::uint32_t>(after.Info().m_Stat.hp)) *
                                   100 / after.Info().m_Stat.maxHP);
    const int gain = experienceGain(24, timeRank(battle.PlayTime()), hpLossRank(lost));
    DropRolls rolls(resultClock);
    const bool potionDropped = rolls.drops(40);
    EXPECT_TRUE(rolls.drops(100)) << "gold is certain";
    EXPECT_EQ(after.Info().m_Stat.exp, expBefore + gain);
    game.runFrames(30);
    support::keepPicture("touches-4-result", game.picture());

    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE_RESULT, "done"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 600)) << "back in the field";
    game.runFrames(30);
    support::keepPicture("touches-5-field", game.picture());
    EXPECT_EQ(leader->GetAbility().exp, expBefore + gain);
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), goldBefore + 15);
    EXPECT_EQ(CInventory::GetInstance()->GetItemIDCount(kPotion), 1u + (potionDropped ? 1 : 0));
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("goblin_b"), nullptr) << "the goblin left the plain";
    EXPECT_TRUE(menus().Get_Joystic()->isShown());
    // Back where the meeting was, somewhere on the way from the start.
    EXPECT_LT(leader->CMovement::m_position.getDistanceFrom(start),
              start.getDistanceFrom(vector3df(2000, 800, 0)) + 300);
}

/// A victory whose experience passes the next level's raises the hero's level in the field, fills his HP and MP
/// as a new level does, and the result screen says so in place of the figure passed.
TEST(BattleTouches, AVictoryThatPassesTheNextLevelRaisesTheLevelAndTheResultSaysSo) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(game.toTitle());
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    game.runFrames(30);
    CTutorialManager::GetInstance()->SetAllDone();
    CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader->GetLevel(), 1u);
    // Ten short of the second level, which the table puts at 100; a goblin gives at least 24.
    const std::int32_t next = leader->GetAbility().nextLevelExp;
    ASSERT_EQ(next, 100);
    leader->SetEXP(static_cast<std::uint32_t>(next - 10), false);
    leader->SetHP(leader->GetAbility().maxHP / 2);
    ASSERT_EQ(leader->GetLevel(), 1u);

    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 300));
    ASSERT_TRUE(hands.attackUntil([] { return state().battle()->GetGameState() == GS_RESULT; }));
    ASSERT_EQ(state().battle()->GetBattleResult(), 0) << "won";
    game.runFrames(30);
    support::keepPicture("touches-level-up", game.picture());
    const std::int32_t after = leader->GetAbility().exp;
    ASSERT_GE(after, next);
    qbswf::as_value line;
    menus().getScreen(MENU_BATTLE_RESULT)->Find("line1")->get_member(qbswf::qb_string("text"), &line);
    EXPECT_EQ(std::string(line.to_string()),
              std::string(CCharacterManager::GetInstance()->CharacterInfo().at("vuvodud").m_strDisplayName) + "  EXP " +
                  std::to_string(next - 10) + " -> " + std::to_string(after) + "  Level up!");

    ASSERT_TRUE(hands.tap(MENU_BATTLE_RESULT, "done", 300));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 600));
    EXPECT_EQ(leader->GetLevel(), 2u);
    EXPECT_EQ(leader->GetAbility().nextLevelExp, 300) << "the next level is the third";
    EXPECT_EQ(leader->GetAbility().maxHP, 180u) << "the second level's HP";
    EXPECT_EQ(leader->GetAbility().hp, 180.0f) << "a new level fills the HP";
}

/// A new game by touches: a save in town, then the plain, whose arrival saves again, and a brigand there whose battle
/// is lost; the game over offers to go on from the last save, and yes brings back the plain as the party arrived,
/// from where it wins an encounter.
TEST(BattleTouches, AScriptedBattleLostContinuesFromTheLastSaveAndAnEncounterIsWonAfter) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");

    // The town's save point, slot 1.
    const vector3df point = Hands::positionOf("save_city1");
    // Far enough that turning to it does not walk into its pedestal.
    ASSERT_TRUE(hands.walkTo(point + vector3df{0, 220, 0}, 40));
    hands.face(point);
    ASSERT_TRUE(hands.pressHand(1)) << "the save point; " << Hands::where();
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot1"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntil([] { return state().progress().continueSlot == 1; }, 30));
    const std::uint32_t savedGold = CInventory::GetInstance()->GetGold();
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_back"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));

    // Out onto the plain, and up to the brigand, who will not talk.
    ASSERT_TRUE(hands.walkTo({2000, 0, 0}, 80));
    ASSERT_TRUE(hands.walkInto("to_plain1"));
    ASSERT_TRUE(hands.enterLevel("plain1"));
    ASSERT_TRUE(hands.settle());
    EXPECT_EQ(state().progress().continueSlot, 0) << "the arrival's own save is the last";
    const vector3df arrivedAt = state().getLeader()->CMovement::GetPos();
    const vector3df brigand = Hands::positionOf("brigand");
    ASSERT_NE(brigand, vector3df{}) << "the plain's script placed him";
    ASSERT_TRUE(hands.walkTo(brigand + vector3df{0, -170, 0}, 40));
    hands.face(brigand);
    CInventory::GetInstance()->AddItemID(kPotion, CInventory::AnySlot, 1);  // lost with the game
    ASSERT_TRUE(hands.pressHand(2)) << "the brigand";
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 300));
    EXPECT_TRUE(state().encounter().scripted);
    EXPECT_EQ(state().encounter().scriptedName, "brigand");
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    ASSERT_TRUE(
        game.stepUntil([&] { return tutorials.IsActive() || state().battle()->GetGameState() == GS_PLAY; }, 900));
    const int tutorial = tutorials.GetCurrent();
    EXPECT_EQ(tutorial, 1) << "the game's first battle explains itself";
    game.runFrames(60);  // past the curtain of the battle's start
    support::keepPicture("touches-6-brigand", game.picture());

    // The party fights on and falls.
    ASSERT_TRUE(hands.attackUntil([] { return state().getState() == GAME_OVER; }));
    EXPECT_EQ(state().battle()->GetBattleResult(), 1) << "lost";
    EXPECT_FALSE(state().encounter().scripted);
    EXPECT_TRUE(state().encounter().scriptedEnemies.empty());
    EXPECT_FALSE(tutorials.IsActive());
    if (tutorial != 0) {
        EXPECT_TRUE(tutorials.IsDone(tutorial)) << "the fall ends the tutorial for good";
    }
    game.runFrames(40);
    support::keepPicture("touches-7-defeat", game.picture());

    // The question to go on comes after two seconds; yes brings back the save.
    ASSERT_TRUE(game.stepUntil([] { return state().gameOver().step == flow::GameOver::Step::Asking; }, 200));
    game.runFrames(5);
    support::keepPicture("touches-8-continue", game.picture());
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(hands.enterLevel("plain1")) << "state " << int(state().getState());
    ASSERT_TRUE(hands.settle());
    game.runFrames(30);
    support::keepPicture("touches-9-continued", game.picture());
    const CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    EXPECT_NEAR(leader->CMovement::GetPos().x, arrivedAt.x, 1);
    EXPECT_NEAR(leader->CMovement::GetPos().y, arrivedAt.y, 1);
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), savedGold);
    EXPECT_EQ(CInventory::GetInstance()->GetItemIDCount(kPotion), 0u) << "the bag is the save's";
    ASSERT_NE(leader->GetMeshNode(), nullptr);
    EXPECT_TRUE(leader->GetMeshNode()->isVisible()) << "the leader stands on the plain again";
    EXPECT_TRUE(menus().Get_Joystic()->isShown());
    EXPECT_FALSE(menus().isEnabled(MENU_BATTLE));

    // A goblin of the plain is met and beaten.
    const std::int32_t exp = leader->GetAbility().exp;
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 300));
    EXPECT_FALSE(state().encounter().scripted);
    ASSERT_TRUE(hands.attackUntil([] { return state().battle()->GetGameState() == GS_RESULT; }));
    EXPECT_EQ(state().battle()->GetBattleResult(), 0) << "won";
    game.runFrames(30);
    ASSERT_TRUE(hands.tap(MENU_BATTLE_RESULT, "done", 300));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 600));
    EXPECT_GT(state().getLeader()->GetAbility().exp, exp);
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), savedGold + 15) << "a goblin's certain 15 gold";
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("goblin_b"), nullptr);
}

/// The field HUD's question, as the player reads it.
std::string questionText() {
    IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
    qbswf::character* question = hud && menus().isEnabled(MENU_GET_ITEM) ? hud->Find("yesNo") : nullptr;
    if (!question || !question->get_visible()) return "";
    qbswf::as_value text;
    question->get_member(qbswf::qb_string("text"), &text);
    return text.to_string();
}

/// Where a battle lost leads, by its question: what it says, and where its yes goes on from.
void loseToTheBrigand(RunningGame& game, Hands& hands, const char* where) {
    SCOPED_TRACE(where);
    const vector3df brigand = Hands::positionOf("brigand");
    ASSERT_TRUE(hands.walkTo(brigand + vector3df{0, -170, 0}, 40));
    hands.face(brigand);
    ASSERT_TRUE(hands.pressHand(2)) << "the brigand";
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 300));
    ASSERT_TRUE(hands.attackUntil([] { return state().getState() == GAME_OVER; }));
    ASSERT_TRUE(game.stepUntil([] { return state().gameOver().step == flow::GameOver::Step::Asking; }, 200));
    game.runFrames(5);
    const std::string question = questionText();
    EXPECT_NE(question.find("lost"), std::string::npos) << "the question says that the battle was lost: " << question;
}

/// A new player who never saved by hand loses a battle: the automatic save of his arrival on the plain is his last
/// save, and yes goes on from it, there. So it does after the title's Continue brought that save back: the question
/// goes on from whatever save the game last went on from.
TEST(BattleTouches, ABattleLostWithOnlyTheArrivalsSaveGoesOnFromItAsAfterTheTitlesContinue) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.walkTo({2000, 0, 0}, 80));
    ASSERT_TRUE(hands.walkInto("to_plain1"));
    ASSERT_TRUE(hands.enterLevel("plain1"));
    ASSERT_TRUE(hands.settle());
    const vector3df arrival = state().getLeader()->CMovement::GetPos();

    ASSERT_NO_FATAL_FAILURE(loseToTheBrigand(game, hands, "a new game"));
    support::keepPicture("touches-continue-from-the-arrival", game.picture());
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(hands.enterLevel("plain1")) << "the plain's own save; state " << int(state().getState());
    ASSERT_TRUE(hands.settle());
    EXPECT_NEAR(state().getLeader()->CMovement::GetPos().x, arrival.x, 1);
    EXPECT_NEAR(state().getLeader()->CMovement::GetPos().y, arrival.y, 1);

    // The brigand fights again at once: the script of the battle lost is not still waiting for it.
    ASSERT_NO_FATAL_FAILURE(loseToTheBrigand(game, hands, "after going on"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(hands.enterLevel("plain1"));
    ASSERT_TRUE(hands.settle());

    // To the title by the in-game menu, and back by its Continue.
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "btn_pause", 300)) << "the field's pause button";
    ASSERT_TRUE(game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60));
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_quit"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 300));
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue", 300));
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot0"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(hands.enterLevel("plain1"));
    ASSERT_TRUE(hands.settle());

    ASSERT_NO_FATAL_FAILURE(loseToTheBrigand(game, hands, "after the title's Continue"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    EXPECT_TRUE(hands.enterLevel("plain1")) << "state " << int(state().getState());
}

// A battle lost with a save in the folder, answered no, or by BACK, which says no: the game goes to the title, and
// its Continue still finds the save.
TEST(BattleTouches, ABattleLostAnsweredNoGoesToTheTitleWithTheSaveKept) {
    for (const bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "BACK" : "No");
        RunningGame game;
        Hands hands(game);
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.walkTo({2000, 0, 0}, 80));
        ASSERT_TRUE(hands.walkInto("to_plain1"));
        ASSERT_TRUE(hands.enterLevel("plain1"));
        ASSERT_TRUE(hands.settle());
        ASSERT_NO_FATAL_FAILURE(loseToTheBrigand(game, hands, "the plain"));
        if (byBack)
            game.back();
        else
            ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_no"));
        ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 600)) << "state " << int(state().getState());
        ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue", 300));
        ASSERT_TRUE(game.stepUntil([] { return menus().getSaveLoad()->isOpen(); }, 120));
        ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot0"));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        EXPECT_TRUE(hands.enterLevel("plain1")) << "the arrival's save; state " << int(state().getState());
    }
}

}  // namespace
