/*
 * Writes small battle tables into a temporary data folder, has the singletons read them, and
 * compares the resulting records with the cells that were written. writeSmallData lays out the
 * rows and loadedManager loads them, so a cell changed there needs its expected value changed in
 * the tests too. Other tests work without files and check slot lookup, record assignment, the
 * location grid and the logic tables directly. CCharacterManager, CLogicRefTable and CQueueChain
 * hand out state shared by the whole process, so a test first loads, initialises or clears the
 * part it reads.
 */
#include "game/battle/CCharacterManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/battle/logic/CQueueChain.h"
#include "game/data/TextNumbers.h"
#include "tests/game/battle/BattleTables.h"
#include "tools/tables/TableWriter.h"

#include <gtest/gtest.h>

using battletest::Row;
using battletest::Table;

namespace {

/// Character rows 0 "vuvodud", 1 a gap, 2 "wolf"; skill rows 0 "npt", 1 "slash", 2 "fire"; display names in the
/// text-value table at row id + 1873.
void writeSmallData(const support::TempDataFolder& folder) {
    // A character's id is its row index, so the "npt" row in the middle must stay: without it the
    // wolf would become id 1 and its display name would be looked up one row too early.
    Table characters = battletest::characterTable({{.name = "vuvodud", .hp = 300, .attack = 40},
                                                   {.name = "npt"},
                                                   {.name = "wolf", .hp = 80, .drops = {{20001, 2, 5, 50, 30}}}});
    // The numbers are keyed by column. They have to be set before writeTable below, and the
    // reference holds only as long as characters.rows is not resized.
    Row& hero = characters.rows[0];
    hero.numbers[11] = 25;   // fire resistance
    hero.numbers[15] = 60;   // void resistance
    hero.numbers[16] = -10;  // life resistance
    hero.numbers[21] = 7;    // void damage up
    hero.numbers[28] = 40;   // life absorption
    hero.numbers[29] = 1;    // immune to silence
    hero.numbers[32] = 1;    // immune to poison
    hero.numbers[39] = 9;    // the ninth short stat
    hero.numbers[48] = 2;    // tendency
    battletest::writeTable(folder, "CHAR.she", characters);

    Table texts;
    texts.textColumns = 3;
    // The last row needed is 1873 + 2 = 1875, the wolf's display name, hence 1876 rows. Row 1874
    // belongs to the gap and gets no text.
    texts.rows.resize(1876);
    texts.rows[text_ids::kDisplayNames].texts[2] = "Vuvodud";
    texts.rows[1875].texts[2] = "Grey wolf";
    battletest::writeTable(folder, "TEXT_VALUE.she", texts);
    // Copied after the default texts are filled in, so the two files differ in the wolf's name
    // alone and a changed name shows which file was read.
    Table french = texts;
    french.rows[1875].texts[2] = "Loup gris";
    battletest::writeTable(folder, "TEXT_VALUE_CH.she", french);

    Table skills;
    skills.numberColumns = battletest::SkillNumberColumns;
    skills.textColumns = 2;
    // Columns declared here hold floats, which is why the cells in columns 7 and 8 below go
    // through tables::floatCell instead of being plain integers.
    skills.floatColumns = {7, 8, 15};
    skills.rows.resize(3);
    skills.rows[0].texts = {{0, "npt"}};
    skills.rows[1].texts = {{0, "slash"}, {1, "sword"}};
    // 70000 does not fit in 16 bits, which lets the test see how an attack value that is too large
    // is cut. The 100 stands in column 7, while "fire" has its 100 in column 8; only the latter
    // makes a limit break.
    skills.rows[1].numbers = {{1, 4}, {2, 70000}, {3, 12}, {11, 1}, {7, tables::floatCell(100)}};
    skills.rows[2].texts = {{0, "fire"}, {1, "npt"}};
    // Two buffs share this row, with the same layout 14 columns apart: the first starts at column
    // 16 with id 14, the second at column 30 with id 43. The duration is three columns after the
    // id, so 19 holds 3 and 33 holds 2000. Columns 51 and 52 give the element and its value.
    skills.rows[2].numbers = {{1, 9},   {8, tables::floatCell(100)},
                              {9, 1},   {11, 3},
                              {16, 14}, {17, 20},
                              {18, 1},  {19, 3},
                              {20, 0},  {21, 1},
                              {22, 2},  {30, 43},
                              {31, 5},  {33, 2000},
                              {34, 1},  {51, 1},
                              {52, 15}};
    battletest::writeTable(folder, "SKILL.she", skills);
    Table skillNames;
    skillNames.textColumns = 2;
    skillNames.rows.resize(3);
    skillNames.rows[1].texts = {{0, "Slash"}, {1, "A cut."}};
    skillNames.rows[2].texts = {{0, "Fire"}, {1, "A flame."}};
    battletest::writeTable(folder, "SKILL_NAME.she", skillNames);

    // Column 0 is the key, followed by pairs of values. Row 0 gives key 7 the pairs (100, 1) and
    // (200, 0) and a 300 without a partner; row 1 has key 0 and is to be skipped; row 2 gives key
    // 8 the pair (1, 2).
    Table quest;
    quest.numberColumns = 6;
    quest.rows.resize(3);
    quest.rows[0].numbers = {{0, 7}, {1, 100}, {2, 1}, {3, 200}, {4, 0}, {5, 300}};
    quest.rows[1].numbers = {{0, 0}, {1, 5}, {2, 5}};
    quest.rows[2].numbers = {{0, 8}, {1, 1}, {2, 2}};
    battletest::writeTable(folder, "QUESTITEM.she", quest);

    Table buffs;
    buffs.textColumns = 3;
    buffs.rows.resize(3);
    buffs.rows[0].texts = {{0, "npt"}};
    buffs.rows[1].texts = {{0, "buff_speed"}, {1, "buff_speed_root"}, {2, "head"}};
    buffs.rows[2].texts = {{0, "buff_guard"}, {1, "npt"}, {2, ""}};
    battletest::writeTable(folder, "BUFF.she", buffs);

    // The first two rows repeat the pair (1, 2) with different effects, 5 and 9, so that the
    // lookup shows which of two duplicates wins.
    Table elements;
    elements.numberColumns = 3;
    elements.rows.resize(3);
    elements.rows[0].numbers = {{0, 1}, {1, 2}, {2, 5}};
    elements.rows[1].numbers = {{0, 1}, {1, 2}, {2, 9}};
    elements.rows[2].numbers = {{0, 3}, {1, 4}, {2, 7}};
    battletest::writeTable(folder, "ELEMENT.she", elements);
}

// LoadTables takes no path: the caller's TempDataFolder has to exist before this call. The
// reference returned is to the shared manager, not to a fresh one, so changes made through it
// outlast the test.
CCharacterManager& loadedManager(const support::TempDataFolder& folder) {
    writeSmallData(folder);
    CCharacterManager* manager = CCharacterManager::GetInstance();
    manager->LoadTables();
    return *manager;
}

}  // namespace

