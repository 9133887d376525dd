#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The records of a save slot that the running game keeps as well. Their layouts are the file's; a name that fills its
// field has no terminator.

inline constexpr std::size_t kSavedPartySlots = 8;

struct _SavePartyRecord {
    std::int32_t index = 0;
    std::uint8_t level = 0;  ///< 0: this member has never been in the party.
    std::uint8_t padding[3] = {};
    std::int32_t experience = 0;
    std::uint32_t hp = 0;
    std::uint32_t mp = 0;
    std::array<std::int32_t, 10> skills{};
};
static_assert(sizeof(_SavePartyRecord) == 60);

struct _SaveItem {
    static constexpr std::int16_t kInInventory = -1;

    std::uint32_t id = 0;
    std::uint32_t serial = 0;
    std::int16_t owner = 0;  ///< A party slot, or kInInventory.
    std::uint16_t count = 0;
    std::array<std::uint32_t, 3> shards{};
};
static_assert(sizeof(_SaveItem) == 24);

struct _VQSaveHeader {
    static constexpr std::uint32_t kVersion = 24;

    struct Section {
        std::uint32_t count = 0;
        std::uint32_t offset = 0;
    };

    std::uint32_t version = 0;  ///< 0: an empty slot.
    std::uint32_t gameSerial = 0;
    std::array<char, 32> levelName{};
    std::array<std::int32_t, 3> leaderPosition{};
    std::array<float, 2> leaderDirection{};
    std::uint8_t arrowShown = 0;
    std::uint8_t padding0[3] = {};
    std::array<std::int32_t, 3> arrowTarget{};
    std::uint32_t gold = 0;
    std::uint8_t riding = 0;
    std::uint8_t padding1[3] = {};
    std::uint32_t battlesStarted = 0;
    std::uint32_t spareCounter = 0;
    std::uint32_t battlesWon = 0;
    std::uint32_t racesWon = 0;
    std::uint32_t enemiesDefeated = 0;
    std::int32_t chapter = 0;
    std::array<std::array<char, 16>, kSavedPartySlots> partyNames{};
    std::uint32_t playTime = 0;
    std::array<_SavePartyRecord, kSavedPartySlots> party{};
    Section completedQuests;
    Section currentQuests;
    Section items;
    Section races;
    Section tendencies;
    Section treasureBoxes;
    Section worldMap;
};
static_assert(sizeof(_VQSaveHeader) == 776 && offsetof(_VQSaveHeader, party) == 240);

/// The opened boxes of one property scene: box number i is opened when bit 0x80 >> (i % 8) of byte i / 8 is set, so
/// numbers 0 to 63 fit.
struct _TreasureBoxInfo {
    std::array<char, 32> source{};
    std::array<std::uint8_t, 8> opened{};
};
static_assert(sizeof(_TreasureBoxInfo) == 40);

/// A level's world-map state. Race and tendency records share this layout: a name, then a 32-bit value.
struct _WorldMapInfo {
    std::array<char, 32> levelName{};
    std::int32_t state = 0;
};
static_assert(sizeof(_WorldMapInfo) == 36);
