#include "SourceLiterals.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/logic/CBuffManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/BuffNumbers.h"
#include "game/data/CTextManager.h"
#include "game/data/CharacterNames.h"
#include "game/data/ClipEvents.h"
#include "game/data/DataFiles.h"
#include "game/data/DataFormats.h"
#include "game/data/ElementNames.h"
#include "game/data/GameState.h"
#include "game/data/ItemNumbers.h"
#include "game/data/LevelSelect.h"
#include "game/data/Ports.h"
#include "game/data/QuestNumbers.h"
#include "game/data/SkillNumbers.h"
#include "game/data/StatusNames.h"
#include "game/data/TableNames.h"
#include "game/data/TextNumbers.h"
#include "game/data/TrophyTriggers.h"
#include "game/data/WeaponWords.h"
#include "game/items/CItemManager.h"
#include "game/items/ItemKinds.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Cheat.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/world/CResourceDic.h"
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/records/SCollada.h"
#include "platform/Folders.h"
#include "platform/Numbers.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/sprite_instance.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The names and numbers of the data that the game's code names, other than its levels: the characters, the tables and
// the statuses, and the quests, skills and items by their numbers. Each kind stands in one list, which the sweeps below
// hold against the code and against the sample's data.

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

/// The game's sources write a status or a weapon word only in its list. Two files write the statuses' word for all of
/// them as words of their own: the item table's owner of what anyone may wear, and the scripts' word for every
/// member of the party.
TEST(GameNames, TheGamesSourcesNameStatusesAndWeaponWordsInTheirListsAlone) {
    const struct {
        const char* kind;
        std::span<const std::string_view> names;
        std::set<std::string> spared;
    } kinds[] = {
        {"status", statuses::kGameStatuses, {"data/StatusNames.h", "items/ItemKinds.h", "script/GluePlayer.cpp"}},
        {"weapon word", weapons::kWeaponWords, {"data/WeaponWords.h"}},
    };
    for (const auto& [kind, names, spared] : kinds) {
        const sweep::Found found = sweep::literalsOf(names, spared);
        for (const std::string& line : found.lines)
            ADD_FAILURE() << "a " << kind << " named outside the game's list: " << line;
        EXPECT_GT(found.filesRead, 100) << kind;
    }
}

/// The game's sources write a quest's, a skill's, a buff's, a screen event's or an item's number only in its list. A
/// number is known by where it stands: a constant named after its kind, a comparison with a quest or a skill, a call
/// that takes one; an item by its shape, five digits whose first two are a category and a class of the item table. The
/// files spared besides the lists are tables of their own: the ranges of the skills' families, the developer's test
/// kit, and two lists of codes of the same shape as items (the battle menu's targets, the menus' events).
TEST(GameNames, TheGamesSourcesNumberQuestsSkillsAndItemsInTheirListsAlone) {
    const struct {
        const char* kind;
        const char* pattern;
        std::set<std::string> spared;
    } kinds[] = {
        {"quest",
         R"(constexpr\b.*\b\w*Quests?(\[\])?\s*=\s*\{?\s*[1-9]|\b(AddQuest|IsDone|IsCurrent|GetLink|naviTarget)\(\s*[1-9])"
         R"(|\b(quest\w*|\w*Quest(Id)?)\s*(==|!=|<=|>=|<|>)\s*[1-9])",
         {"data/QuestNumbers.h", "data/TextNumbers.h"}},
        {"skill",
         R"(constexpr\b.*\b\w*Skills?(\[\])?\s*=\s*\{?\s*[1-9]|\b(skill|skillId|skillID|nSkillID|\w*SkillId)\s*)"
         R"((==|!=|<=|>=|<|>)\s*[1-9]|\b(ExecuteSkill|ExcuteSkillRightNow|GetTargetID|SkillOf|SummonMonster|GetSkillInfo))"
         R"(\((\s*[^(),]+,)*\s*[1-9][0-9]*\s*[,)]|SkillInfo\(\)\[\s*[1-9])",
         {"data/SkillNumbers.h", "battle/SkillFamilies.h", "data/TextNumbers.h"}},
        {"buff",
         R"(\b(nBuffID|buffID|buffId|buffType|\w*BuffType)\s*(==|!=)\s*[1-9]|constexpr\b.*\b(k\w*Buff\w*|\w*Buff(Id|ID|Type))\s*=\s*[1-9])"
         R"(|\b(AddStatusBuff|RemoveStatusBuff|RemoveBuff|RequestRemoval|HasBuffType|AilmentOf)\((\s*[^(),]+,)*\s*[1-9][0-9]*\s*[,)])",
         {"data/BuffNumbers.h"}},
        // A screen's event, posted or compared, is a `MenuEventId`: a number cast to one, or kept as a constant of
        // its own beside the list, is written outside it.
        {"menu event",
         R"(static_cast<MenuEventId>\(\s*[0-9]|\bPostMenuEvent\(\s*[0-9]|_QzMenuEvent\{\s*[0-9])"
         R"(|constexpr\b.*\bk\w*(MenuEvent|Screen\w*|Menu\w*)(Event|Closed|Opened)\w*\s*=\s*[0-9])",
         {"data/MenuEvent.h"}},
        {"item",
         R"(\b(1[0-3]|2[1-8]|3[1-7])(00[1-9]|0[1-9][0-9]|[1-9][0-9]{2})\b)",
         {"data/ItemNumbers.h", "items/CInventory.cpp", "menus/battle/UI_Battle.h", "data/MenuEvent.h"}},
    };
    for (const auto& [kind, pattern, spared] : kinds) {
        const sweep::Found found = sweep::linesMatching(pattern, spared);
        for (const std::string& line : found.lines)
            ADD_FAILURE() << kind << " number written outside the game's list: " << line;
        EXPECT_GT(found.filesRead, 100) << kind;
    }
}