// Follows single cells from the written row to the record's fields. The hero covers the number
// columns, the wolf the row numbering after a gap and the item drops.
TEST(CharacterTable, FillsRecordsByColumnAndSkipsGapsWithoutRenumbering) {
    const support::TempDataFolder folder;
    CCharacterManager& manager = loadedManager(folder);
    ASSERT_EQ(manager.CharacterInfo().count("npt"), 0u);
    const CCharacterInfo& hero = manager.CharacterInfo().at("vuvodud");
    EXPECT_EQ(hero.m_nCharID, 0);
    EXPECT_EQ(hero.m_Stat.hp, 300.0f);
    // The one hp value of the table fills both the current and the maximum hit points, so a
    // freshly read character is at full health.
    EXPECT_EQ(hero.m_Stat.maxHP, 300u);
    EXPECT_EQ(hero.m_Stat.attack, 40);
    EXPECT_EQ(hero.m_Stat.criticalDamage, 9);
    EXPECT_EQ(hero.m_Stat.elements[GameCommon::Element::Fire].resistance, 25.0f);
    EXPECT_EQ(hero.m_Stat.elements[GameCommon::Element::Void].resistance, 60.0f);
    EXPECT_EQ(hero.m_Stat.elements[GameCommon::Element::Life].resistance, -10.0f);
    EXPECT_EQ(hero.m_Stat.elements[GameCommon::Element::Void].damageUp, 7.0f);
    EXPECT_EQ(hero.m_Stat.elements[GameCommon::Element::Life].absorption, 40.0f);
    EXPECT_TRUE(hero.m_Stat.statuses.IsImmune("Silence"));
    EXPECT_TRUE(hero.m_Stat.statuses.IsImmune("Poison"));
    // Only columns 29 and 32 were set, so an immunity that was not asked for must stay off; this
    // catches a shift between columns and status names.
    EXPECT_FALSE(hero.m_Stat.statuses.IsImmune("Curse"));
    EXPECT_EQ(hero.m_fGaugeMax, 100.0f);
    EXPECT_EQ(hero.m_fGaugeSpeed, 50.0f);
    EXPECT_EQ(hero.m_nLimitBreakMax, 100u);
    EXPECT_EQ(hero.m_strDisplayName, "Vuvodud");
    EXPECT_EQ(manager.Tendencies().at("vuvodud"), 2);
    EXPECT_TRUE(hero.m_vecDropItem.empty());

    const CCharacterInfo& wolf = manager.CharacterInfo().at("wolf");
    // Row 1 was skipped, yet the wolf keeps id 2. Its name depends on that, as it is read from row
    // 1873 + 2 of the text table.
    EXPECT_EQ(wolf.m_nCharID, 2);
    EXPECT_EQ(wolf.m_strDisplayName, "Grey wolf");
    EXPECT_EQ(manager.DisplayNames().at(2), "Grey wolf");
    ASSERT_EQ(wolf.m_vecDropItem.size(), 1u);
    EXPECT_EQ(wolf.m_vecDropItem[0].nItemID, 20001);
    EXPECT_EQ(wolf.m_vecDropItem[0].nValue3, 5);
    EXPECT_EQ(wolf.m_vecDropItem[0].fChance, 50.0f);
    EXPECT_EQ(wolf.m_vecDropItem[0].fValue5, 30.0f);
}

