#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// What the readers of the game's data share with the tools that write it. See docs/data-formats.md.
namespace GameCommon {

/// Stands for an unused row, or for a name that is absent.
inline constexpr char Placeholder[] = "npt";

/// Holds the scripts and XML files that are not on disk.
inline constexpr char ScriptPackFile[] = "script.pack";

inline constexpr char NameMapFile[] = "file000000.dat";
inline constexpr uint8_t NameMapParameter = 0x5A;

/// What follows the name of a localised table, by language index.
inline constexpr std::array<const char*, 9> LanguageSuffixes = {"",    "_FR", "_DE", "_IT", "_SP",
                                                                "_JP", "_KR", "_CH", "_BR"};

/// How the values of a table's column are stored.
enum class CellType : uint8_t { Int8 = 1, Int16 = 2, Int32 = 4, UInt8 = 8, UInt16 = 16, UInt32 = 32, BigFloat = 128 };

/// Ends the type codes of each section of a table.
inline constexpr uint8_t TableMarker = 'H';

constexpr char toLowerAscii(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

/// The hash by which a pack finds a member. Bytes count as signed, and both kinds of slash are the same.
constexpr uint32_t hashPackName(std::string_view text) {
    uint32_t hash = 0;
    for (const char letter : text) {
        hash = hash * 31 + static_cast<uint32_t>(static_cast<int8_t>(letter == '/' ? '\\' : letter));
    }
    return hash;
}

}  // namespace GameCommon
