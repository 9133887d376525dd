/*
 * Checks the roster's lookups between names and indices, then the ability table. The table is
 * written as text, parsed, stored in its binary form in a temporary data folder and loaded by the
 * level manager, whose answers are compared with the rows. The manager is a singleton, so the test
 * clears it before loading.
 */
#include "game/characters/CAbilityLevelManager.h"
#include "game/characters/CPartySystem.h"
#include "support/TempFolder.h"
#include "tools/tables/TableText.h"

#include <gtest/gtest.h>

TEST(Roster, KnowsItsEightNamesByIndex) {
    EXPECT_EQ(CPartySystem::GetCharIndex("rir_adaroz"), 6);
    // The whole name has to match: a known name with a suffix gives -1.
    EXPECT_EQ(CPartySystem::GetCharIndex("rir_adaroz_boss"), -1);
    EXPECT_STREQ(CPartySystem::GetCharName(1), "dudod");
    EXPECT_STREQ(CPartySystem::GetCharName(8), "");
}

TEST(AbilityLevels, ReadTheExperienceTableAndStandInForStrangers) {
    const char* text =
        "id, key:i32, next:i32, hp:i32, mp:i32, attack:i16, defence:i16, accuracy:i16, evade:i16, critical:i16, "
        "magicAttack:i16, magicDefence:i16\n"
        "0, 5, 100, 300, 40, 12, 10, 90, 5, 3, 8, 7\n"
        "1, 605, 150, 500, 60, 20, 18, 95, 6, 4, 9, 9\n"
        "2, 605, 160, 510, 61, 21, 19, 96, 7, 5, 10, 10\n";
    const auto parsed = tables::parseTableText(text, tables::Separator::Comma, "CHAR_EXP.csv");
    ASSERT_TRUE(parsed) << parsed.error;
    const support::TempDataFolder folder;
    folder.write("data/odsbinary/CHAR_EXP.she", tables::writeTable(parsed.table).bytes);

    CAbilityLevelManager& levels = *CAbilityLevelManager::GetInstance();
    levels.Clear();
    ASSERT_TRUE(levels.Set("data/odsbinary/CHAR_EXP.she"));
    EXPECT_FALSE(levels.Set("data/odsbinary/NONE.she"));
    const GameCommon::SCharStat vuvodud = levels.GetAbilityLevel("vuvodud", 5);
    EXPECT_EQ(vuvodud.maxHP, 300u);
    EXPECT_EQ(vuvodud.attack, 12);
    EXPECT_EQ(vuvodud.magicDefence, 7);
    EXPECT_EQ(vuvodud.weaponAttack, 0);
    EXPECT_EQ(levels.GetMaxExp(5, 0u), 100u);
    // A stranger grows as rir_adaroz does; of two rows with one key the later wins.
    EXPECT_EQ(levels.GetAbilityLevel("dark_vuvodud", 5).maxHP, 510u);
    EXPECT_EQ(levels.GetMaxExp(5, "dark_vuvodud"), 160u);
    testing::internal::CaptureStdout();
    // The rows' keys fit character index times 100 plus level: 5 is index 0 at level 5, and 605 is
    // index 6. Index 3 at level 9 asks for 309, which no row has, so both calls return zeros and
    // each prints its line.
    EXPECT_EQ(levels.GetAbilityLevel(3u, 9).maxHP, 0u);
    EXPECT_EQ(levels.GetMaxExp(9, 3u), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not Find Ability : ID = 309\nNot Find Ability : ID = 309\n");
}
