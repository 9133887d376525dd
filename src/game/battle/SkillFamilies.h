#pragma once

// The skill families: each skill id belongs to one, and the battle's rules and its scripts ask by family. The ids of a
// family are one range of the skill table; an id in no range is of family 0.

#include "game/data/SkillNumbers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace battle {

/// The families that the rules name.
namespace family {
inline constexpr int Other = 0;  ///< basic attacks and the special skills, running away among them
inline constexpr int Healing = 4;
inline constexpr int LimitBreak = 11;
inline constexpr int Item = 12;
}  // namespace family

struct SkillFamilyRow {
    int first;  ///< The range of skill ids, both ends included.
    int last;
    int family;
    bool wakesOpponents;  ///< Its first use in a battle makes the other side aware.
    bool randomPick;      ///< The scripts' random skill may be of this family.
};

inline constexpr SkillFamilyRow SkillFamilies[] = {
    {2, 4, 1, false, true},
    {7, 12, 2, false, true},
    {21, 68, 3, true, true},
    {71, 72, family::Healing, true, false},
    {75, 77, 5, true, false},
    {80, 80, 10, false, true},
    {83, 83, 7, true, true},
    {86, 88, 8, true, true},  // 86 is the reaction of the cover of all
    {91, 101, 9, true, true},
    {104, 142, family::Item, true, true},
    {145, 167, family::LimitBreak, true, true},
};

namespace detail {

/// The ranges rise and do not overlap, and no family has two.
constexpr bool skillFamiliesAreOrderedRanges() {
    for (std::size_t i = 0; i < std::size(SkillFamilies); ++i) {
        if (SkillFamilies[i].first < 0 || SkillFamilies[i].first > SkillFamilies[i].last) return false;
        if (i > 0 && SkillFamilies[i].first <= SkillFamilies[i - 1].last) return false;
        if (SkillFamilies[i].family == family::Other) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (SkillFamilies[j].family == SkillFamilies[i].family) return false;
    }
    return true;
}
static_assert(skillFamiliesAreOrderedRanges());

/// Past the last family's last id every skill is of family 0.
inline constexpr int SkillIdsInFamilies = std::end(SkillFamilies)[-1].last + 1;

/// Each id's row in SkillFamilies, -1 for none, so that a look-up is one load.
inline constexpr auto SkillFamilyRowById = [] {
    std::array<std::int8_t, SkillIdsInFamilies> rows{};
    rows.fill(-1);
    for (std::size_t row = 0; row < std::size(SkillFamilies); ++row)
        for (int id = SkillFamilies[row].first; id <= SkillFamilies[row].last; ++id)
            rows[static_cast<std::size_t>(id)] = static_cast<std::int8_t>(row);
    return rows;
}();

}  // namespace detail

constexpr const SkillFamilyRow* SkillFamilyRowOf(int skillId) {
    if (skillId < 0 || skillId >= detail::SkillIdsInFamilies) return nullptr;
    const int row = detail::SkillFamilyRowById[static_cast<std::size_t>(skillId)];
    return row < 0 ? nullptr : &SkillFamilies[row];
}

constexpr int SkillFamilyOf(int skillId) {
    const SkillFamilyRow* row = SkillFamilyRowOf(skillId);
    return row ? row->family : family::Other;
}

constexpr bool IsItemSkill(int skillId) {
    return SkillFamilyOf(skillId) == family::Item;
}

/// Whether using a skill of this id makes the opponents aware; family 0 never does.
constexpr bool WakesOpponents(int skillId) {
    const SkillFamilyRow* row = SkillFamilyRowOf(skillId);
    return row && row->wakesOpponents;
}

/// Whether the scripts' random skill may be this one, by its family; family 0 may.
constexpr bool RandomlyPickable(int skillId) {
    const SkillFamilyRow* row = SkillFamilyRowOf(skillId);
    return !row || row->randomPick;
}

static_assert(IsItemSkill(skills::kUseItem));

}  // namespace battle
