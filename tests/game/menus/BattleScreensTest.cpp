/*
 * Drives the battle HUD and the battle result screen against a stub movie and checks both
 * directions of traffic. The fixture builds a small movie whose functions write their name and
 * arguments to a log, and loads it into both screens. A test then plays the movie's part through
 * OnFSCommand, or the battle's part through a screen method. What reached the movie is read with
 * takeLog, which also empties the log, and what reached the battle is read from the vectors that
 * the recording subclasses fill. Combatants live in the global CCharacterManager, so the fixture
 * registers them there and has to take them out again before the next test.
 */
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/CCharacterInfo.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/battle/UI_BattleResult.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/timeline/player_settings.h"
#include "qbswf/timeline/root.h"
#include "support/ScreenMovies.h"
#include "tools/swf/Movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <utility>

namespace {

/// The HUD with the battle replaced by a record of what it was sent.
class RecordingHud final : public UI_Battle {
public:
    using UI_Battle::UI_Battle;
    // One entry for each command in the order sent: the code as a plain number, then its
    // arguments.
    std::vector<std::pair<int, std::list<int16_t>>> commands;
    std::vector<int> targets, targetLists;

protected:
    // The HUD gets no battle manager, so what a test observes comes from the overrides below and
    // from the movie's log, not from a running battle.
    CBattleManager* battle() const override { return nullptr; }
    // The base is not called, so the command stops here. The cast lets the test tables compare
    // codes as integers.
    void sendCommand(BATTLE_COMMAND code, std::list<int16_t> arguments) override {
        commands.emplace_back(static_cast<int>(code), arguments);
    }
    // Records the choice without acting on it; a test can therefore name a slot that has no
    // combatant.
    void selectTarget(int slot) override { targets.push_back(slot); }
    void selectTargetList(int type) override { targetLists.push_back(type); }
};

// The same recorder for the result screen, which needs only its outgoing command replaced.
class RecordingResult final : public UI_BattleResult {
public:
    using UI_BattleResult::UI_BattleResult;
    std::vector<std::pair<int, std::list<int16_t>>> commands;

protected:
    void sendCommand(BATTLE_COMMAND code, std::list<int16_t> arguments) override {
        commands.emplace_back(static_cast<int>(code), arguments);
    }
};

// Names that the stub movie defines for both screens. A call to a name that is not defined there
// leaves no trace in the log, so a screen function under test has to be added here before an
// expectation on it, or on its absence, means anything.
constexpr const char* kHudFunctions[] = {"setTotTapScrollItem",
                                         "setTotTapScroll",
                                         "setSkillEnd",
                                         "updateMonsterList",
                                         "setQueue",
                                         "setCurrentCharIndex",
                                         "setStateCommandBtn",
                                         "initTabButton",
                                         "completeSetItemButton",
                                         "completeSetSkillButton",
                                         "setItemEnd",
                                         "setLanguage",
                                         "setStr",
                                         "initSWF",
                                         "setWindButton",
                                         "SetAction",
                                         "visibleCharUI",
                                         "setCharLimitBreakGauge",
                                         "setCharHp",
                                         "setCharMp",
                                         "setAiTypeStr",
                                         "SetDamage",
                                         "setHeal",
                                         "showDodge",
                                         "showCritical",
                                         "setParalizeUI",
                                         "setDamageTotal",
                                         "setINC_EXP_VAL",
                                         "setItemSingle",
                                         "setItemMulti",
                                         "ShowResult_single",
                                         "ShowResult_multi2",
                                         "ShowResult_multi3",
                                         "ShowResult_single_monster",
                                         "ShowResult_multi_monster",
                                         "allhideCommond"};

/// Without a text table every text is empty, and an unknown item's name is "npt".
/// Movies whose functions write their names and arguments into _root.log as "name(a,b,...);".
class BattleScreens : public support::ScreenMovies {
protected:
    BattleScreens() {
        // Arguments are joined with commas and closed with ");", so setWindButton with 1 logs
        // "setWindButton(1);". An empty text shows as nothing between two commas, which is why
        // many expected strings hold runs of commas.
        std::string source =
            "_root.log = \"\";\n"
            "function note(name, list) { var s = name + \"(\"; for (var i = 0; i < list.length; i++) {"
            " if (i > 0) s += \",\"; s += list[i]; } _root.log += s + \");\"; }\n";
        // Each function declares no parameters and hands on the built-in arguments object, so the
        // log shows exactly how many values the screen passed.
        for (const char* name : kHudFunctions)
            source += std::string("function ") + name + "() { note(\"" + name + "\", arguments); }\n";
        // A name that ends in a blank cannot be written as a function declaration, so this one is
        // stored on _root by its string key.
        source += "_root[\"setHaveLimitBreak \"] = function() { note(\"setHaveLimitBreak \", arguments); };\n";
        // The movie must be in the file table before the two Load calls below ask for it by name.
        files["hud.swf"] = swf::write(swf::Movie{.tags = {script(source), swf::showFrame()}});
        hud.Load("hud.swf", menuContext());
        result.Load("hud.swf", menuContext());
        // A zero-time update lets the first frame's script define the functions before a test
        // calls them. The HUD's log is then emptied, so that its tests start from nothing.
        hud.Update(0, false);
        result.Update(0, false);
        takeLog(hud);
    }
    // The manager is a singleton that outlives the fixture. Its slots are cleared before the
    // combatants are deleted, so that it never holds a pointer to a deleted one.
    ~BattleScreens() override {
        CCharacterManager& manager = *CCharacterManager::GetInstance();
        for (unsigned short slot = 0; slot < CCharacterManager::SlotCount; ++slot)
            manager.ClearCharacterLogic(slot, TEAM_PLAYER);
        // Six rows cover the largest field used here, three against three. A larger field would
        // leave rows behind for later tests unless this bound grows with it.
        for (int slot = 0; slot < 6; ++slot) manager.MutableCharacterInfo().erase("row" + std::to_string(slot));
        manager.SetSideCounts(0, 0);
        for (CCharacterLogic* combatant : made) delete combatant;
        hud.Unload();
        result.Unload();
    }