/// Splits the numbers of a list into those that a test keeps as the full game's and the rest.
template <typename Number, std::size_t N>
void expectInTheSample(const char* kind, const std::array<Number, N>& list, const std::set<Number>& fullGameOnly,
                       const std::function<bool(Number)>& sampleHas, int expectedInTheSample) {
    int inTheSample = 0;
    for (const Number number : list) {
        if (fullGameOnly.contains(number)) {
            EXPECT_FALSE(sampleHas(number)) << kind << " " << number << " is in the sample: no longer the full game's";
        } else {
            EXPECT_TRUE(sampleHas(number)) << "the sample has no " << kind << " " << number;
            ++inTheSample;
        }
    }
    EXPECT_EQ(inTheSample, expectedInTheSample) << kind;
}

/// Every quest, skill and item of the lists is one that the sample's data has, read as the game reads it (the quest
/// dictionary that the sample's quest script fills, the battle's skill table, the item table), or one of the full
/// game's that the sample leaves out, and then the sample has it nowhere.
TEST(GameNames, EveryNumberOfTheListsIsOneThatTheSampleHasOrOneOfTheFullGames) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    const CQuestDictoinary& quests = *CQuestDictoinary::GetInstance();
    expectInTheSample<std::uint32_t>(
        "quest", quests::kGameQuests, {60130}, [&](std::uint32_t id) { return quests.GetQuest(id) != nullptr; }, 2);
    const auto& skillTable = CCharacterManager::GetInstance()->SkillInfo();
    expectInTheSample<int>(
        "skill", skills::kGameSkills, {11, 48, 49, 50, 58, 80, 86, 87, 91, 95, 100, 145, 149, 158, 165},
        [&](int id) { return skillTable.contains(id); }, 5);
    const CItemManager& items = *CItemManager::GetInstance();
    expectInTheSample<std::uint32_t>(
        "item", items::kGameItems, {}, [&](std::uint32_t id) { return !items.GetItem(id).IsEmpty(); }, 1);
}

/// Every buff that the sample's data gives, as the battle reads it: the buff entries of its skills and the rows of its
/// buff table, which name the effects that a buff shows, is one that the game has a rule for; and every buff that
/// the code names is one of them, or one of the full game's that the sample gives nowhere. The word for any buff is
/// the code's own and the data's nowhere.
TEST(GameNames, EveryBuffOfTheSampleHasItsRuleAndEveryBuffNamedIsTheSamplesOrTheFullGames) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    std::set<int> sample;
    for (const auto& [id, skill] : CCharacterManager::GetInstance()->SkillInfo())
        for (const SBuffInfo& buff : skill.vecBuff) sample.insert(buff.nBuffID);
    const std::size_t fromSkills = sample.size();
    for (const auto& [row, effect] : CLogicRefTable::tables().m_mapBuffIndexEffectName) sample.insert(row);
    EXPECT_GT(fromSkills, 0u);
    for (const int buff : sample) {
        EXPECT_TRUE(names::listed(std::span<const int>(buffs::kGameBuffs), buff))
            << "the sample gives the buff " << buff << ", for which the game has no rule";
        EXPECT_NE(buff, buffs::kAnyBuff) << "the word for any buff is a buff of the sample";
    }
    const buffs::Id named[] = {buffs::kRevival,    buffs::kCureAll,      buffs::kDrain,     buffs::kDeathBlow,
                               buffs::kFlag33,     buffs::kSilence,      buffs::kBerserk,   buffs::kConfusion,
                               buffs::kParalyze,   buffs::kPoison,       buffs::kCurse,     buffs::kEndSilence,
                               buffs::kEndBerserk, buffs::kEndConfusion, buffs::kEndPoison, buffs::kEndParalyze,
                               buffs::kEndCurse};
    const std::set<int> fullGameOnly = {24, 25, 33, 43, 44, 45, 46, 48, 26, 27, 28, 30, 31};
    std::vector<int> inTheSample;
    for (const int buff : named) {
        if (fullGameOnly.contains(buff)) {
            EXPECT_FALSE(sample.contains(buff)) << "buff " << buff << " is in the sample: no longer the full game's";
        } else {
            EXPECT_TRUE(sample.contains(buff)) << "the sample gives no buff " << buff;
            inTheSample.push_back(buff);
        }
    }
    EXPECT_EQ(inTheSample.size(), 4u) << "the waking salts' revival, the salve's cure of all, the venom's poison and "
                                         "the salt water's end of it: "
                                      << ::testing::PrintToString(inTheSample) << " of "
                                      << ::testing::PrintToString(sample);
}

/// The statuses that the sample's data sets, read as the game reads them: the ailments that its skills' buffs cause
/// and its cures end, the immunities of its accessories, and the statuses that its shards give by name.
std::set<std::string> statusesOfTheSample() {
    std::set<std::string> found;
    auto add = [&found](std::string_view status) {
        if (!status.empty()) found.emplace(status);
    };
    for (const auto& [id, skill] : CCharacterManager::GetInstance()->SkillInfo())
        for (const SBuffInfo& buff : skill.vecBuff)
            if (const char* ailment = CBuffManager::AilmentOf(buff.nBuffID)) add(ailment);
    for (const auto& [id, definition] : CItemManager::GetInstance()->GetItems()) {
        if (item::categoryOf(id) == item::Consumable && item::classOf(id) == item::Cure)
            add(CPlayer::CuredAilment(definition.m_condition));
        if (item::isEquipment(id, item::Accessory) && item::optionOf(id) == item::ImmunityOption)
            add(CPlayer::ConvertIDToString_DeBuff(static_cast<int>(definition.m_condition)));
        const bool namesAStatus = item::categoryOf(id) == item::Shard &&
                                  (item::classOf(id) == item::StatusShard || item::classOf(id) == item::PassiveShard);
        if (namesAStatus && definition.HasSkill()) add(definition.m_skill);
    }
    return found;
}