TEST(SkillTable, FillsSkillsWithTheirBuffsAndNamesKeyedByRow) {
    const support::TempDataFolder folder;
    CCharacterManager& manager = loadedManager(folder);
    // Row 0 is named "npt" and must leave no trace in either map, the one by row number or the one
    // by name.
    EXPECT_EQ(manager.SkillInfo().count(0), 0u);
    EXPECT_EQ(manager.SkillID().count("npt"), 0u);
    EXPECT_EQ(manager.SkillID().at("fire"), 2);
    const SSkillInfo& slash = manager.SkillInfo().at(1);
    EXPECT_EQ(slash.nMPConsume, 4);
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(slash.nAttack, 70000 & 0xFFFF);
    EXPECT_EQ(slash.strHitSound, "sword");
    EXPECT_EQ(slash.strDisplayName, "Slash");
    EXPECT_FALSE(slash.IsLimitBreak());
    const SSkillInfo& fire = manager.SkillInfo().at(2);
    EXPECT_TRUE(fire.IsLimitBreak());
    EXPECT_TRUE(fire.bDarken);
    EXPECT_EQ(fire.nTargetType, GameCommon::STT_ALL_OPPONENTS);
    EXPECT_EQ(fire.nElementType, 1);
    EXPECT_EQ(fire.nElementValue, 15);
    EXPECT_EQ(fire.strDescription, "A flame.");
    // Both column groups of the row become buffs, in column order, so vecBuff[0] is the one from
    // column 16 and vecBuff[1] the one from column 30.
    ASSERT_EQ(fire.vecBuff.size(), 2u);
    const SBuffInfo& speed = fire.vecBuff[0];
    EXPECT_EQ(speed.nBuffID, 14);
    EXPECT_EQ(speed.nValue, 20);
    EXPECT_TRUE(speed.bPercent);
    EXPECT_EQ(speed.nDuration, 3);
    EXPECT_EQ(speed.nHits, 3);
    EXPECT_FALSE(speed.bPrimaryQueue);
    EXPECT_TRUE(speed.bStack);
    EXPECT_EQ(speed.nTargetKind, 2);
    EXPECT_EQ(fire.vecBuff[1].nBuffID, 43);
    EXPECT_EQ(fire.vecBuff[1].nDuration, 2000);
    EXPECT_TRUE(fire.vecBuff[1].bPrimaryQueue);
    // An absent skill reads as the defaults the battle rules rely on.
    EXPECT_EQ(manager.MutableSkillInfo()[99].nMPConsume, 0);
    // MutableSkillInfo()[99] creates the record when it is not there, so the values checked are
    // those of a default-constructed SSkillInfo rather than of a table row.
    EXPECT_EQ(manager.MutableSkillInfo()[99].nTargetType, GameCommon::STT_ONE_OPPONENT);
}

