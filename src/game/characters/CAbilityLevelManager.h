#pragma once

#include "game/data/SCharStat.h"
#include "game/data/Singleton.h"

/// Each hero's base statistics at each level. A name that is not on the roster grows as `characters::kRirAdaroz` does.
class CAbilityLevelManager : public Singleton<CAbilityLevelManager> {
public:
    /// Adds a table's rows. False, with nothing changed, when it cannot be read.
    bool Set(const char* path);
    /// The key is roster index * 100 + level. A later record replaces an earlier one.
    void AddAbilityLevelTable(uint32_t key, const GameCommon::SCharStat& stat) { m_levels[key] = stat; }
    void Clear() { m_levels.clear(); }

    /// A level that the table lacks prints a message and gives zeroes.
    GameCommon::SCharStat GetAbilityLevel(std::string_view name, uint32_t level) const;
    GameCommon::SCharStat GetAbilityLevel(uint32_t rosterIndex, uint32_t level) const;
    /// The experience at which the level ends.
    uint32_t GetMaxExp(uint32_t level, std::string_view name) const;
    uint32_t GetMaxExp(uint32_t level, uint32_t rosterIndex) const;

private:
    std::map<uint32_t, GameCommon::SCharStat> m_levels;
};