/// Every status of the list that the data may set is one that the sample's data sets, or one of the full game's that
/// the sample leaves out, and then it sets it nowhere. The statuses that the code alone sets and reads (a reward
/// shard's, the death blow's, the immunity to all) stand apart; none of the data names them.
TEST(GameNames, EveryStatusOfTheListIsOneThatTheSampleSetsOrOneOfTheFullGames) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    const std::set<std::string> sample = statusesOfTheSample();
    const std::set<std::string_view> codesOwn = {"All", "all", "money up", "exp up", "DeathBlow"};
    const std::set<std::string_view> fullGameOnly = {
        "Silence", "Berserk",       "Confusion", "Paralyze", "Curse",        "sneak attack", "cover all",
        "counter", "steal as well", "HPAbsorb",  "MPAbsorb", "final attack", "double_cut"};
    int inTheSample = 0;
    for (const std::string_view status : statuses::kGameStatuses) {
        if (codesOwn.contains(status)) {
            EXPECT_FALSE(sample.contains(std::string(status))) << status << " is set by the data";
        } else if (fullGameOnly.contains(status)) {
            EXPECT_FALSE(sample.contains(std::string(status)))
                << status << " is in the sample: no longer the full game's";
        } else {
            EXPECT_TRUE(sample.contains(std::string(status))) << "the sample sets no status " << status;
            ++inTheSample;
        }
    }
    EXPECT_EQ(inTheSample, 1) << "the venom's poison, which the salt water washes off";
    for (const std::string& status : sample)
        EXPECT_TRUE(names::listed(statuses::kGameStatuses, status))
            << "a status of the sample that no code reads: " << status;
}

/// The weapon words of the sample: its characters' weapon sounds and its skills' hit sounds, as the battle's tables
/// read them.
std::set<std::string> weaponWordsOfTheSample() {
    std::set<std::string> words;
    for (const auto& [name, record] : CCharacterManager::GetInstance()->CharacterInfo())
        words.insert(record.m_strWeaponSound);
    for (const auto& [id, skill] : CCharacterManager::GetInstance()->SkillInfo())
        if (skill.strHitSound != GameCommon::Placeholder) words.insert(skill.strHitSound);
    return words;
}

/// Every weapon word of the list is the full game's: the sample strikes with a sword, a staff and claws, which have
/// hit sounds of their own. A word that the sample came to use would have to be taken off the test's list.
TEST(GameNames, EveryWeaponWordOfTheListIsOneThatTheSampleHasOrOneOfTheFullGames) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    const std::set<std::string> sample = weaponWordsOfTheSample();
    EXPECT_EQ(sample, (std::set<std::string>{"claws", "staff", "sword"}));
    const std::set<std::string_view> fullGameOnly = {"fist", "edge",  "blunt", "golem", "ghost",
                                                     "wolf", "laser", "wing",  "imp",   "centaur"};
    for (const std::string_view word : weapons::kWeaponWords) {
        EXPECT_TRUE(fullGameOnly.contains(word)) << "the sample has no weapon word " << word;
        EXPECT_FALSE(sample.contains(std::string(word))) << word << " is in the sample: no longer the full game's";
    }
    // Every weapon that shares its hit sounds shares those of a word with sounds of its own.
    for (const weapons::SharedHitSounds& shared : weapons::kSharedHitSounds)
        EXPECT_EQ(weapons::hitSoundsOf(shared.soundsAs), shared.soundsAs.view()) << shared.weapon.view();
}

/// The game's sources write a clip's event, whole or by its beginning, and an element only in its list. Two files
/// write "end" as a word of their own: the battle's state files, where it is an attribute, and the limit breaks'
/// scripts, where it is the step that ends them.
TEST(GameNames, TheGamesSourcesNameClipEventsAndElementsInTheirListsAlone) {
    const struct {
        const char* kind;
        std::span<const std::string_view> names;
        std::set<std::string> spared;
    } kinds[] = {
        {"clip event",
         clip_events::kGameClipEvents,
         {"data/ClipEvents.h", "battle/CCharacterManagerStateFiles.cpp", "battle/logic/CCharacterLogicLimitBreak.cpp"}},
        {"clip event's beginning", clip_events::kGameClipEventPrefixes, {"data/ClipEvents.h"}},
        {"element", elements::kGameElements, {"data/ElementNames.h"}},
    };
    for (const auto& [kind, names, spared] : kinds) {
        const sweep::Found found = sweep::literalsOf(names, spared);
        for (const std::string& line : found.lines)
            ADD_FAILURE() << "a " << kind << " named outside the game's list: " << line;
        EXPECT_GT(found.filesRead, 100) << kind;
    }
}

/// The events that the sample's clips carry: the keys of the events track of every scene file of the sample's data,
/// walked as the game's clips hand them out (a key without a list of names has none).
struct SampleClipEvents {
    std::set<std::string> events;
    int filesRead = 0;
};

SampleClipEvents eventsOfTheSamplesClips() {
    kelvor::collada::CResFileManager* files = ports::get<IEngine>().getResFileManager();
    const std::filesystem::path& data = RunningGame::sampleData();
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.path().extension() == ".zozi")
            paths.insert(std::filesystem::relative(entry.path(), data).generic_string());
    SampleClipEvents found;
    for (const std::string& path : paths) {
        const kelvor::collada::CColladaDatabase database(files, path.c_str());
        if (!database) {
            ADD_FAILURE() << "the sample's scene file " << path << " does not load";
            continue;
        }
        ++found.filesRead;
        const kelvor::collada::SEventsTrack* track = database.getRoot().events.get();
        if (!track) continue;
        const std::size_t keys = std::min<std::size_t>(track->keyCount, track->eventLists.size());
        for (std::size_t key = 0; key < keys; ++key)
            for (const auto& event : track->eventLists[key]) found.events.emplace(event.c_str());
    }
    return found;
}

/// Whether the game's code hears an event: whole, or by a beginning of its list.
bool heard(std::string_view event) {
    if (names::listed(clip_events::kGameClipEvents, event)) return true;
    for (const std::string_view prefix : clip_events::kGameClipEventPrefixes)
        if (event.starts_with(prefix)) return true;
    return false;
}

/// What the battle's logic tables, as the sample's scripts fill them, make of the clips' events: the events that a
/// skill's or a character's alias turns an event into.
std::set<std::string> aliasedEventsOfTheSample() {
    std::set<std::string> aliased;
    const CLogicRefTable& tables = CLogicRefTable::tables();
    for (const auto& [skill, aliases] : tables.m_mapAnimationEventMap)
        for (const auto& [event, replacement] : aliases) aliased.insert(replacement);
    for (const SEVENT_TRANS& rule : tables.m_EventTransList) aliased.insert(rule.strReplacement);
    return aliased;
}