TEST(BattleTables, QuestItemsBuffEffectsAndLocalisedNames) {
    const support::TempDataFolder folder;
    CCharacterManager& manager = loadedManager(folder);
    // Keys 7 and 8 remain of the three rows, because the row with key 0 is dropped.
    ASSERT_EQ(manager.QuestItems().size(), 2u);
    const std::vector<SQuestItem>& seven = manager.QuestItems().at(7);
    ASSERT_EQ(seven.size(), 1u);  // (200, 0) has no count; (300, ?) has no second column
    EXPECT_EQ(seven[0].nFirst, 100);
    EXPECT_EQ(seven[0].nSecond, 1);
    // Buff row 0 is named "npt", so index 0 gets no effect name, while row 1 fills the three maps
    // from its three text columns.
    EXPECT_EQ(CLogicRefTable::tables().m_mapBuffIndexEffectName.count(0), 0u);
    EXPECT_EQ(CLogicRefTable::tables().m_mapBuffIndexEffectName.at(1), "buff_speed");
    EXPECT_EQ(CLogicRefTable::tables().m_mapBuffIndexEffectRootName.at(1), "buff_speed_root");
    EXPECT_EQ(CLogicRefTable::tables().m_mapBuffIndexEffectHeadName.at(1), "head");

    // Language 7 takes its texts from TEXT_VALUE_CH.she. The new name has to reach both copies,
    // the one in the character record and the one in DisplayNames.
    manager.SetLocalization(7);
    EXPECT_EQ(manager.CharacterInfo().at("wolf").m_strDisplayName, "Loup gris");
    EXPECT_EQ(manager.DisplayNames().at(2), "Loup gris");
    EXPECT_EQ(manager.SkillInfo().at(1).strDisplayName, "Slash") << "no skill names of that language: kept";
    EXPECT_EQ(manager.SkillInfo().at(2).strDescription, "A flame.");
    // Language 9 leads back to the default texts: "Grey wolf" is written in TEXT_VALUE.she alone,
    // so the French name must not linger after the switch.
    manager.SetLocalization(9);
    EXPECT_EQ(manager.CharacterInfo().at("wolf").m_strDisplayName, "Grey wolf");
}

// The folder is left empty on purpose. As the manager is shared, empty maps here also mean that
// LoadTables drops what an earlier test in the same process had loaded.
TEST(BattleTables, MissingTablesLeaveEmptyRecordsInsteadOfFailing) {
    const support::TempDataFolder folder;
    CCharacterManager* manager = CCharacterManager::GetInstance();
    manager->LoadTables();
    EXPECT_TRUE(manager->CharacterInfo().empty());
    EXPECT_TRUE(manager->SkillInfo().empty());
    EXPECT_TRUE(manager->ScriptData().empty());
}

