#pragma once

#include "game/data/SCharStat.h"

#include <cstdint>

struct ItemShard;

/// The nine stats that a percent accessory or a percent shard raises, each as a percentage of the wearer's base:
/// HP and MP of the base's maxima, the seven others of the same stat.
struct StatPercents {
    double hp = 0, mp = 0;
    double attack = 0, defence = 0, accuracy = 0, evade = 0, critical = 0, magicAttack = 0, magicDefence = 0;
};

/// An item's columns read as percentages; HP and MP count whole.
StatPercents percentsOf(const GameCommon::SCharStat& columns);
StatPercents percentsOf(const ItemShard& shard);

/// What the percentages come to on a base.
struct PercentBonus {
    std::int64_t hp = 0, mp = 0;
    std::int16_t attack = 0, defence = 0, accuracy = 0, evade = 0, critical = 0, magicAttack = 0, magicDefence = 0;

    /// As a raise of the wearer's stats: HP and MP raise the maxima.
    GameCommon::SCharStat raise() const;
    /// Added to the columns that a screen shows: HP and MP to the columns' HP and MP.
    void addTo(GameCommon::SCharStat& columns) const;
    /// In place of the nine columns' percentages.
    void replace(GameCommon::SCharStat& columns) const;
};

/// trunc(base * percent %) in double precision, for each of the nine.
PercentBonus percentOfBase(const GameCommon::SCharStat& base, const StatPercents& percents);