/// Every event of the sample's clips reaches code that acts on it: the game's own list hears it, or the battle's
/// logic tables turn it into one that the list hears or play effects on it. Every event that an alias makes is one
/// that the list hears. A clip event misspelt in the data, or a name that the code calls otherwise, fails here.
TEST(GameNames, EveryEventOfTheSamplesClipsIsOneThatTheGameHears) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    const SampleClipEvents sample = eventsOfTheSamplesClips();
    EXPECT_GT(sample.filesRead, 30) << "the figures, the objects, the effects, the cameras and the levels";
    const CLogicRefTable& tables = CLogicRefTable::tables();
    std::set<std::string> aliasedFrom;
    for (const auto& [skill, aliases] : tables.m_mapAnimationEventMap)
        for (const auto& [event, replacement] : aliases) aliasedFrom.insert(event);
    for (const SEVENT_TRANS& rule : tables.m_EventTransList) aliasedFrom.insert(rule.strEvent);
    for (const std::string& event : sample.events) {
        const bool hasEffects = tables.m_mapEventNameScriptEffectInfo.contains(event);
        EXPECT_TRUE(heard(event) || aliasedFrom.contains(event) || hasEffects)
            << "the sample's clips carry the event " << event << ", which nothing hears";
    }
    const std::set<std::string> aliased = aliasedEventsOfTheSample();
    EXPECT_FALSE(aliased.empty()) << "the sample's skills cast through aliases of their clips' events";
    for (const std::string& event : aliased)
        EXPECT_TRUE(heard(event)) << "an alias of the sample's battle makes the event " << event
                                  << ", which nothing hears";
}

/// Every event of the lists, whole or a beginning, is one that the sample's clips or its aliases carry, or one of the
/// full game's that the sample leaves out, and then the sample carries it nowhere.
TEST(GameNames, EveryClipEventOfTheListsIsOneThatTheSampleCarriesOrOneOfTheFullGames) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    std::set<std::string> carried = eventsOfTheSamplesClips().events;
    carried.merge(aliasedEventsOfTheSample());
    const std::set<std::string_view> fullGameOnly = {
        "end",           "fly",           "swoosh",           "sn_hit_sword",     "sn_hit_mace",   "Sound_Parry",
        "cam_shake",     "x_summon",      "summon_vatn",      "summon_erda",      "summon_wendas", "detach_weapon",
        "attach_weapon", "morph",         "weapon_visible_0", "weapon_visible_1", "steal",         "sense",
        "explosion",     "double_slash1", "double_slash2",    "final_attack",     "buff",          "Sound_",
        "sn_run_step",   "slow_motion_",  "sn_cloak"};
    const struct {
        std::span<const std::string_view> list;
        bool prefixes;
    } lists[] = {{clip_events::kGameClipEvents, false}, {clip_events::kGameClipEventPrefixes, true}};
    std::vector<std::string> inTheSample;
    for (const auto& [list, byPrefix] : lists) {
        const bool prefixes = byPrefix;
        for (const std::string_view name : list) {
            const bool has = std::any_of(carried.begin(), carried.end(), [&](const std::string& event) {
                return prefixes ? std::string_view(event).starts_with(name) : event == name;
            });
            if (fullGameOnly.contains(name)) {
                EXPECT_FALSE(has) << name << " is in the sample's clips: no longer the full game's";
            } else {
                EXPECT_TRUE(has) << "the sample's clips carry no event " << (prefixes ? "beginning " : "") << name;
                inTheSample.emplace_back(name);
            }
        }
    }
    EXPECT_EQ(inTheSample.size(), 15u) << "the clips' ends, the blows, agir's summon, the sounds and steps, and the "
                                          "buffs and flights that the aliases make: "
                                       << ::testing::PrintToString(inTheSample);
}

/// The elements that the sample's items name, as the party reads them when they are worn: the accessories that
/// resist or absorb an element and the element shards, by the whole part of their element value. An item whose value
/// names no element is reported, as `none` followed by its id.
std::set<std::string> elementsOfTheSample() {
    std::set<std::string> named;
    for (const auto& [id, definition] : CItemManager::GetInstance()->GetItems()) {
        const bool accessory =
            item::isEquipment(id, item::Accessory) &&
            (item::optionOf(id) == item::ResistanceOption || item::optionOf(id) == item::AbsorptionOption);
        const bool shard = item::categoryOf(id) == item::Shard && item::classOf(id) == item::ElementShard;
        if (!accessory && !shard) continue;
        const std::string element = CPlayer::ConvertIDToString_Element(platform::toInt(definition.m_element));
        named.insert(GameCommon::Element::GetCode(element) == GameCommon::Element::None ? "none " + std::to_string(id)
                                                                                        : element);
    }
    return named;
}

/// Every element that the sample's items name is one of the list's, and every element of the list that an item may
/// name is one that the sample's items name or one of the full game's, which the sample's items then name nowhere.
/// The small writings are the scripts' and the other tables'; no item names an element by them.
TEST(GameNames, EveryElementOfTheListIsOneThatTheSamplesItemsNameOrOneOfTheFullGames) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    const std::set<std::string> sample = elementsOfTheSample();
    const std::set<std::string_view> fullGameOnly = {"Fire", "Wind", "Earth"};
    int inTheSample = 0;
    for (std::size_t row = 0; row < elements::kNamedByItems; ++row) {
        const std::string_view element = elements::kNamed[row].capital;
        if (fullGameOnly.contains(element)) {
            EXPECT_FALSE(sample.contains(std::string(element)))
                << element << " is in the sample: no longer the full game's";
        } else {
            EXPECT_TRUE(sample.contains(std::string(element))) << "the sample's items name no element " << element;
            ++inTheSample;
        }
    }
    EXPECT_EQ(inTheSample, 1) << ::testing::PrintToString(sample);
    for (const std::string& element : sample)
        EXPECT_TRUE(names::listed(elements::kGameElements, element)) << "an item of the sample names " << element;
}

