/*
 * Lets a character's values be loaded, read and written by number, through one table that tells
 * for each code where the value lives, what kind of cell fills it, whether Set may write it and
 * how an integer is shown. LoadRow treats the codes as the columns of a data row, so table order
 * is also column order. Get and Set look the code up first and then reach the field through the
 * same place function. The place comes back as a variant of typed pointers, and a visitor picks
 * the conversion by type. Immunities have no field of their own and go through the status record.
 */
#include "game/data/StatCodes.h"

#include "game/data/CCharacterInfo.h"
#include "game/data/KResource.h"
#include "game/data/StatusNames.h"
#include "platform/Numbers.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <variant>

namespace StatCodes {

namespace {

using GameCommon::Element;
using GameCommon::SCharStat;

/// An immunity of the stat block: a script sees whether the record lists it, whatever its value.
struct Immunity {
    // Not owned: it points into the character that the place was asked for and must not outlive
    // it.
    GameCommon::DeBuff* statuses;
    std::string_view name;
};

/// Where a code's value lives.
using Place = std::variant<float*, std::uint32_t*, std::int16_t*, std::int32_t*, Immunity>;

/// The kind of the table's cell: an integer (turned into the field's type), a float, or none at all (the level).
enum class Cell { None, Integer, Float };
// Binds Set alone; LoadRow fills read-only codes as well.
enum class Access { ReadOnly, ReadWrite };
/// How a script sees an integer: as stored, or as the unsigned number of the same width.
enum class Shown { AsStored, Unsigned };

// One row of the table. The place is a plain function made from a member pointer at compile time,
// which lets the whole table be constexpr and serve any character.
struct Code {
    Place (*place)(CCharacterInfo&);
    Cell cell;
    Access access;
    Shown shown = Shown::AsStored;
};

// For fields of the character itself. The field's type selects the variant's alternative, so a
// field of a type that Place does not list will not compile.
template <auto Field>
Place sheet(CCharacterInfo& info) {
    return &(info.*Field);
}
// The same for fields of the character's stat block.
template <auto Field>
Place stat(CCharacterInfo& info) {
    return &(info.m_Stat.*Field);
}
// Entry is a row of Element and not a code: code 11 is row 1 (Fire), and code 9 is the unnamed row
// 7.
template <std::size_t Entry, float Element::Row::*Field>
Place element(CCharacterInfo& info) {
    return &(info.m_Stat.elements[Entry].*Field);
}
// Index counts within kAilments, so code 29 is its first name and code 34 its sixth; reordering
// that list would change what these codes mean.
template <std::size_t Index>
Place immunity(CCharacterInfo& info) {
    return Immunity{&info.m_Stat.statuses, statuses::kAilments[Index]};
}

using Info = CCharacterInfo;
using Row = Element::Row;
constexpr auto Integer = Cell::Integer;
constexpr auto Float = Cell::Float;
constexpr auto ReadOnly = Access::ReadOnly;
constexpr auto ReadWrite = Access::ReadWrite;
constexpr auto Unsigned = Shown::Unsigned;

/// The element entries of the resistance, attack and absorption codes, in code order: the four classical elements,
/// then Void before Life. Codes 9 and 10 are the resistances of the entries that have no element.
constexpr std::size_t Fire = Element::Fire, Water = Element::Water, Wind = Element::Wind, Earth = Element::Earth;
// The codes and the rows disagree in order here: code 15 is Void, row 6, and code 16 is Life, row
// 5.
constexpr std::size_t Void = Element::Void, Life = Element::Life;

/// Indexed by code.
constexpr Code kCodes[] = {
    {sheet<&Info::m_nLevel>, Cell::None, ReadWrite},
    {stat<&SCharStat::hp>, Integer, ReadWrite},
    {stat<&SCharStat::mp>, Integer, ReadWrite},
    {stat<&SCharStat::maxHP>, Integer, ReadWrite},
    {stat<&SCharStat::maxMP>, Integer, ReadWrite},
    {stat<&SCharStat::attack>, Integer, ReadWrite, Unsigned},
    {stat<&SCharStat::defence>, Integer, ReadWrite, Unsigned},
    {stat<&SCharStat::magicAttack>, Integer, ReadOnly, Unsigned},
    {stat<&SCharStat::magicDefence>, Integer, ReadOnly, Unsigned},
    {element<7, &Row::resistance>, Integer, ReadOnly},
    {element<8, &Row::resistance>, Integer, ReadOnly},
    {element<Fire, &Row::resistance>, Integer, ReadOnly},
    {element<Water, &Row::resistance>, Integer, ReadOnly},
    {element<Wind, &Row::resistance>, Integer, ReadOnly},
    {element<Earth, &Row::resistance>, Integer, ReadOnly},
    {element<Void, &Row::resistance>, Integer, ReadOnly},
    {element<Life, &Row::resistance>, Integer, ReadOnly},
    {element<Fire, &Row::damageUp>, Integer, ReadOnly},
    {element<Water, &Row::damageUp>, Integer, ReadOnly},
    {element<Wind, &Row::damageUp>, Integer, ReadOnly},
    {element<Earth, &Row::damageUp>, Integer, ReadOnly},
    {element<Void, &Row::damageUp>, Integer, ReadOnly},
    {element<Life, &Row::damageUp>, Integer, ReadOnly},
    {element<Fire, &Row::absorption>, Integer, ReadOnly},
    {element<Water, &Row::absorption>, Integer, ReadOnly},
    {element<Wind, &Row::absorption>, Integer, ReadOnly},
    {element<Earth, &Row::absorption>, Integer, ReadOnly},
    {element<Void, &Row::absorption>, Integer, ReadOnly},
    {element<Life, &Row::absorption>, Integer, ReadOnly},
    // Silence, Berserk, Confusion, Poison, Paralyze, Curse: immune when the cell is not 0.
    {immunity<0>, Integer, ReadOnly},
    {immunity<1>, Integer, ReadOnly},
    {immunity<2>, Integer, ReadOnly},
    {immunity<3>, Integer, ReadOnly},
    {immunity<4>, Integer, ReadOnly},
    {immunity<5>, Integer, ReadOnly},
    {stat<&SCharStat::accuracy>, Integer, ReadWrite, Unsigned},
    {stat<&SCharStat::evade>, Integer, ReadWrite, Unsigned},
    {stat<&SCharStat::critical>, Integer, ReadWrite, Unsigned},
    {stat<&SCharStat::weaponAttack>, Integer, ReadWrite, Unsigned},
    {stat<&SCharStat::criticalDamage>, Integer, ReadWrite, Unsigned},
    {sheet<&Info::m_fMoveSpeed>, Float, ReadWrite},
    {sheet<&Info::m_fRunAnimSpeed>, Float, ReadWrite},
    {sheet<&Info::m_fReturnAnimSpeed>, Float, ReadWrite},
    {sheet<&Info::m_nApproachDistance>, Integer, ReadWrite, Unsigned},
    {stat<&SCharStat::exp>, Integer, ReadWrite},
    {stat<&SCharStat::nextLevelExp>, Integer, ReadWrite},
    {sheet<&Info::m_nLimitBreak>, Integer, ReadWrite},
    {sheet<&Info::m_nLimitBreakMax>, Integer, ReadWrite},
    {sheet<&Info::m_nTendency>, Integer, ReadWrite},
    {sheet<&Info::m_nStat49>, Integer, ReadWrite, Unsigned},
    {sheet<&Info::m_fBodyRadius>, Float, ReadWrite},
    {sheet<&Info::m_fGaugeMax>, Float, ReadWrite},
    {sheet<&Info::m_fGauge>, Float, ReadWrite},
    {sheet<&Info::m_fGaugeSpeed>, Float, ReadWrite},
};
// Checks the number of rows only. A row put in the middle moves all later codes, and the data
// columns with them, even if Count is raised to match.
static_assert(std::size(kCodes) == Count);

// Null for a code outside the table, which Get and Set test before they touch the character.
const Code* find(std::int32_t code) {
    return code >= 0 && code < Count ? &kCodes[code] : nullptr;
}

}  // namespace

void LoadRow(CCharacterInfo& info, const XMLData_& table, int row) {
    for (std::int32_t column = 0; column < Count; ++column) {
        const Code& code = kCodes[column];
        // The level has no cell to load, so column 0 is passed over and the character keeps the
        // level it had.
        if (code.cell == Cell::None) continue;
        // Read for Float cells too, though those are read again as floats below and do not use
        // this value.
        const std::int32_t whole = KResource::readInt(table, row, column);
        std::visit(
            [&](auto field) {
                using Field = decltype(field);
                // The lambda is compiled once for each alternative of Place, so the choice must be
                // made at compile time: an Immunity cannot be assigned through like a pointer.
                if constexpr (std::is_same_v<Field, Immunity>) {
                    // A zero cell must not be stored as false: that would list the name, and Get
                    // would then report an immunity. A cell that is not zero also ends the status
                    // if it is on, through SetImmune.
                    if (whole != 0) field.statuses->SetImmune(field.name, true);
                } else if constexpr (std::is_same_v<Field, float*>) {
                    *field =
                        code.cell == Cell::Float ? KResource::readFloat(table, row, column) : static_cast<float>(whole);
                } else {
                    // A 16-bit stat keeps the cell's low 16 bits.
                    *field = static_cast<std::remove_pointer_t<Field>>(whole);
                }
            },
            code.place(info));
    }
}

double Get(const CCharacterInfo& info, std::int32_t code) {
    const Code* entry = find(code);
    // The answer for a code outside the table, such as -1 or 54; the last valid code is 53.
    if (!entry) return -1.0;
    // The place is only read here.
    const Place place = entry->place(const_cast<CCharacterInfo&>(info));
    // The return type is written out because the branches yield unsigned, signed and float values,
    // while std::visit needs one type from all alternatives.
    return std::visit(
        [&](auto field) -> double {
            using Field = decltype(field);
            if constexpr (std::is_same_v<Field, Immunity>) {
                const auto& immune = field.statuses->immune;
                // Being listed is enough: an immunity that SetImmune has since switched off still
                // gives 1.
                return immune.find(field.name) != immune.end() ? 1.0 : 0.0;
            } else {
                using Value = std::remove_pointer_t<Field>;
                if constexpr (std::is_integral_v<Value>) {
                    // A 16-bit stat loaded from 40000 is stored as -25536, and this turns it back
                    // into 40000. Without it a script would see the negative number.
                    if (entry->shown == Shown::Unsigned) return static_cast<std::make_unsigned_t<Value>>(*field);
                }
                // A double holds every float and 32-bit integer exactly, so nothing is rounded on
                // the way out.
                return *field;
            }
        },
        place);
}

void Set(CCharacterInfo& info, std::int32_t code, double value) {
    const Code* entry = find(code);
    // A write to an unknown or read-only code is dropped without a sign to the caller. The
    // read-only ones are codes 7 to 34: magic attack and defence, the element values and the
    // immunities.
    if (!entry || entry->access == Access::ReadOnly) return;
    // Integer fields are narrowed from this 32-bit value, so 70000 written to a 16-bit stat leaves
    // its low bits, 4464.
    const std::int32_t whole = platform::toInt<std::int32_t>(value);
    std::visit(
        [&](auto field) {
            using Field = decltype(field);
            // The field's type does not settle the conversion: HP and MP are floats with Integer
            // cells, so 12.7 is kept as 12 there but as 12.7 in the move speed. An Immunity
            // matches neither branch and is left alone; its codes are read-only and have already
            // returned.
            if constexpr (std::is_same_v<Field, float*>) {
                // HP and MP take the truncated value; the float columns take it as it is.
                *field = entry->cell == Cell::Float ? static_cast<float>(value) : static_cast<float>(whole);
            } else if constexpr (!std::is_same_v<Field, Immunity>) {
                *field = static_cast<std::remove_pointer_t<Field>>(whole);
            }
        },
        entry->place(info));
}

}  // namespace StatCodes