    /// A side of the battle, as the registry holds it: combatants of kind 7 + slot, named "Foe<slot>".
    void field(int heroes, int enemies) {
        // Heroes take the first slots and enemies follow: field(2, 3) gives heroes 0 and 1 and
        // foes 2, 3 and 4, with kinds 7 to 11.
        CCharacterManager& manager = *CCharacterManager::GetInstance();
        manager.SetSideCounts(static_cast<uint16_t>(heroes), static_cast<uint16_t>(enemies));
        for (int slot = 0; slot < heroes + enemies; ++slot) {
            auto* combatant = new CCharacterLogic(nullptr, "fighter", nullptr);
            // The fixture owns the combatant; the manager is merely given the pointer.
            made.push_back(combatant);
            combatant->SetTeam(slot < heroes ? TEAM_PLAYER : TEAM_ENEMY);
            combatant->SetSlot(static_cast<int16_t>(slot));
            combatant->MutableInfo().m_nCharID = 7 + slot;
            const std::string name = "Foe" + std::to_string(slot);
            combatant->MutableInfo().m_strDisplayName = name;
            manager.SetCharacterLogic(static_cast<unsigned short>(slot), combatant);
            // The table row repeats the kind and name, so a lookup by kind finds a name too. The
            // two sources can be told apart by changing the combatant's kind alone.
            CCharacterInfo row;
            row.m_nCharID = 7 + slot;
            row.m_strDisplayName = name;
            manager.MutableCharacterInfo()["row" + std::to_string(slot)] = row;
        }
    }