/// The game's sources write a trophy's kind only as its name in the list of kinds: as the kind that a trigger reports
/// or that a subject asks for. A number written there instead breaks this.
TEST(GameNames, TheGamesSourcesNameTrophyKindsInTheirListAlone) {
    const sweep::Found found = sweep::linesMatching(
        R"(\b(TrophyTrigger|OnTrigger)\(\s*[0-9]|\bSetTrophySubject\([^,]+,\s*[0-9]|constexpr\b.*\bk?Trophy\w*\s*=\s*[0-5]\s*;)",
        {"data/TrophyTriggers.h"});
    for (const std::string& line : found.lines) ADD_FAILURE() << "a trophy kind written outside its list: " << line;
    EXPECT_GT(found.filesRead, 100);
}

/// The battle's sources put a combatant only in states of the battle's list, which the sample's clips are held to: a
/// code made or written where a state starts would escape that check.
TEST(GameNames, TheBattlesSourcesStartOnlyTheStatesOfItsList) {
    const sweep::Found found = sweep::linesMatching(
        R"(\bCharStateStart\([^;]*(\bMake\(|\b0x[0-9A-Fa-f]|\b[0-9]{5,})|m_WaitStateQueue\.push_back\([^;]*(\bMake\(|0x))",
        {});
    for (const std::string& line : found.lines) ADD_FAILURE() << "a state started outside the battle's list: " << line;
    EXPECT_GT(found.filesRead, 100);
}

/// Every trophy of the sample, as its script registers it, has its subjects, each of a kind of the list and each
/// naming what the sample has: the quests and items it collects are the sample's, the counts it reaches are above
/// 0. A trophy registered with a kind the game lacks would be won by nothing. Every kind of the list is one that the
/// sample's trophies ask for, or one of the full game's, which they then ask for nowhere.
TEST(GameNames, EveryTrophyOfTheSampleAsksForKindsOfTheListAndWhatTheSampleHas) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    CTrophyProc& trophies = *CTrophyProc::GetInstance();
    const CQuestDictoinary& quests = *CQuestDictoinary::GetInstance();
    const CItemManager& items = *CItemManager::GetInstance();
    std::set<std::uint32_t> kinds;
    int registered = 0;
    for (std::uint32_t index = 0; index < kTrophyCount; ++index) {
        const CTrophyProc::tQuestTrophy& trophy = *trophies.GetTrophy(index);
        if (trophy.points == 0 && trophy.textId == 0 && trophy.subjects.empty()) continue;
        ++registered;
        EXPECT_FALSE(trophy.subjects.empty()) << "trophy " << index << " asks for nothing of a kind the game has";
        for (const CTrophyProc::tTrophySubject& subject : trophy.subjects) {
            ASSERT_LT(subject.kind, kTrophyTriggerKinds) << "trophy " << index;
            kinds.insert(subject.kind);
            EXPECT_FALSE(subject.values.empty()) << "trophy " << index;
            for (const std::uint32_t value : subject.values) {
                switch (static_cast<TROPHY_TRIGGER_KIND>(subject.kind)) {
                case TT_QUEST_DONE:
                    EXPECT_NE(quests.GetQuest(value), nullptr) << "trophy " << index << " asks for quest " << value;
                    break;
                case TT_ITEM_OBTAINED:
                case TT_ITEM_USED:
                    EXPECT_FALSE(items.GetItem(value).IsEmpty()) << "trophy " << index << " asks for item " << value;
                    break;
                case TT_BATTLES_WON:
                case TT_RACES_WON:
                case TT_ENEMIES_DEFEATED: EXPECT_GT(value, 0u) << "trophy " << index; break;
                }
            }
        }
    }
    EXPECT_EQ(registered, 4);
    const std::set<std::uint32_t> fullGameOnly = {TT_QUEST_DONE, TT_BATTLES_WON, TT_RACES_WON, TT_ENEMIES_DEFEATED};
    for (std::uint32_t kind = 0; kind < kTrophyTriggerKinds; ++kind)
        EXPECT_NE(fullGameOnly.contains(kind), kinds.contains(kind))
            << "trophy kind " << kind
            << (fullGameOnly.contains(kind) ? " is in the sample: no longer the full game's"
                                            : " is asked for by none of the sample's trophies");
}

/// The game's sources write a row of the text table only through its name in the list of rows. A row is known by
/// where it stands: a constant named after a text, a label, a question, a title or a tip, a list of such, or a call
/// that takes one (the table's readers, the screens' calls with texts, the battle's line, the developer's keys).
TEST(GameNames, TheGamesSourcesNumberTextsInTheirListAlone) {
    const sweep::Found found = sweep::linesMatching(
        R"(constexpr\b[^=(]*\b\w*(Text|Texts|Label|Labels|Question|Title|Titles|Heading|Tip|Tips|Prompt|Notice|Names)(Id|Row)?\b(\[\])?\s*(=|\{)\s*\{?\s*[0-9])"
        R"(|\benum\s+(class\s+)?\w*Text(s|Id|ID|Row)?\b|\b(GetStr|gameText|text|AddActionMessage|showDialogText|showMapTitle|SinglePopup|tell)\(\s*[0-9])"
        R"(|\bcallTexts\([^{]*\{\s*[0-9]|\b(GetStr|gameText|text)\(\s*\w+\s*\+\s*[0-9])"
        // A list of rows that goes on from the line of its call.
        R"(|^\s*\{\s*([3-9][0-9]{2}|[1-9][0-9]{3})\s*,\s*([3-9][0-9]{2}|[1-9][0-9]{3})\s*,)",
        {"data/TextNumbers.h"});
    for (const std::string& line : found.lines) ADD_FAILURE() << "a text's row written outside its list: " << line;
    EXPECT_GT(found.filesRead, 100);
}

