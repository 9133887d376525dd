#include "game/battle/BattleHud.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/CTextManager.h"
#include "game/data/TextNumbers.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

using battletest::Arena;
using battletest::Fighter;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

struct MessageLog : IBattleHud {
    void Battle_DisplayAction(int shown, const std::string& text) override { shownTexts.emplace_back(shown, text); }
    std::vector<std::pair<int, std::string>> shownTexts;
};

void ToPlay(Arena& arena) {
    for (int i = 0; i < 1000 && arena.Battle().GetGameState() != GS_PLAY; ++i) arena.Frame(10);
    ASSERT_EQ(arena.Battle().GetGameState(), GS_PLAY);
}

/// The text table with a text for each of the given ids.
void LoadTexts(Arena& arena, const std::map<int, std::string>& texts) {
    battletest::Table table;
    table.textColumns = 3;
    table.rows.resize(static_cast<size_t>(texts.rbegin()->first + 1));
    for (const auto& [id, text] : texts) table.rows[static_cast<size_t>(id)].texts = {{0, "t"}, {2, text}};
    battletest::writeTable(arena.data, "TEXT_VALUE.she", table);
    CTextManager::GetInstance()->Clear();
    CTextManager::GetInstance()->Set("data/odsbinary/TEXT_VALUE.she");
}

}  // namespace

TEST(HudCommands, PhasesTendencyRunAwayAndTheControlledHero) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CBattleManager& battle = arena.Battle();
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // Before the ready phase every command is refused.
    battle.OnBattleCommand(4, {5});
    EXPECT_TRUE(battle.PendingTargets().empty());
    ToPlay(arena);
    // Tendency goes to the first pending target only, and a hero's is kept for the next battle.
    battle.OnBattleCommand(2, {3});
    battle.SetPendingTargets({1, 2});
    battle.OnBattleCommand(2, {3});
    EXPECT_EQ(arena.At(1)->Info().m_nTendency, 3);
    EXPECT_EQ(arena.At(2)->Info().m_nTendency, 0);
    EXPECT_EQ(manager.MutableTendencies()["dudod"], 3);
    // Running away: only argument 0 asks.
    CCharacterLogic& controlled = *arena.At(manager.ControlIndex());
    battle.OnBattleCommand(1, {1});
    EXPECT_FALSE(controlled.HasRunAwayRequest());
    battle.OnBattleCommand(1, {0});
    EXPECT_TRUE(controlled.HasRunAwayRequest());
    controlled.CancelRunAwayRequest();
    // The next living hero takes control; with every hero fallen it stays.
    manager.SetControlIndex(0);
    arena.At(1)->SetHP(0);
    arena.At(1)->CharStateStart(CharState::Dying);
    battle.OnChangeCharacter();
    EXPECT_EQ(manager.ControlIndex(), 2);
    EXPECT_EQ(arena.At(2)->AIType(), AI_PLAYER);
    EXPECT_EQ(arena.At(0)->AIType(), AI_AUTO);
    for (int slot : {0, 2}) {
        arena.At(slot)->SetHP(0);
        arena.At(slot)->CharStateStart(CharState::Dying);
    }
    battle.OnChangeCharacter();
    EXPECT_EQ(manager.ControlIndex(), 2);
}

TEST(HudCommands, MessagesShowOneAfterAnotherAndQueuedActionsThatCannotBePaidAreDropped) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CBattleManager& battle = arena.Battle();
    MessageLog hud;
    battle.LendHud(&hud);
    battle.SetHudActive(true);
    battle.AddActionMessage("first", 100);
    battle.AddActionMessage("second", 100);
    EXPECT_EQ(hud.shownTexts, (std::vector<std::pair<int, std::string>>{{1, "first"}}));
    battle.UpdateActionMessages(60);
    battle.UpdateActionMessages(60);
    EXPECT_EQ(hud.shownTexts, (std::vector<std::pair<int, std::string>>{{1, "first"}, {0, ""}, {1, "second"}}));
    // Words asked for again while they show or wait (an order refused at every tap) are queued once: a later message
    // comes after them, not after their copies; asked again while they show, they stay on for the new time; gone,
    // they may be said again.
    hud.shownTexts.clear();
    battle.UpdateActionMessages(200);
    battle.AddActionMessage("refused", 100);
    battle.UpdateActionMessages(80);
    for (const char* text : {"refused", "later", "refused", "later"}) battle.AddActionMessage(text, 100);
    EXPECT_EQ(battle.ActionMessages().size(), 2u);
    EXPECT_EQ(battle.ActionMessages().front().remainingMs, 100);
    battle.UpdateActionMessages(90);
    EXPECT_EQ(battle.ActionMessages().size(), 2u) << "the words shown stayed on";
    battle.UpdateActionMessages(30);
    battle.AddActionMessage("refused", 100);
    battle.UpdateActionMessages(120);
    battle.UpdateActionMessages(120);
    EXPECT_EQ(hud.shownTexts, (std::vector<std::pair<int, std::string>>{
                                  {0, ""}, {1, "refused"}, {0, ""}, {1, "later"}, {0, ""}, {1, "refused"}, {0, ""}}));

    ToPlay(arena);
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CCharacterLogic& hero = *arena.At(1);
    auto& skill = manager.MutableSkillInfo()[40];
    skill.nMPConsume = 1000;
    skill.fLimitBreakCost = 30;
    std::list<int16_t> targets = {4};
    // Reserved while it could be paid: the gauge gave its 30 then.
    hero.MutableInfo().m_nLimitBreak = 50;
    hero.PushActionWaitListInUI(40, -1, targets);
    if (std::find(manager.ReadyCharacters().begin(), manager.ReadyCharacters().end(), &hero) ==
        manager.ReadyCharacters().end())
        manager.MutableReadyCharacters().push_back(&hero);
    battle.OnBattleCommand(5, {1});
    EXPECT_TRUE(hero.IsEmptyActionWaitListInUI());
    EXPECT_EQ(hero.Info().m_nLimitBreak, 80) << "the dropped action gives its gauge back";
    EXPECT_FALSE(hero.Info().m_bActionQueued);
    EXPECT_NE(std::find(manager.ReadyCharacters().begin(), manager.ReadyCharacters().end(), &hero),
              manager.ReadyCharacters().end())
        << "it keeps its turn";
    battle.SetHudActive(false);
}