TEST(BattleTables, ReadingThemAgainForgetsWhatTheBattleScriptsAddedToTheLogicTables) {
    const support::TempDataFolder folder;
    CCharacterManager& manager = loadedManager(folder);
    CLogicRefTable::tables().m_mapStateTypeAnimation[0x04010001] = "attack";
    // Index 0 is the placeholder row that the buff table never fills, so this entry can only
    // disappear if the map is emptied before it is read again; overwriting the table's own rows
    // would leave it behind.
    CLogicRefTable::tables().m_mapBuffIndexEffectName[0] = "fx_script";
    CLogicRefTable::tables().m_mapEffectNamePosName["fx_boom"] = "Bip01";
    CLogicRefTable::tables().m_mapEventNameScriptEffectInfo["boom"].push_back({"fx_boom", 2, 3});
    CLogicRefTable::tables().m_mapAnimationEventMap[3]["hit"] = "hit2";
    CLogicRefTable::tables().m_EventTransList.push_back({7, "a", "b", "c"});
    manager.LoadTables();
    EXPECT_TRUE(CLogicRefTable::tables().m_mapStateTypeAnimation.empty());
    EXPECT_TRUE(CLogicRefTable::tables().m_mapEffectNamePosName.empty());
    EXPECT_TRUE(CLogicRefTable::tables().m_mapEventNameScriptEffectInfo.empty());
    EXPECT_TRUE(CLogicRefTable::tables().m_mapAnimationEventMap.empty());
    EXPECT_TRUE(CLogicRefTable::tables().m_EventTransList.empty());
    // The buff table's names alone: its first row is a placeholder.
    std::vector<int> named;
    for (const auto& [buff, name] : CLogicRefTable::tables().m_mapBuffIndexEffectName) named.push_back(buff);
    // Rows 1 and 2 are back from the file, and the index 0 added above is gone.
    EXPECT_EQ(named, (std::vector<int>{1, 2}));
}

TEST(CharacterSlots, IndexSidesByTheTotalCountAndIgnoreSlotsPastSix) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    manager.Init();
    std::vector<CCharacterLogic*> combatants;
    // These are made-up addresses, 0x1000, 0x1010 and so on, used only to tell the slots apart.
    // Nothing may dereference them, so this test keeps to calls that store, return or clear a
    // slot.
    for (int i = 0; i < 6; ++i) combatants.push_back(reinterpret_cast<CCharacterLogic*>(0x1000 + 0x10 * i));
    for (unsigned short slot = 0; slot < 6; ++slot) manager.SetCharacterLogic(slot, combatants[slot]);
    // Two players and three enemies: enemy i is in slot 2 + i, and an index is checked against the
    // total of 5, not against its own side's count. Enemy 3 therefore answers slot 5 and player 4
    // slot 4, while player 5 is out of range.
    manager.SetSideCounts(2, 3);
    EXPECT_EQ(manager.GetCharacterLogic(3, TEAM_ENEMY), combatants[5]);
    EXPECT_EQ(manager.GetCharacterLogic(4, TEAM_PLAYER), combatants[4]);
    EXPECT_EQ(manager.GetCharacterLogic(5, TEAM_PLAYER), nullptr);
    EXPECT_EQ(manager.GetCharacterLogic(0, static_cast<TEAM_TYPE>(2)), nullptr);
    // The cast to short selects the lookup by plain slot number, where -1 and 6 lie just outside
    // the six slots.
    EXPECT_EQ(manager.GetCharacterLogic(static_cast<short>(-1)), nullptr);
    EXPECT_EQ(manager.GetCharacterLogic(static_cast<short>(6)), nullptr);
    EXPECT_EQ(manager.GetOtherTeamNum(TEAM_PLAYER), 3);
    EXPECT_EQ(manager.GetOtherTeamNum(TEAM_ENEMY), 2);
    // Clearing has to reach slot 5 as well, though looking up player 5 answers null with a total
    // of 5. A slot left filled would hand a made-up address to whichever test uses the manager
    // next.
    for (unsigned short index = 0; index < 6; ++index) manager.ClearCharacterLogic(index, TEAM_PLAYER);
    for (CCharacterLogic* slot : manager.Slots()) EXPECT_EQ(slot, nullptr);
}

