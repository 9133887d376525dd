#include "SourceLiterals.h"
#include "game/battle/CCharacterManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/CharacterNames.h"
#include "game/data/DataFiles.h"
#include "game/data/GameState.h"
#include "game/data/LevelSelect.h"
#include "game/data/TableNames.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Cheat.h"
#include "game/world/CResourceDic.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The names of the data that the game's code names, other than its levels: the characters and the tables. Each kind
// stands in one list, which the sweeps below hold against the code and against the sample's data.

namespace {

using support::RunningGame;
using support::state;

/// The game's sources write a character or a table only in its list, and in the developer's level select, whose
/// table names the party of each of its places (and which its own test holds to the lists). A new comparison or
/// look-up written with a literal breaks this.
TEST(GameNames, TheGamesSourcesNameCharactersAndTablesInTheirListsAlone) {
    const struct {
        const char* kind;
        std::span<const std::string_view> names;
        std::set<std::string> spared;
        sweep::Written written;
    } kinds[] = {
        {"character", characters::kGameCharacters, {"data/CharacterNames.h", "data/LevelSelect.h"}, {}},
        // A table may also stand written as a path to it.
        {"table", tables::kGameTables, {"data/TableNames.h"}, {"[\"/]", "(\\.she)?\""}},
    };
    for (const auto& [kind, names, spared, written] : kinds) {
        const sweep::Found found = sweep::literalsOf(names, spared, written);
        for (const std::string& line : found.lines)
            ADD_FAILURE() << "a " << kind << " named outside the game's list of them: " << line;
        EXPECT_GT(found.filesRead, 100) << kind;
    }
}

/// Every name of the lists is one that the sample's data has, read as the game reads it (the battle's character
/// table, the resource dictionary, the tables' files), or one of the full game's that the sample leaves out, and
/// then the sample has it nowhere: a misspelt name, or one that the data calls otherwise, fails here.
TEST(GameNames, EveryNameOfTheListsIsOneThatTheSampleHasOrOneOfTheFullGames) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    const std::set<std::string_view> fullGameOnly = {"dazev",
                                                     "zavada",
                                                     "cyborg",
                                                     "rir_adaroz",
                                                     "roredodo",
                                                     "vatn",
                                                     "erda",
                                                     "wendas",
                                                     "dark_vuvodud",
                                                     "shadow_dazev",
                                                     "rir_adaroz_boss",
                                                     "roredodo_boss",
                                                     "cyborg_boss",
                                                     "cyborg_memory",
                                                     "gail_ice",
                                                     "gail_boss",
                                                     "moon",
                                                     "zero"};
    const auto& records = CCharacterManager::GetInstance()->CharacterInfo();
    CResourceDic& resources = *CResourceDic::GetInstance();
    int inTheSample = 0;
    for (const std::string_view name : characters::kGameCharacters) {
        const bool has = records.contains(std::string(name)) || resources.GetResource(name);
        if (fullGameOnly.contains(name)) {
            EXPECT_FALSE(has) << name << " is in the sample: it is no longer the full game's alone";
        } else {
            EXPECT_TRUE(has) << "the sample has no character " << name;
            ++inTheSample;
        }
    }
    EXPECT_EQ(inTheSample, 5) << "vuvodud, dudod, zirid, agir and the rider on the mount";
    for (const std::string_view table : tables::kGameTables)
        EXPECT_NE(GameCommon::openDataFile(GameCommon::getTablePath(table).c_str()), nullptr)
            << "the sample has no table " << table;
}

/// The level select's table names the game's levels and characters alone.
TEST(GameNames, TheLevelSelectsPlacesNameTheGamesLevelsAndCharacters) {
    for (const SLevelSetting& place : maps) {
        EXPECT_TRUE(levels::named(place.levelName)) << place.levelScript;
        for (const std::string_view member : place.partyNames)
            EXPECT_TRUE(member.empty() || names::listed(characters::kGameCharacters, member))
                << place.levelScript << ": " << member;
    }
}

/// The level buttons that the developer's level select shows, by their words.
std::vector<std::string> levelButtons() {
    UI_Cheat& cheat = *support::menus().getCheat();
    std::vector<std::string> shown;
    for (int button = 0; button < 12; ++button) {
        const std::string path = "level" + std::to_string(button);
        const qbswf::character* clip = cheat.Find(path.c_str());
        if (clip && clip->get_visible()) shown.emplace_back(cheat.GetText((path + ".label").c_str()));
    }
    return shown;
}

/// The developer's level select offers the places whose level the data has, whole or in parts: of the sample's
/// city1, plain1 and cave1, the town, the plain of chapters 1 and 3 and the cave. Chosen, the plain begins in the
/// data's part of it, with the party of its place; a place of a level that the data lacks begins nothing.
TEST(GameNames, TheLevelSelectOffersTheLevelsThatTheDataHasAndBeginsTheirParts) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    EXPECT_FALSE(state().OnSelectLevel(static_cast<std::uint32_t>(MenuEventId::FirstLevelSelect)))
        << "the arena, which the sample lacks";
    EXPECT_EQ(game.state(), GAME_MAIN_MENU);

    support::menus().getCheat()->init();
    game.runFrames(3);
    EXPECT_EQ(levelButtons(), (std::vector<std::string>{"city1", "plain", "plain", "cave"}));
    ASSERT_TRUE(game.tapCharacter(MENU_CHEAT, "level1"));
    // The page stays up over the loading until it is closed, and the loading then waits for the player's tap.
    game.runFrames(8);
    ASSERT_TRUE(game.tapCharacter(MENU_CHEAT, "back"));
    support::Hands hands(game);
    ASSERT_TRUE(hands.enterLevel("plain1")) << "loading " << state().level().name;
    std::vector<std::string> party;
    for (const CPlayer* member : state().party()->GetSlots())
        if (member) party.push_back(member->GetName());
    EXPECT_EQ(party, (std::vector<std::string>{"vuvodud", "dudod"}));
}

}  // namespace