/// Each row of the list has one name: the list's numbers are the numbers of its names, each once, so that no row is
/// written twice under two names, nor listed without a name.
TEST(GameNames, EveryRowOfTheTextListHasOneName) {
    std::ifstream file(std::filesystem::path(SOLLERAND_GAME_SOURCES) / "data/TextNumbers.h");
    ASSERT_TRUE(file);
    const std::regex named(R"(\b(Id|Run)\s+(k\w+)\s*(=\s*|\{)([0-9]+))");
    const std::regex languages(R"(kLanguageNames\s*=\s*\{([^}]*)\})");
    std::map<int, std::vector<std::string>> names;
    std::string line;
    while (std::getline(file, line)) {
        std::smatch match;
        if (std::regex_search(line, match, named)) names[std::stoi(match[4])].push_back(match[2]);
        if (std::regex_search(line, match, languages)) {
            const std::string numbers = match[1];
            const std::regex number("[0-9]+");
            for (std::sregex_iterator it(numbers.begin(), numbers.end(), number), end; it != end; ++it)
                names[std::stoi(it->str())].push_back("kLanguageNames");
        }
    }
    for (const int row : text_ids::kGameTexts) {
        const auto found = names.find(row);
        if (found == names.end()) {
            ADD_FAILURE() << "row " << row << " is listed without a name";
            continue;
        }
        EXPECT_EQ(found->second.size(), 1u)
            << "row " << row << " has the names " << ::testing::PrintToString(found->second);
    }
    EXPECT_EQ(names.size(), text_ids::kGameTexts.size()) << "a name stands for a row the list lacks";
}

/// Every row that the code names, alone or in its runs.
std::set<int> rowsTheCodeNames() {
    std::set<int> rows(text_ids::kGameTexts.begin(), text_ids::kGameTexts.end());
    for (const text_ids::Run& run : text_ids::kRuns)
        for (int i = 0; i < run.count; ++i) rows.insert(run.at(i));
    return rows;
}

/// The tests name a row of the text table that the game names as the game does, by its name in the list: a test that
/// wrote the number would go on checking the old row when the list moves. A row is known by where it stands: a call
/// that reads a text, a row of a table written by hand ({row, "text"}, texts[row]), a constant named after a text,
/// or the argument of a script's call that reads one. Rows of the data alone (a conversation's, a quest's) are the
/// data's numbers and stand as the data writes them.
TEST(GameNames, TheTestsNumberTheGamesTextsInTheirListAlone) {
    const std::string row = R"(([0-9]{3,4})\b)";
    const std::string written =
        R"(\b(GetStr|gameText|Text|textOf|GetText)\(\s*)" + row + R"(|\{\s*)" + row + R"([^,{}"]*,\s*")" +
        R"(|\b(texts|rows|strings)\s*\[\s*)" + row +
        R"(|constexpr\b[^=(]*\bk\w*(Text|Texts|Label|Labels|Title|Titles|Heading|Tip|Tips|Prompt|Notice|Message)\b\s*=\s*)" +
        row;
    const std::set<int> named = rowsTheCodeNames();
    const sweep::Found found = sweep::linesMatching(written, {}, sweep::testSources());
    const std::regex each(written);
    for (const std::string& line : found.lines) {
        // Past the file's name and line: "file:line: the line".
        const std::string text = line.substr(line.find(": ") + 2);
        for (std::sregex_iterator it(text.begin(), text.end(), each), end; it != end; ++it) {
            for (std::size_t group = 1; group < it->size(); ++group) {
                const std::string number = (*it)[group].str();
                if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) continue;
                if (named.contains(std::stoi(number)))
                    ADD_FAILURE() << "row " << number << " written outside the list: " << line;
            }
        }
    }
    EXPECT_GT(found.filesRead, 300);
}

/// The rows of the full game that the sample leaves out: the title's labels of pages and the help's pages that the
/// sample's title does not have, its about page, and the chapters past the sample's story.
std::set<int> fullGameTexts() {
    using namespace text_ids;
    std::set<int> rows = {kTitleLabel8, kTitleLabel9, kTitleLabel10};
    for (int page = 0; page < kHelpPages; ++page) {
        if (page > 0) rows.insert({kHelpTitles.at(page), kHelpTexts.at(page)});
        rows.insert(kHelpPictures.at(page));
    }
    for (int i = 0; i < kAboutLines.count; ++i) rows.insert(kAboutLines.at(i));
    constexpr int kSampleChapters = 3;
    for (int i = 2 * kSampleChapters; i < kChapterTexts.count; ++i) rows.insert(kChapterTexts.at(i));
    return rows;
}

/// Every row that the code names is written in the text table of every language that the settings offer, with a text
/// of its own (neither empty nor the tables' placeholder), or is one of the full game's, which no table of the sample
/// has. So is the display name of every character of the sample's character table, which the battle reads by the
/// character's row and the field by the hero's place on the roster: the two are one number.
TEST(GameNames, EveryTextRowOfTheListIsWrittenInEveryLanguageOffered) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    const std::set<int> rows = rowsTheCodeNames();
    const std::set<int> fullGame = fullGameTexts();
    std::vector<int> displayNames;
    for (const auto& [name, info] : CCharacterManager::GetInstance()->CharacterInfo()) {
        displayNames.push_back(text_ids::kDisplayNames + info.m_nCharID);
        const int place = CPartySystem::GetCharIndex(name);
        if (place >= 0) {
            EXPECT_EQ(place, info.m_nCharID) << name << "'s place on the roster and row of the table";
        }
    }
    EXPECT_EQ(displayNames.size(), 7u) << "the heroes, the monsters and agir";
    std::vector<int> offered;
    for (int language = 0; language < GameOption::kLanguageCount; ++language) {
        if (!MenuMgr::offersLanguage(language)) continue;
        offered.push_back(language);
        CTextManager table;
        table.Set(GameCommon::getTablePath(tables::kTexts, language).c_str());
        const auto written = [&table](int row) {
            const std::string text = table.GetStr(row);
            return !text.empty() && text != GameCommon::Placeholder;
        };
        int inTheSample = 0;
        for (const int row : rows) {
            if (fullGame.contains(row)) {
                EXPECT_FALSE(written(row)) << "row " << row << " is in the sample: no longer the full game's";
            } else {
                EXPECT_TRUE(written(row)) << "language " << language << " has no text " << row;
                ++inTheSample;
            }
        }
        EXPECT_GT(inTheSample, 250) << language;
        for (const int row : displayNames) EXPECT_TRUE(written(row)) << "language " << language << ": name " << row;
    }
    EXPECT_EQ(offered, (std::vector<int>{0, 1})) << "English and French";
}

