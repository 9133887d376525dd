/*
 * Fills a map of level records from a table and answers lookups by one combined number. Set copies
 * each row in under the key the row itself carries, and records from several tables add up until
 * they are cleared. Lookups by name turn the name into a roster index and go on to the overloads
 * that take one.
 */
#include "game/characters/CAbilityLevelManager.h"

#include "game/characters/CPartySystem.h"
#include "game/data/GameLog.h"
#include "game/data/KResource.h"

namespace {

/// A name that is not on the roster grows as this one does.
constexpr uint32_t StandInIndex = 6;
// Levels must stay below this, or keys run into the next character's: index 0 at level 100 would
// share key 100 with index 1 at level 0.
constexpr uint32_t LevelsPerCharacter = 100;

// The values are the table's column positions, counted up from 0, so their order must match the
// file's.
enum Column : int {
    Key = 0,
    NextLevelExp,
    MaxHP,
    MaxMP,
    Attack,
    Defence,
    Accuracy,
    Evade,
    Critical,
    MagicAttack,
    MagicDefence,
};

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
uint32_t rosterIndexOf(std::string_view name) {
    const int index = CPartySystem::GetCharIndex(name);
    return index < 0 ? StandInIndex : static_cast<uint32_t>(index);
}

}  // namespace

bool CAbilityLevelManager::Set(const char* path) {
    const std::unique_ptr<XMLData_> table = KResource::getXmlFile(path);
    if (!table) return false;
    for (int row = 0; row < table->rowCount; ++row) {
        const auto read = [&](Column column) { return KResource::readInt(*table, row, column); };
        GameCommon::SCharStat stat;
        stat.nextLevelExp = read(NextLevelExp);
        stat.maxHP = static_cast<uint32_t>(read(MaxHP));
        stat.maxMP = static_cast<uint32_t>(read(MaxMP));
        stat.attack = static_cast<int16_t>(read(Attack));
        stat.defence = static_cast<int16_t>(read(Defence));
        stat.accuracy = static_cast<int16_t>(read(Accuracy));
        stat.evade = static_cast<int16_t>(read(Evade));
        stat.critical = static_cast<int16_t>(read(Critical));
        stat.magicAttack = static_cast<int16_t>(read(MagicAttack));
        stat.magicDefence = static_cast<int16_t>(read(MagicDefence));
        // The key column already holds the combined number: 203 is index 2 at level 3.
        AddAbilityLevelTable(static_cast<uint32_t>(read(Key)), stat);
    }
    return true;
}

GameCommon::SCharStat CAbilityLevelManager::GetAbilityLevel(std::string_view name, uint32_t level) const {
    return GetAbilityLevel(rosterIndexOf(name), level);
}

GameCommon::SCharStat CAbilityLevelManager::GetAbilityLevel(uint32_t rosterIndex, uint32_t level) const {
    const uint32_t key = rosterIndex * LevelsPerCharacter + level;
    const auto found = m_levels.find(key);
    if (found != m_levels.end()) return found->second;
    gamePrint("Not Find Ability : ID = %d\n", static_cast<int>(key));
    GameCommon::SCharStat cleared;
    cleared.Clear();
    return cleared;
}

uint32_t CAbilityLevelManager::GetMaxExp(uint32_t level, std::string_view name) const {
    return GetMaxExp(level, rosterIndexOf(name));
}

// Builds the same key as GetAbilityLevel, so index 2 at level 15 reads record 215. A result of 0
// can mean that the record is missing.
uint32_t CAbilityLevelManager::GetMaxExp(uint32_t level, uint32_t rosterIndex) const {
    const uint32_t key = rosterIndex * LevelsPerCharacter + level;
    const auto found = m_levels.find(key);
    if (found != m_levels.end()) return static_cast<uint32_t>(found->second.nextLevelExp);
    gamePrint("Not Find Ability : ID = %d\n", static_cast<int>(key));
    return 0;
}