    RecordingHud hud{"hud.swf"};
    RecordingResult result{"hud.swf"};
    // Owned here and deleted by the destructor. A test that deletes them earlier must also empty
    // this vector.
    std::vector<CCharacterLogic*> made;
};

// Some commands pass their argument on, as "5" with "57" sends code 0 with 57. Others carry a
// fixed value, as "3" and "4" both send code 1, with 0 and 1. An unknown number such as "999"
// sends code 9 with no arguments, and "14" sends -1 while no queue has been shown.
TEST_F(BattleScreens, TheMoviesCommandsBecomeTheBattlesCommands) {
    const struct {
        const char* command;
        const char* argument;
        int code;
        std::list<int16_t> list;
    } cases[] = {{"0", "", 11, {}},           {"3", "", 1, {0}},    {"4", "", 1, {1}},  {"5", "57", 0, {57}},
                 {"7", "20301", 12, {20301}}, {"8", "", 2, {0}},    {"12", "", 2, {4}}, {"13", "2", 4, {2}},
                 {"15", "1", 6, {1}},         {"16", "", 7, {145}}, {"26", "", 10, {}}, {"28", "", 13, {}},
                 {"999", "", 9, {}},          {"14", "", 5, {-1}}};
    for (const auto& [command, argument, code, list] : cases) {
        hud.commands.clear();
        hud.OnFSCommand(command, argument);
        ASSERT_EQ(hud.commands.size(), 1u) << command;
        EXPECT_EQ(hud.commands[0].first, code) << command;
        EXPECT_EQ(hud.commands[0].second, list) << command;
    }
    hud.commands.clear();
    // These get an argument as well, to show that even then nothing goes to the battle.
    for (const char* silent : {"1", "6", "17", "19", "20", "21"}) hud.OnFSCommand(silent, "3");
    EXPECT_TRUE(hud.commands.empty());

    // Command 14 runs the queue of the hero whose queue the HUD last showed in mode 1.
    hud.setQueue(1, {}, 2);
    hud.OnFSCommand("14", "");
    EXPECT_EQ(hud.commands.back().second, std::list<int16_t>{2});
}

// Clamping has to happen at both widths. If 99999999999 were limited to 2147483647 and then merely
// cut to 16 bits, the result would be -1, not the 32767 expected here.
TEST_F(BattleScreens, ANumberBeyondThirtyTwoBitsSaturatesOnEveryMachine) {
    // Past 32 bits and past 64: a phone's 32-bit long and a desktop's 64-bit one read the same.
    const std::pair<const char*, int16_t> cases[] = {
        {"99999999999", INT16_MAX}, {"99999999999999999999", INT16_MAX}, {"-99999999999999999999", INT16_MIN}};
    for (const auto& [argument, skill] : cases) {
        hud.commands.clear();
        hud.OnFSCommand("5", argument);
        ASSERT_EQ(hud.commands.size(), 1u) << argument;
        EXPECT_EQ(hud.commands[0].second, std::list<int16_t>{skill}) << argument;
    }
    hud.commands.clear();
    // Unlike "999", which is unknown but still sends code 9, a saturated command number sends
    // nothing at all.
    hud.OnFSCommand("99999999999999999999", "");
    EXPECT_TRUE(hud.commands.empty()) << "a command past 64 bits names no command, as one past 32 does";
}

// From 10000 on, the remainder is the list type: 10003 gives 3. Reading stops at the first
// character that is no digit, so "10005junk" gives 5.
TEST_F(BattleScreens, AChosenTargetIsACombatantBelowTenThousandAndATeamTargetAbove) {
    hud.OnFSCommand("18", "4");
    hud.OnFSCommand("18", "10003");
    hud.OnFSCommand("18", "10005junk");
    EXPECT_EQ(hud.targets, std::vector<int>{4});
    EXPECT_EQ(hud.targetLists, (std::vector<int>{3, 5}));
}

// The nine arguments are three buttons from left to right, each with slot, kind and name; an empty
// button is -1, -1 and no name. Foes 2, 3 and 4 fill all three, while heroes 0 and 1 take the
// middle and right ones.
TEST_F(BattleScreens, TargetListsFillTheButtonsFromTheRightAndWaitAfterTheBattleTookTheButtons) {
    field(2, 3);
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    manager.GetCharacterLogic(short{2})->SetState(CharState::Make(CharState::Dead, 1, 1));
    // Out counts as fallen just as Dead does: both foes appear in list 7 below and neither in list
    // 1.
    manager.GetCharacterLogic(short{4})->SetState(CharState::Make(CharState::Out, 1, 1));
    // A fallen foe leaves his button empty: the one standing keeps the middle one that he had.
    hud.OnFSCommand("22", "1");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(-1,-1,,3,10,Foe3,-1,-1,);");
    hud.OnFSCommand("22", "0");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(-1,-1,,0,7,Foe0,1,8,Foe1);");
    hud.OnFSCommand("22", "7");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(2,9,Foe2,-1,-1,,4,11,Foe4);");
    // A team target has no combatant, so its number stands for both slot and kind and its name is
    // empty. These are the numbers from 10000 up that command 18 turns back into a list type.
    hud.OnFSCommand("22", "4");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(-1,-1,,10002,10002,,10003,10003,);");
    hud.OnFSCommand("22", "9");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(-1,-1,,-1,-1,,-1,-1,);");

    // From here list requests go unanswered until the movie sends command "0", which the second
    // half of the test does.
    hud.setLeftButtonDisable(false);
    EXPECT_EQ(takeLog(hud), "setStateCommandBtn(false);");
    hud.OnFSCommand("22", "1");
    EXPECT_EQ(takeLog(hud), "") << "a stale request waits";
    hud.OnFSCommand("0", "");
    hud.OnFSCommand("22", "1");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(-1,-1,,3,10,Foe3,-1,-1,);");
}

// Letters are given by position among all of a kind on the side, the fallen included; a combatant
// alone of his kind gets none.
TEST_F(BattleScreens, FoesOfOneKindAreToldApartByALetterThatStaysWhenOneFalls) {
    // Three foes: the first and the third of one kind, the second alone of his.
    field(1, 3);
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // Slot 3 now has kind 8 but still calls himself "Foe3". The expected "Foe1 B" shows that the
    // button's name comes from the table row of the kind, not from the combatant.
    manager.GetCharacterLogic(short{3})->MutableInfo().m_nCharID = 8;
    hud.OnFSCommand("22", "1");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(1,8,Foe1 A,2,9,Foe2,3,8,Foe1 B);");
    manager.GetCharacterLogic(short{1})->SetState(CharState::Make(CharState::Dead, 1, 1));
    hud.OnFSCommand("22", "1");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(-1,-1,,2,9,Foe2,3,8,Foe1 B);") << "the one left is still B";
    hud.OnFSCommand("22", "7");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(1,8,Foe1 A,-1,-1,,-1,-1,);");
    hud.OnFSCommand("22", "0");
    EXPECT_EQ(takeLog(hud), "updateMonsterList(-1,-1,,-1,-1,,0,7,Foe0);") << "a hero alone of his kind";
}

TEST_F(BattleScreens, EveryCombatantKeepsHisTargetButtonWhoeverFalls) {
    // For each size of a side and each set of its fallen, in every list that names him (the living, the fallen;
    // heroes and foes alike), a combatant stands on the button that he had when his whole side stood.
    for (int size = 1; size <= 3; ++size) {
        // Bit m of the set fells member m of both sides. With size 3 and set 5, binary 101, heroes
        // 0 and 2 and foes 3 and 5 fall.
        for (unsigned fallenSet = 0; fallenSet < (1u << size); ++fallenSet) {
            CCharacterManager& manager = *CCharacterManager::GetInstance();
            // Each round needs a fresh field. The slots are emptied before the deletes, and the
            // vector afterwards, so that the destructor does not delete the same combatants again.
            for (unsigned short slot = 0; slot < CCharacterManager::SlotCount; ++slot)
                manager.ClearCharacterLogic(slot, TEAM_PLAYER);
            for (CCharacterLogic* combatant : made) delete combatant;
            made.clear();
            field(size, size);
            // Returns the slot on each button, left to right. The log is emptied first so that
            // only this request's call is parsed: "updateMonsterList(-1,-1,,3,10,Foe3,-1,-1,);"
            // gives -1, 3, -1.
            const auto buttons = [&](const char* list) {
                takeLog(hud);
                hud.OnFSCommand("22", list);
                const std::string log = takeLog(hud);
                // The nine arguments: three to a button, its combatant's slot first.
                std::vector<int> slots;
                std::size_t at = log.find('(') + 1;
                for (int field = 0; field < 9; ++field) {
                    // The last argument ends at the bracket, the others at a comma. This works
                    // because the names made by field contain neither.
                    const std::size_t end = log.find_first_of(",)", at);
                    if (field % 3 == 0) slots.push_back(std::atoi(log.substr(at, end - at).c_str()));
                    at = end + 1;
                }
                return slots;
            };
            // The reference layout has to be read before anyone falls.
            const std::vector<int> standingHeroes = buttons("0"), standingFoes = buttons("1");
            for (int member = 0; member < size; ++member) {
                if (fallenSet & (1u << member)) {
                    manager.GetCharacterLogic(static_cast<short>(member))
                        ->SetState(CharState::Make(CharState::Dead, 1, 1));
                    manager.GetCharacterLogic(static_cast<short>(size + member))
                        ->SetState(CharState::Make(CharState::Dead, 1, 1));
                }
            }
            const std::vector<int> heroes = buttons("0"), foes = buttons("1");
            const std::vector<int> fallenHeroes = buttons("6"), fallenFoes = buttons("7");
            for (std::size_t button = 0; button < 3; ++button) {
                const std::string where = "side of " + std::to_string(size) + ", fallen " + std::to_string(fallenSet) +
                                          ", button " + std::to_string(button);
                const int hero = standingHeroes[button], foe = standingFoes[button];
                // The test for -1 comes first because shifting by a negative count is undefined. A
                // foe's slot less the side's size is his bit: foe 5 of a side of 3 is bit 2.
                const bool heroFell = hero >= 0 && (fallenSet & (1u << hero));
                const bool foeFell = foe >= 0 && (fallenSet & (1u << (foe - size)));
                // Together the two lists of a side account for every button: whoever stood there
                // is in the living list or the fallen one, and the other shows -1.
                EXPECT_EQ(heroes[button], hero >= 0 && !heroFell ? hero : -1) << where;
                EXPECT_EQ(fallenHeroes[button], heroFell ? hero : -1) << where;
                EXPECT_EQ(foes[button], foe >= 0 && !foeFell ? foe : -1) << where;
                EXPECT_EQ(fallenFoes[button], foeFell ? foe : -1) << where;
            }
            // The whole side stands as it always has: from the right, one button to each.
            EXPECT_EQ(std::count(standingFoes.begin(), standingFoes.end(), -1), 3 - size);
            EXPECT_NE(standingFoes[2], -1);
        }
    }
}

// The arguments are mode, full queue length, three skills and three chain effects. The length
// stays 4 although skill 10 is left out. Missing places get -1 as skill and 0 as chain effect, and
// a hero index of -1 sends no setCurrentCharIndex.
TEST_F(BattleScreens, TheQueueShowsItsLastThreeOfFourAndPadsShorterOnes) {
    std::list<GameCommon::SSKILL_USE> queue;
    for (int i = 1; i <= 4; ++i) queue.push_back({.skillId = 10 * i, .chainEffect = i});
    hud.setQueue(0, queue, -1);
    EXPECT_EQ(takeLog(hud), "setQueue(0,4,20,30,40,2,3,4);");
    queue.resize(2);
    hud.setQueue(2, queue, 1);
    EXPECT_EQ(takeLog(hud), "setCurrentCharIndex(1);setQueue(2,2,10,20,-1,1,2,0);");
}

// The stub defines the name only with its blank, so a call without it would leave the log empty.
// No combatants are registered, and the answer is 0.
TEST_F(BattleScreens, TheLimitBreakQuestionIsAskedOfTheFunctionWithTheTrailingBlank) {
    hud.OnFSCommand("27", "");
    EXPECT_EQ(takeLog(hud), "setHaveLimitBreak (0);");
}

TEST_F(BattleScreens, SkillButtonsCarryTheirTabAndAnEmptyItemPanelStillOpensAndCloses) {
    // The leading 5 and the closing 2 or 1 are not passed in here; the HUD adds them.
    hud.setSkillButton("Tide", 57, 12, 6, true, false);
    hud.setSkillButton("Gust", 58, 4, 1, false, false);
    EXPECT_EQ(takeLog(hud),
              "setTotTapScroll(5,Tide,57,12,6,true,false,2);setTotTapScroll(5,Gust,58,4,1,false,false,1);");
    hud.OnFSCommand("2", "");
    EXPECT_EQ(takeLog(hud), "initTabButton();setItemEnd();completeSetItemButton();");
    hud.OnFSCommand("24", "");
    EXPECT_EQ(takeLog(hud), "initTabButton();setSkillEnd();completeSetSkillButton();");
    EXPECT_EQ(hud.commands.back().first, 8);
}

// A height is scaled first and then held to its band: 15 becomes 10 and is raised to 60, while 225
// becomes 150 and is cut to 142 at x 100 but not at x 300. Stepping aside comes after that, in
// steps of 14, so the second number at 60 goes to 46, above the band.
TEST_F(BattleScreens, NumbersKeepToTheBandsAndStepAsideFromEachOther) {
    // The application's screen is 800 by 480: a pixel is 3/5 of a movie unit across and 2/3 down.
    const struct {
        // The order matters. Slot 2 goes up to 72 after slots 0 and 1, but down to 114 after slots
        // 3 and 1.
        std::vector<std::tuple<int, int, int>> placed;  // slot, x, y in order
        std::vector<int> drawnY;
    } cases[] = {
        {{{0, 334, 15}}, {60}},
        {{{0, 167, 225}}, {142}},
        {{{0, 500, 225}}, {150}},
        {{{0, 334, 150}, {1, 334, 150}}, {100, 86}},
        {{{0, 334, 90}, {1, 334, 90}}, {60, 46}},
        {{{0, 334, 150}, {1, 334, 150}, {2, 334, 150}}, {100, 86, 72}},
        {{{3, 334, 150}, {1, 334, 150}, {2, 334, 150}}, {100, 86, 114}},
    };
    for (const auto& [placed, drawnY] : cases) {
        // A new HUD for each row, because numbers still showing from the row before would push
        // these aside.
        RecordingHud fresh{"hud.swf"};
        fresh.Load("hud.swf", menuContext());
        fresh.Update(0, false);
        takeLog(fresh);
        std::string expected;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const auto [slot, x, y] = placed[i];
            fresh.SetDamage(slot, 5, x, y);
            // Integer division matches the drawn value: 334 * 3 / 5 is 200.
            expected += "SetDamage(5," + std::to_string(x * 3 / 5) + "," + std::to_string(drawnY[i]) + "," +
                        std::to_string(slot) + ");";
        }
        EXPECT_EQ(takeLog(fresh), expected);
        fresh.Unload();
    }
}