/// A function that the game's code calls by name on a screen's movie, through a path of instance names from its root;
/// or a path alone that it looks up.
struct ScreenCall {
    std::string screenClass;  ///< The screen whose movie is called, by its class.
    std::string path;
    std::string function;  ///< Empty for a path that is looked up alone.
    std::string where;     ///< "file:line".
};

/// Every call of a movie's function that the screens' sources write with literal names: `call` and its kin on the
/// screen itself, and `InvokeASCallback` with a literal path or the root's constant, on the screen itself or on a
/// screen that a variable of its class holds. A call on itself belongs to the screen class of the method it stands in
/// (or of the file, before any method).
std::vector<ScreenCall> screenCallsOfTheSources(const std::set<std::string>& screenClasses) {
    const std::filesystem::path menus = std::filesystem::path(SOLLERAND_GAME_SOURCES) / "menus";
    const std::regex method(R"(^[\w:<>,*& ]*\b(\w+)::~?\w+\()");
    const std::regex held(R"(\b(\w+)\s*\*\s*(\w+)\s*=)");
    const std::regex cast(R"(\b(\w+)\s*=\s*dynamic_cast<(\w+)\s*\*>)");
    const std::regex onItself(R"(\b(?:call|callTexts|callValues)\(\s*\*this\s*,\s*"([^"]+)\")");
    const std::regex invoked(R"((?:\b(\w+)->)?\bInvokeASCallback\(\s*(\w+|"[^"]*")\s*,\s*"([^"]+)\")");
    const std::regex found(R"((?:\b(\w+)->)?\bFind\(\s*(\w+|"[^"]*")\s*\))");
    const std::regex constant(R"(\bconstexpr\s+(?:const\s+)?char\s*(?:\*\s*)?(k\w+)(?:\[\])?\s*=\s*"([^"]*)\")");
    std::vector<ScreenCall> calls;
    std::set<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(menus))
        if (entry.path().extension() == ".cpp") paths.insert(entry.path());
    for (const std::filesystem::path& path : paths) {
        std::string screen = path.stem().string();
        std::map<std::string, std::string> holders;
        // The file's constants of text: a path that a call names by its constant, and the clips it looks up.
        std::map<std::string, std::string> constants;
        const auto pathOf = [&constants](const std::string& written) -> std::optional<std::string> {
            if (written.starts_with('"')) return written.substr(1, written.size() - 2);
            const auto known = constants.find(written);
            if (known == constants.end()) return std::nullopt;
            return known->second;
        };
        std::ifstream file(path);
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            std::smatch match;
            if (std::regex_search(line, match, method) && screenClasses.contains(match[1])) screen = match[1];
            for (std::sregex_iterator it(line.begin(), line.end(), held), end; it != end; ++it)
                if (screenClasses.contains((*it)[1])) holders[(*it)[2]] = (*it)[1];
            for (std::sregex_iterator it(line.begin(), line.end(), cast), end; it != end; ++it)
                if (screenClasses.contains((*it)[2])) holders[(*it)[1]] = (*it)[2];
            const std::string where =
                std::filesystem::relative(path, SOLLERAND_GAME_SOURCES).generic_string() + ":" + std::to_string(number);
            for (std::sregex_iterator it(line.begin(), line.end(), onItself), end; it != end; ++it)
                calls.push_back({screen, "_root", (*it)[1], where});
            if (std::regex_search(line, match, constant)) {
                constants[match[1]] = match[2];
                if (std::string(match[1]).ends_with("Clip")) calls.push_back({screen, match[2], "", where});
            }
            const auto screenOf = [&](const std::string& holder) {
                const auto heldBy = holders.find(holder);
                return holder.empty() ? screen : heldBy == holders.end() ? holder : heldBy->second;
            };
            for (std::sregex_iterator it(line.begin(), line.end(), invoked), end; it != end; ++it)
                if (const auto target = pathOf((*it)[2]))
                    calls.push_back({screenOf((*it)[1]), *target, (*it)[3], where});
            for (std::sregex_iterator it(line.begin(), line.end(), found), end; it != end; ++it)
                if (const auto target = pathOf((*it)[2])) calls.push_back({screenOf((*it)[1]), *target, "", where});
        }
    }
    return calls;
}

/// The class of a screen object, as its source names it.
std::string classOf(const IMenuBase& screen) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(screen).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : "";
}

/// Every function that the screens' code calls by name is one that the sample's movie of that screen defines where
/// the call looks for it, and every path it calls through is one that the movie has: a misspelt function, or one that
/// the movie names otherwise, would be dropped without a word when the game calls it. Each screen is loaded and
/// started before its movie is asked.
TEST(GameNames, EveryMovieFunctionThatTheScreensCallIsOneThatTheSamplesMovieDefines) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    MenuMgr& menus = support::menus();
    std::map<std::string, IMenuBase*> screens;
    for (int id = 0; id < MENU_COUNT; ++id) {
        menus.setUIProcessEnable(id, true);
        menus.setUIProcessEnable(id, false);
    }
    game.runFrames(2);
    for (int id = 0; id < MENU_COUNT; ++id)
        if (IMenuBase* screen = menus.getScreen(id); screen && screen->GetRoot()) screens[classOf(*screen)] = screen;
    std::set<std::string> screenClasses;
    for (const auto& [name, screen] : screens) screenClasses.insert(name);
    const std::vector<ScreenCall> calls = screenCallsOfTheSources(screenClasses);
    EXPECT_GT(calls.size(), 150u);
    std::set<std::string> classes;
    for (const ScreenCall& call : calls) {
        const auto screen = screens.find(call.screenClass);
        if (screen == screens.end()) {
            ADD_FAILURE() << call.where << ": " << call.function << " is called on " << call.screenClass
                          << ", which is no screen that the sample loads";
            continue;
        }
        classes.insert(call.screenClass);
        qbswf::character* target = screen->second->Find(call.path.c_str());
        if (!target) {
            ADD_FAILURE() << call.where << ": the movie of " << call.screenClass << " has no " << call.path;
            continue;
        }
        if (call.function.empty()) continue;
        qbswf::sprite_instance* home = qbswf::cast_to<qbswf::sprite_instance>(target);
        if (!home) home = qbswf::cast_to<qbswf::sprite_instance>(target->get_parent());
        ASSERT_NE(home, nullptr) << call.where;
        EXPECT_TRUE(home->get_environment()->get_variable(qbswf::qb_string(call.function.c_str())).is_function())
            << call.where << ": the movie of " << call.screenClass << " defines no " << call.function << " at "
            << call.path;
    }
    EXPECT_GT(classes.size(), 20u) << ::testing::PrintToString(classes);
}

