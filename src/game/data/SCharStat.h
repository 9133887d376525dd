#pragma once

#include "game/data/StatusNames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace GameCommon {

/// A character's statuses and immunities, by name.
struct DeBuff {
    using Flags = std::map<std::string, bool, std::less<>>;

    bool IsDeBuff(std::string_view name) const;
    bool IsImmune(std::string_view name) const;

    /// Immunity freezes a status that the record already lists; one that it does not list is always added.
    void SetDeBuff(std::string_view name, bool on);
    /// Immunity to one status also ends it. `statuses::kAll` (or in lower case) sets every immunity and ends
    /// nothing.
    void SetImmune(std::string_view name, bool on);

    /// Takes over every entry of the other record, also those that are off.
    DeBuff& operator+=(const DeBuff& other);
    bool operator==(const DeBuff&) const = default;

    Flags active;
    Flags immune;
};

/// How a character deals and takes damage of each element.
struct Element {
    enum Code : int { None = 0, Fire = 1, Water = 2, Wind = 3, Earth = 4, Life = 5, Void = 6 };
    enum Column : int { DamageUp = 0, Halved = 1, Absorb = 2 };

    /// Rows 0, 7 and 8 have no name.
    static constexpr size_t RowCount = 9;
    static constexpr float MaxResistance = 100;

    struct Row {
        float damageUp = 0;
        float resistance = 0;  ///< Per cent.
        float absorption = 0;

        bool operator==(const Row&) const = default;
    };

    /// The code of an element by either of its writings (`elements::kNamed`); None for any other text.
    static Code GetCode(std::string_view name);

    /// Adds to one Column of a named element, keeping a resistance within 0 to 100. Ignores an unknown name or column.
    void SetElement(std::string_view name, int column, float amount);

    Row& operator[](size_t code) { return rows[code]; }
    const Row& operator[](size_t code) const { return rows[code]; }
    Element& operator+=(const Element& other);
    bool operator==(const Element&) const = default;

    std::array<Row, RowCount> rows{};
};

/// A character's statistics, or the change that an item or a buff makes to them.
struct SCharStat {
    /// Zeroes all but weapon attack, experience and the immunities. Status names stay listed.
    void Clear();
    /// Adds all but weapon attack and experience; HP and MP end at most at their new maxima.
    SCharStat& operator+=(const SCharStat& other);
    /// Lowers HP and MP to their maxima.
    void CapHPAndMP();
    bool operator==(const SCharStat&) const = default;

    float hp = 0;
    float mp = 0;
    uint32_t maxHP = 0;
    uint32_t maxMP = 0;
    int16_t attack = 0;
    int16_t defence = 0;
    int16_t accuracy = 0;
    int16_t evade = 0;
    int16_t critical = 0;
    int16_t weaponAttack = 0;
    int16_t criticalDamage = 0;
    int16_t magicAttack = 0;
    int16_t magicDefence = 0;
    int32_t exp = 0;
    int32_t nextLevelExp = 0;
    float hpRegen = 0;  ///< For each regeneration tick.
    float mpRegen = 0;
    DeBuff statuses;
    Element elements;
};

}  // namespace GameCommon
