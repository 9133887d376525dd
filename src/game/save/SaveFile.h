#pragma once

#include "game/data/SaveRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

/// The contents of a save slot file and its encoding: the 776-byte header, then seven sections back to back
/// (completed quests, quests in progress, items, races, tendencies, treasure boxes, world-map states). The game
/// state gathers and applies the contents; this file only turns them into bytes and back.
namespace save {

/// Bytes per record of each section, in file order.
inline constexpr std::size_t kQuestIdSize = 4;
inline constexpr std::size_t kItemSize = sizeof(_SaveItem);
inline constexpr std::size_t kNamedValueSize = sizeof(_WorldMapInfo);
inline constexpr std::size_t kTreasureBoxSize = sizeof(_TreasureBoxInfo);
inline constexpr std::size_t kHeaderSize = sizeof(_VQSaveHeader);
/// Name fields: level and box-source names fill 32 bytes, party names 16; race and tendency names keep 30
/// characters of their 32.
inline constexpr std::size_t kLongNameField = 32;
inline constexpr std::size_t kPartyNameField = 16;
inline constexpr std::size_t kRecordNameLength = 30;
/// Box numbers 0 to 63 fit the eight bytes of a treasure-box record.
inline constexpr std::uint32_t kStoredBoxNumbers = sizeof(_TreasureBoxInfo::opened) * 8;
/// The largest numbers that the game writes: chapters 0 to 6, levels up to 50, and positions well inside any
/// level (a float past 2^20 no longer holds a position to an eighth of a unit, so no level reaches that far).
inline constexpr std::int32_t kLastChapter = 6;
inline constexpr std::uint8_t kHighestLevel = 50;
inline constexpr std::int32_t kFarthestCoordinate = 1 << 20;
/// The most records of one section that a slot holds: far more than a game has quests, items (a bag of 300 and the
/// party's equipment), races, characters, treasure sources or levels.
inline constexpr std::size_t kLargestSectionRecords = 65536;
/// The largest slot file: the header and every section at its most. A longer file is no slot.
inline constexpr std::size_t kLargestSlotSize =
    kHeaderSize + kLargestSectionRecords * (2 * kQuestIdSize + kItemSize + 3 * kNamedValueSize + kTreasureBoxSize);

/// A race's best time, a character's battle tendency or a level's world-map state.
struct NamedValue {
    std::string name;
    std::int32_t value = 0;

    bool operator==(const NamedValue&) const = default;
};

/// The opened boxes of one property scene.
struct OpenedBoxes {
    std::string source;
    std::set<std::uint32_t> numbers;  ///< Numbers from kStoredBoxNumbers on are not written.

    bool operator==(const OpenedBoxes&) const = default;
};

struct SlotContents {
    /// Its section counts and offsets are written by encodeSlot and filled in by decodeSlot.
    _VQSaveHeader header;
    std::vector<std::uint32_t> completedQuests;  ///< In completing order.
    std::vector<std::uint32_t> currentQuests;    ///< Ascending.
    std::vector<_SaveItem> items;                ///< Equipment by party slot first, then the bag.
    std::vector<NamedValue> races;               ///< Ascending by name, as are the three below.
    std::vector<NamedValue> tendencies;
    std::vector<OpenedBoxes> treasureBoxes;
    std::vector<NamedValue> worldMap;
};

/// The file's bytes. Names longer than their fields are cut so that each field keeps a terminating zero; the
/// header's section table is computed here, whatever `contents.header` held.
[[nodiscard]] std::vector<std::byte> encodeSlot(const SlotContents& contents);

/// The header alone. Its version is 0 when the file is shorter than a header, of another version, or holds a number
/// that the game cannot have written; `why`, when given, then says which.
[[nodiscard]] _VQSaveHeader decodeHeader(std::span<const std::byte> file, std::string* why = nullptr);

/// The zero header that clears a slot: the game's own way of leaving a slot empty, not a damaged file.
[[nodiscard]] bool isClearedSlot(std::span<const std::byte> file);

/// The whole slot, checked before anything is used: version, every section inside the file and after the header,
/// every name terminated inside its field, every number one that the game can write (finite facing, positions,
/// flags, chapter, levels), every item's owner a party slot or the bag. Nothing when the file is not sound; `why`,
/// when given, then says what was wrong.
[[nodiscard]] std::optional<SlotContents> decodeSlot(std::span<const std::byte> file, std::string* why = nullptr);

}  // namespace save