// The heal for combatant 1 uses number 7, six places after his damage number, yet it still steps
// up by the same 14, from 100 to 86.
TEST_F(BattleScreens, AHealAvoidsTheDamageOfTheSameCombatantAndNumbersAgeOut) {
    hud.SetDamage(1, 9, 334, 150);
    hud.SetHeal(1, 4, 334, 150);
    EXPECT_EQ(takeLog(hud), "SetDamage(9,200,100,1);setHeal(4,200,86,1);");
    EXPECT_TRUE(hud.numberSlot(7).inUse);
    // AgeNumber ages one number and AgePopups all of them, so number 1 reaches 600 + 500 = 1100 ms
    // and is released, while number 7 has only 500.
    hud.AgeNumber(1, 600);
    hud.AgePopups(500);
    EXPECT_FALSE(hud.numberSlot(1).inUse) << "1100 ms";
    EXPECT_TRUE(hud.numberSlot(7).inUse) << "500 ms";
    hud.SetDamage(9, 1, 0, 0);
    EXPECT_EQ(takeLog(hud), "") << "no such slot";
}

// Scaling is as for the numbers, but each label has its own shifts and limits. The marker at 0, 75
// lands at -54, 50: shifted sideways only. The dodge at 10, 10 would scale to 6, 6 and is moved to
// 43, 60. A total of -1 sends nothing, whereas 0 is shown.
TEST_F(BattleScreens, LabelsAndMarkersArePlacedByTheirOwnBoxes) {
    hud.showCritical(225, 300, 0);
    hud.showCritical(334, 300, 0);
    hud.setParalizeUI(2, 0, 75);
    hud.showDodge(10, 10, 0);
    hud.setTotalDamage(-1);
    hud.setTotalDamage(0);
    EXPECT_EQ(takeLog(hud),
              "showCritical(135,-45);showCritical(200,57);setParalizeUI(2,-54,50);showDodge(43,60);"
              "setDamageTotal(0,350,40);");
}

