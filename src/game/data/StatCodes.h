#pragma once

#include <cstdint>

class CCharacterInfo;
struct XMLData_;

/// The stat codes: the number columns of the character table, which the battle scripts also name a character's values
/// by ("GetStat", "SetStat"). Code 0 is the level, which the table leaves to the character's default. One table says,
/// for each code, where its value lives, how the table's cell becomes it, how a script sees it and whether a script
/// may write it; loading a row, reading and writing a code all go through it.
namespace StatCodes {

/// Codes run from 0 to Count - 1.
inline constexpr std::int32_t Count = 54;

/// Sets every value that a character-table row holds in its stat columns (1 to 53).
void LoadRow(CCharacterInfo& info, const XMLData_& table, int row);

/// What a script reads for the code: a 16-bit stat as its unsigned word, an immunity as 1 or 0, -1 for an unknown code.
double Get(const CCharacterInfo& info, std::int32_t code);

/// What a script writes: a whole number through the saturating conversion, a float column's value as it stands.
/// Nothing for a read-only code (7 to 34) or an unknown one; nothing is clamped.
void Set(CCharacterInfo& info, std::int32_t code, double value);

}  // namespace StatCodes