namespace {

struct SkillPanel : IBattleHud {
    void setSkillButton(const std::string& name, int skill, int mp, int, bool limitBreak, bool) override {
        buttons.push_back({name, skill, mp, limitBreak});
    }
    struct Button {
        std::string name;
        int skill, mp;
        bool limitBreak;
        bool operator==(const Button&) const = default;
    };
    std::vector<Button> buttons;
};

}  // namespace

TEST(HudCommands, SkillButtonsShowTheScreensNamesInTheTablesOrder) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CBattleManager& battle = arena.Battle();
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const CCharacterLogic& hero = *arena.At(manager.ControlIndex());
    // Three skills besides the attack; the sort value orders them, the name table names two of them.
    const struct {
        int id, sort, mp;
        const char *name, *shown;
        float limitBreak;
    } skills[] = {
        {61, 30, 8, "tide_wave", "Tide", 0}, {62, 10, 4, "gust_03", "", 0}, {63, 20, 0, "lb_vu", "Fury", 100}};
    std::list<int32_t> list = {hero.GetBasicAttack()};
    for (const auto& s : skills) {
        SSkillInfo& info = manager.MutableSkillInfo()[s.id];
        info.strName = s.name;
        info.strDisplayName = s.shown;
        info.nColumn0 = s.sort;
        info.nMPConsume = s.mp;
        info.fLimitBreakCost = s.limitBreak;
        list.push_back(s.id);
    }
    const std::list<int32_t> kept = manager.MutableCharacterInfo()[hero.Info().m_strName].m_listSkill;
    manager.MutableCharacterInfo()[hero.Info().m_strName].m_listSkill = list;
    SkillPanel hud;
    battle.LendHud(&hud);
    battle.SetHudActive(true);
    battle.OnBattleCommand(8, {});
    battle.LendHud(nullptr);
    battle.SetHudActive(false);
    manager.MutableCharacterInfo()[hero.Info().m_strName].m_listSkill = kept;
    // A skill that the name table leaves out keeps its own name rather than an empty button.
    EXPECT_EQ(hud.buttons, (std::vector<SkillPanel::Button>{
                               {"gust_03", 62, 4, false}, {"Fury", 63, 0, true}, {"Tide", 61, 8, false}}));
}

TEST(BattleMessages, ShowTheTextTablesWordsAndCountDownInEveryPhaseAndWhilePaused) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    LoadTexts(arena, {{text_ids::kRunFailed, "No escape!"}, {text_ids::kAmbushed, "Ambush!"}});
    CBattleManager& battle = arena.Battle();
    MessageLog hud;
    battle.LendHud(&hud);
    arena.Start(GameCommon::ENCOUNT_ENEMY_FIRST);
    ASSERT_FALSE(hud.shownTexts.empty());
    EXPECT_EQ(hud.shownTexts.front(), std::make_pair(1, std::string("Ambush!")));
    // The ambush message goes within the preparation, which lasts a little longer than it.
    for (int i = 0; i < 300 && battle.GetGameState() == GS_PREPARATION; ++i) arena.Frame(10);
    EXPECT_EQ(hud.shownTexts.back(), std::make_pair(0, std::string()));
    EXPECT_TRUE(battle.ActionMessages().empty());
    // A paused battle still lets its messages go; a text the table lacks reads as its number.
    battle.SetPause(true, true);
    battle.AddActionMessage(battle.Text(text_ids::kRunFailed), 300);
    battle.AddActionMessage(battle.Text(1844), 300);
    for (int i = 0; i < 70; ++i) arena.Frame(10);
    EXPECT_TRUE(battle.ActionMessages().empty());
    const std::vector<std::pair<int, std::string>> last(hud.shownTexts.end() - 4, hud.shownTexts.end());
    EXPECT_EQ(last, (std::vector<std::pair<int, std::string>>{{1, "No escape!"}, {0, ""}, {1, "1844"}, {0, ""}}));
    battle.SetPause(false, true);
    battle.LendHud(nullptr);
    battle.SetHudActive(false);
    CTextManager::GetInstance()->Clear();
}