// A win button set before the first screen is kept and sent after initSWF, not lost.
TEST_F(BattleScreens, TheWinButtonWaitsForTheFirstScreen) {
    hud.setWinButton(1);
    EXPECT_EQ(takeLog(hud), "");
    field(1, 1);
    // The gauge drops the fraction: 41.7 is shown as 41, not 42.
    CCharacterManager::GetInstance()->GetCharacterLogic(short{0})->SetHP(41.7f);
    CCharacterManager::GetInstance()->GetCharacterLogic(short{0})->MutableInfo().m_Stat.maxHP = 90;
    hud.SetFirstScreen(2, true);
    EXPECT_EQ(takeLog(hud),
              "setLanguage(0);setStr(,,,,,,,,,,,,,);initSWF(1);"
              "setWindButton(1);SetAction(3);visibleCharUI(true,0,Foe0);setCharLimitBreakGauge(0,0);"
              "setCharHp(0,41,90);setCharMp(0,0,0);setAiTypeStr(0,0);");
    hud.SetEndScreen();
    EXPECT_EQ(takeLog(hud), "allhideCommond();visibleCharUI(false,0,);");
    EXPECT_FALSE(hud.isInitialised());
}

// The number of heroes picks the function, here ShowResult_multi2 for two. Enemies fill three
// kinds and then three names, padded with -1 and empty texts. The fifth drop, 20105, is not sent.
TEST_F(BattleScreens, TheResultShowsFourDropsAtMostAndEndsTheBattleOnItsWord) {
    CCharacterInfo foe;
    foe.m_nCharID = 12;
    foe.m_strDisplayName = "Gull";
    std::vector<SDropItem> drops(5);
    for (int i = 0; i < 5; ++i) drops[static_cast<std::size_t>(i)].nItemID = 20101 + i;
    // The last two fields change places on the way to the movie: Ada's 0, 40 is sent as 40, 0.
    const std::vector<GameCommon::ResultChar_> two = {{"Ada", 10, 100, 0, 40}, {"Bel", 5, 80, 1, 35}};
    result.ShowResultVector(two, 250, 50000, 1, 2, drops, {&foe}, 40);
    EXPECT_EQ(takeLog(result),
              "setLanguage(0);setLanguage(0);setStr(,,,,,,,,,);"
              "setINC_EXP_VAL(3);setItemMulti(20101,npt,20102,npt,20103,npt,20104,npt);"
              "ShowResult_multi2(Ada,10,100,40,0,Bel,5,80,35,1,250,50000,1,2,40);"
              "ShowResult_multi_monster(12,-1,-1,Gull,,);");

    // Output is captured just around the empty result, to show that the -1 places are named "npt"
    // without a failed lookup being printed.
    testing::internal::CaptureStdout();
    result.ShowResultVector({}, 0, 50000, 0, 0, {}, {}, 0);
    EXPECT_EQ(takeLog(result),
              "setLanguage(0);setLanguage(0);setStr(,,,,,,,,,);"
              "setINC_EXP_VAL(3);setItemMulti(-1,npt,-1,npt,-1,npt,-1,npt);")
        << "nobody standing: no hero and no enemy call";
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Not Find"), std::string::npos)
        << "an empty place is no item to look up";

    // A number that the HUD would act on means nothing to this screen; the word BATTLE_RESULT is
    // what sends code 3 with 0.
    result.OnFSCommand("0", "");
    EXPECT_TRUE(result.commands.empty());
    result.OnFSCommand("BATTLE_RESULT", "");
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0], (std::pair<int, std::list<int16_t>>{3, {0}}));
}

}  // namespace