/// The clip events that the sample's scripts wait for: the name that each `WaitAniEvent` call gives as a literal.
std::vector<std::pair<std::string, std::string>> clipEventsAwaitedByTheSamplesScripts(int& filesRead) {
    const std::regex awaited(R"(\bWaitAniEvent\s*\(\s*[^,()]+,\s*"([^"]*)\")");
    std::vector<std::pair<std::string, std::string>> found;
    filesRead = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RunningGame::sampleData()))
        if (entry.path().extension() == ".lua") {
            ++filesRead;
            std::ifstream file(entry.path());
            std::string line;
            for (int number = 1; std::getline(file, line); ++number)
                for (std::sregex_iterator it(line.begin(), line.end(), awaited), end; it != end; ++it)
                    found.emplace_back((*it)[1], entry.path().filename().string() + ":" + std::to_string(number));
        }
    return found;
}

/// Every clip event that a script of the sample waits for is one that the sample's clips carry: a wait for an event
/// that no clip plays would hold its script for ever.
TEST(GameNames, EveryClipEventThatTheSamplesScriptsAwaitIsOneThatItsClipsCarry) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    int filesRead = 0;
    const auto awaited = clipEventsAwaitedByTheSamplesScripts(filesRead);
    EXPECT_GT(filesRead, 10) << "the sample's story, levels, battles and tutorials";
    const std::set<std::string> carried = eventsOfTheSamplesClips().events;
    for (const auto& [event, where] : awaited)
        EXPECT_TRUE(carried.contains(event))
            << where << " waits for the clip event " << event << ", which none of the sample's clips carries";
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

/// The paths that the game builds as it runs, each from a folder, a name and an ending: the sweep below holds the
/// sources to these builders, and each is asked here for what it builds from the sample's own names.
const std::set<std::string> kPathBuilders = {
    "data/DataFiles.cpp",          // a table's path, by the list's names and the language's suffix
    "flow/MenuEvents.cpp",         // a place's script of the level select, by the select's own table
    "flow/StartUp.cpp",            // the splash and the loading animation, by the screen's size and the frame
    "menus/MenuMgr.cpp",           // a screen's movie, by the screens' own table and the screen's size
    "save/SaveSlots.cpp",          // a slot's file, by the slot's number
    "world/CWorldMapManager.cpp",  // a level's shadow grid, by the level's name alone
};

/// Every line of the game's sources that builds a file's path from parts (a folder joined to a name, a name joined to
/// an ending, a format with a number or a name in it) stands in one of the builders above: a new one breaks this
/// until it is checked against the sample like the others.
TEST(GameNames, EveryPathThatTheGameBuildsStandsInACheckedBuilder) {
    const std::string ending = R"(\.(lua|swf|tga|sgm|she|zozi|xml|sav|png|dds|ogg|wav|txt|bin))";
    const sweep::Found found = sweep::linesMatching(
        R"("data/[^"]*"\)?\s*\+|\+\s*")" + ending + R"("|"[^"]*%[0-9]*[dsu][^"]*)" + ending + R"("|"data/[^"]*/"\s*;)",
        {});
    std::set<std::string> builders;
    for (const std::string& line : found.lines) {
        const std::string file = line.substr(0, line.find(':'));
        builders.insert(file);
        EXPECT_TRUE(kPathBuilders.contains(file)) << "a path built outside the checked builders: " << line;
    }
    EXPECT_EQ(builders, kPathBuilders) << "a builder that builds no path any more";
    EXPECT_GT(found.filesRead, 100);
}

/// What each builder builds from the sample's names opens in the sample's data as the game opens it: every screen's
/// movie at the size of the screen, every table in every language offered. What the sample leaves out is the full
/// game's, and the test holds it absent, so that a file the sample gains is checked by its name: the developer's
/// scripts of the level select's places, the levels' shadow grids (a level without one has no shadows), the splash's
/// and the loading animation's pictures.
TEST(GameNames, EveryPathThatTheGameBuildsFromTheSamplesNamesOpensInTheSampleOrIsTheFullGames) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    const auto opens = [](const std::string& path) { return GameCommon::openDataFile(path.c_str()) != nullptr; };
    int screens = 0;
    for (int id = 0; id < MENU_COUNT; ++id) {
        const std::string movie = MenuMgr::moviePath(id);
        if (movie.empty()) continue;
        ++screens;
        EXPECT_TRUE(opens(movie)) << "screen " << id << ": " << movie;
    }
    EXPECT_GT(screens, 20);
    for (int language = 0; language < GameOption::kLanguageCount; ++language) {
        if (!MenuMgr::offersLanguage(language)) continue;
        for (const std::string_view table : {tables::kTexts, tables::kItemTexts}) {
            EXPECT_TRUE(opens(GameCommon::getTablePath(table, language))) << table << " in language " << language;
        }
    }
    for (const SLevelSetting& place : maps) {
        if (!place.levelScript.empty()) {
            EXPECT_FALSE(opens("data/script/levelscript/" + std::string(place.levelScript) + ".lua"))
                << place.levelScript << " is in the sample: no longer the full game's";
        }
    }
    for (const std::string_view level : {"city1", "plain1", "cave1"}) {
        EXPECT_FALSE(std::filesystem::exists(platform::dataFolder() + "data/sgm/" + std::string(level) + ".sgm"))
            << level << "'s grid is in the sample: no longer the full game's";
    }
    for (int frame = 1; frame <= 8; ++frame) {
        EXPECT_FALSE(opens("data/2d/loading" + std::to_string(frame) + ".tga")) << "loading frame " << frame;
    }
    for (const char* size : {"800x480", "854x480", "960x640"})
        EXPECT_FALSE(opens(std::string("data/2d/splash_") + size + ".tga")) << "splash " << size;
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
