#pragma once

#include "game/data/SCharStat.h"

#include <string>
#include <string_view>
#include <vector>

/// What a party character asks of the battle's tables, which are made above it: a port (ports::get). A character
/// starts from its battle record, its base ability and its skills, and the skill table names the skills. Without the
/// battle's tables no name is known.
class IBattleRecords {
public:
    virtual ~IBattleRecords() = default;

    /// The base record of a character; false for a name the battle data does not know.
    virtual bool BaseAbility(std::string_view /*name*/, GameCommon::SCharStat& /*ability*/) const { return false; }
    virtual std::vector<int> BaseSkills(std::string_view /*name*/) const { return {}; }
    /// -1 for a name the skill table does not know.
    virtual int SkillId(std::string_view /*name*/) const { return -1; }
    virtual std::string SkillName(int /*id*/) const { return {}; }
};