// Assignment and copy construction differ. Assigning takes over the name and the current stats but
// leaves the target's base stats, queued flag and primary buffs as they were; the copy constructor
// takes the base stats and the flag too.
TEST(CharacterInfo, AssignmentKeepsTheFightsOwnMembers) {
    CCharacterInfo source;
    source.m_strName = "wolf";
    source.m_Stat.hp = 10;
    source.m_BaseStat.hp = 11;
    source.m_bActionQueued = true;
    source.m_dequePrimaryBuff.push_back({14, {}});
    CCharacterInfo target;
    target.m_BaseStat.hp = 99;
    target = source;
    EXPECT_EQ(target.m_strName, "wolf");
    EXPECT_EQ(target.m_Stat.hp, 10.0f);
    // The target's own 99 survives; the source's 11 would mean that the assignment had overwritten
    // the base stats.
    EXPECT_EQ(target.m_BaseStat.hp, 99.0f);
    EXPECT_FALSE(target.m_bActionQueued);
    EXPECT_TRUE(target.m_dequePrimaryBuff.empty());
    const CCharacterInfo copy(source);
    EXPECT_TRUE(copy.m_bActionQueued);
    EXPECT_EQ(copy.m_BaseStat.hp, 11.0f);
}

TEST(LocationGrid, ResetsTheNamedCellsAndHandsOutFreeOnes) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // The grid belongs to the shared manager, so it is reset first; the expected ratios and
    // offsets are those of a grid that no battle has touched yet.
    manager.InitLocationInfo();
    EXPECT_EQ(manager.LocationInfo(1, 2, 1).fRatio, 0.3f);
    EXPECT_EQ(manager.LocationInfo(1, 2, 1).fOffset, 125.0f);
    EXPECT_EQ(manager.LocationInfo(0, 3, 4).fOffset, 125.0f);
    EXPECT_EQ(manager.LocationInfo(0, 0, 3).fRatio, 0.0f);
}

TEST(LogicTables, AnswerStateClipsBonesAndEventEffects) {
    CLogicRefTable::Clear();
    // Asking for an unknown state adds an empty entry for it, as the count of 1 on the next line
    // shows. The effect lookup further down leaves its map unchanged on a miss.
    EXPECT_EQ(CLogicRefTable::GetStateTypeAnimation(0x04019999), "");
    EXPECT_EQ(CLogicRefTable::tables().m_mapStateTypeAnimation.count(0x04019999), 1u);
    CLogicRefTable::tables().m_mapStateTypeAnimation[0x04010001] = "attack";
    EXPECT_EQ(CLogicRefTable::GetStateTypeAnimation(0x04010001), "attack");
    EXPECT_EQ(CLogicRefTable::GetPosNameFromEffectName("nothing"), "");
    EXPECT_EQ(CLogicRefTable::tables().m_mapEffectNamePosName.count("nothing"), 0u);

    std::list<SCRIPT_EFFECT_INFO> effects{{"kept", 1, 1}};
    // An unknown event returns false and leaves the caller's list alone, so "kept" is still in it.
    EXPECT_FALSE(CLogicRefTable::GetEffectInfoFromEventName("unknown_event", effects));
    ASSERT_EQ(effects.size(), 1u);
    CLogicRefTable::tables().m_mapEventNameScriptEffectInfo["cast_a"].push_back({"first", 1, 1});
    CLogicRefTable::tables().m_mapEventNameScriptEffectInfo["cast_a"].push_back({"second", 2, 3});
    ASSERT_TRUE(CLogicRefTable::GetEffectInfoFromEventName("cast_a", effects));
    // A known event replaces the list instead of appending to it: two entries, where appending to
    // "kept" would give three.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects.front().strEffect, "first");
    EXPECT_EQ(effects.back().nLoops, 3);
}

TEST(ElementChains, AnswerTheFirstRowOfAnOrderedPair) {
    const support::TempDataFolder folder;
    writeSmallData(folder);
    CQueueChain& chains = *CQueueChain::GetInstance();
    chains.Load();
    const struct {
        int first, second;
        bool listed;
        int effect;
    } cases[] = {{1, 2, true, 5}, {2, 1, false, 0}, {3, 4, true, 7}, {4, 3, false, 0}};
    for (const auto& c : cases) {
        // Starts at 42 so that a miss is seen to write 0 instead of leaving the caller's value.
        // The pair is ordered: (1, 2) gives 5 from the first of its two rows, while (2, 1) is not
        // listed.
        SElementEffect effect{42};
        EXPECT_EQ(chains.GetElementEffect(c.first, c.second, effect), c.listed) << c.first << "," << c.second;
        EXPECT_EQ(effect.nEffect, c.effect) << c.first << "," << c.second;
    }
}
