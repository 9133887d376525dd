/*
 * Turns the contents of a save slot into bytes and back. A slot is a fixed-size header followed by
 * seven sections of fixed-size records, each found through a count and an offset in the header.
 * encodeSlot works out those counts and offsets itself, while decodeSlot checks header and
 * sections before it reads any record. Writers and readers mirror each other field by field, so a
 * change to one side needs the same change on the other.
 */
#include "game/save/SaveFile.h"

#include "platform/Bytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace save {
namespace {

using platform::ByteReader;
using platform::ByteWriter;

constexpr std::size_t kSectionCount = 7;
// Indexed like kSectionNames, sectionsOf and the counts in encodeSlot. All four must keep the same
// order, or a section would be measured with another one's record size.
constexpr std::array<std::size_t, kSectionCount> kRecordSizes = {
    kQuestIdSize, kQuestIdSize, kItemSize, kNamedValueSize, kNamedValueSize, kTreasureBoxSize, kNamedValueSize};
constexpr std::array<const char*, kSectionCount> kSectionNames = {
    "completed quests", "current quests", "items", "races", "tendencies", "treasure boxes", "world map"};
// Slots count from 0, so the last is one below their number.
constexpr std::int16_t kLastPartySlot = static_cast<std::int16_t>(kSavedPartySlots) - 1;

// The pointers lead into the header passed in and are valid only as long as it is.
std::array<_VQSaveHeader::Section*, kSectionCount> sectionsOf(_VQSaveHeader& header) {
    return {&header.completedQuests, &header.currentQuests, &header.items,   &header.races,
            &header.tendencies,      &header.treasureBoxes, &header.worldMap};
}

/// Up to the first zero, and at most the field.
template <std::size_t N>
std::string_view textOf(const std::array<char, N>& field) {
    const std::string_view text(field.data(), N);
    // Without a zero, find gives npos and the whole field is taken.
    return text.substr(0, text.find('\0'));
}

// Tells a name that ends inside its field from one that fills it, which textOf alone cannot show.
template <std::size_t N>
bool terminated(const std::array<char, N>& field) {
    return std::string_view(field.data(), N).find('\0') != std::string_view::npos;
}

void writeHeader(ByteWriter& out, const _VQSaveHeader& h) {
    out.write<std::uint32_t>(h.version);
    out.write<std::uint32_t>(h.gameSerial);
    // Cutting the text one short of the field leaves room for the terminator that headerNamesSound
    // demands on loading. The party names below are cut the same way.
    out.writeText(textOf(h.levelName).substr(0, kLongNameField - 1), kLongNameField);
    for (const std::int32_t v : h.leaderPosition) out.write<std::int32_t>(v);
    for (const float v : h.leaderDirection) out.write<float>(v);
    // Any nonzero value is written as 1, since headerNumbersSound refuses a flag above 1. The
    // three zero bytes match the skip(3) in readHeader.
    out.write<std::uint8_t>(h.arrowShown != 0 ? 1 : 0);
    out.writeZeroes(3);
    for (const std::int32_t v : h.arrowTarget) out.write<std::int32_t>(v);
    out.write<std::uint32_t>(h.gold);
    out.write<std::uint8_t>(h.riding != 0 ? 1 : 0);
    out.writeZeroes(3);
    out.write<std::uint32_t>(h.battlesStarted);
    out.write<std::uint32_t>(h.spareCounter);
    out.write<std::uint32_t>(h.battlesWon);
    out.write<std::uint32_t>(h.racesWon);
    out.write<std::uint32_t>(h.enemiesDefeated);
    out.write<std::int32_t>(h.chapter);
    for (const auto& name : h.partyNames) out.writeText(textOf(name).substr(0, kPartyNameField - 1), kPartyNameField);
    out.write<std::uint32_t>(h.playTime);
    for (const _SavePartyRecord& record : h.party) {
        out.write<std::int32_t>(record.index);
        out.write<std::uint8_t>(record.level);
        out.writeZeroes(3);
        out.write<std::int32_t>(record.experience);
        out.write<std::uint32_t>(record.hp);
        out.write<std::uint32_t>(record.mp);
        for (const std::int32_t skill : record.skills) out.write<std::int32_t>(skill);
    }
    // sectionsOf needs a header it may change, so the constant one is copied.
    _VQSaveHeader copy = h;
    for (const _VQSaveHeader::Section* section : sectionsOf(copy)) {
        out.write<std::uint32_t>(section->count);
        out.write<std::uint32_t>(section->offset);
    }
}

template <std::size_t N>
void readName(ByteReader& in, std::array<char, N>& field) {
    const std::span<const std::byte> bytes = in.readBytes(N);
    // When no bytes come back the field keeps what it had; the caller notices the short file
    // through the reader's ok() or an earlier size check.
    if (!bytes.empty()) std::memcpy(field.data(), bytes.data(), N);
}

// Only reads, in the order of writeHeader, and judges nothing. The callers check the length, the
// version and the values.
_VQSaveHeader readHeader(ByteReader& in) {
    _VQSaveHeader h;
    h.version = in.read<std::uint32_t>();
    h.gameSerial = in.read<std::uint32_t>();
    readName(in, h.levelName);
    for (std::int32_t& v : h.leaderPosition) v = in.read<std::int32_t>();
    for (float& v : h.leaderDirection) v = in.read<float>();
    h.arrowShown = in.read<std::uint8_t>();
    in.skip(3);
    for (std::int32_t& v : h.arrowTarget) v = in.read<std::int32_t>();
    h.gold = in.read<std::uint32_t>();
    h.riding = in.read<std::uint8_t>();
    in.skip(3);
    h.battlesStarted = in.read<std::uint32_t>();
    h.spareCounter = in.read<std::uint32_t>();
    h.battlesWon = in.read<std::uint32_t>();
    h.racesWon = in.read<std::uint32_t>();
    h.enemiesDefeated = in.read<std::uint32_t>();
    h.chapter = in.read<std::int32_t>();
    for (auto& name : h.partyNames) readName(in, name);
    h.playTime = in.read<std::uint32_t>();
    for (_SavePartyRecord& record : h.party) {
        record.index = in.read<std::int32_t>();
        record.level = in.read<std::uint8_t>();
        in.skip(3);
        record.experience = in.read<std::int32_t>();
        record.hp = in.read<std::uint32_t>();
        record.mp = in.read<std::uint32_t>();
        for (std::int32_t& skill : record.skills) skill = in.read<std::int32_t>();
    }
    for (_VQSaveHeader::Section* section : sectionsOf(h)) {
        section->count = in.read<std::uint32_t>();
        section->offset = in.read<std::uint32_t>();
    }
    return h;
}

// Writes 12 bytes and 4 more per shard. The sum has to equal kItemSize, from which the offsets of
// the sections after the items are computed.
void writeItem(ByteWriter& out, const _SaveItem& item) {
    out.write<std::uint32_t>(item.id);
    out.write<std::uint32_t>(item.serial);
    out.write<std::int16_t>(item.owner);
    out.write<std::uint16_t>(item.count);
    for (const std::uint32_t shard : item.shards) out.write<std::uint32_t>(shard);
}

_SaveItem readItem(ByteReader& in) {
    _SaveItem item;
    item.id = in.read<std::uint32_t>();
    item.serial = in.read<std::uint32_t>();
    item.owner = in.read<std::int16_t>();
    item.count = in.read<std::uint16_t>();
    for (std::uint32_t& shard : item.shards) shard = in.read<std::uint32_t>();
    return item;
}

// Races, tendencies and world-map states are all laid out as `_WorldMapInfo`: a name, then a value.
void writeNamedValues(ByteWriter& out, const std::vector<NamedValue>& records, std::size_t nameLength) {
    for (const NamedValue& record : records) {
        // nameLength limits the text, while the field's width is the same for all three kinds of
        // record.
        out.writeText(std::string_view(record.name).substr(0, nameLength), sizeof(_WorldMapInfo::levelName));
        out.write<std::int32_t>(record.value);
    }
}

_WorldMapInfo readNamedValue(ByteReader& in) {
    _WorldMapInfo record;
    readName(in, record.levelName);
    record.state = in.read<std::int32_t>();
    return record;
}

/// A name field that holds no terminator is not one that this game wrote.
bool readNamedValues(ByteReader& in, std::uint32_t count, std::vector<NamedValue>& records) {
    // The count has passed sectionsFit by now, so the file's size bounds this reservation.
    records.reserve(count);
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        const _WorldMapInfo record = readNamedValue(in);
        if (!terminated(record.levelName)) return false;
        records.push_back({std::string(textOf(record.levelName)), record.state});
    }
    return in.ok();
}

// Packs box numbers into bits, the highest bit of a byte first: number 10 goes to byte 1 as 0x80
// >> 2, which is 0x20. Numbers from kStoredBoxNumbers on have no bit and are not saved.
_TreasureBoxInfo treasureBoxRecord(const OpenedBoxes& boxes) {
    _TreasureBoxInfo record;
    // Leaves the last character of the field out of the copy, because decodeSlot refuses a source
    // name that fills it.
    const std::string_view source = std::string_view(boxes.source).substr(0, record.source.size() - 1);
    std::copy(source.begin(), source.end(), record.source.begin());
    for (const std::uint32_t number : boxes.numbers)
        if (number < kStoredBoxNumbers) record.opened[number / 8] |= static_cast<std::uint8_t>(0x80u >> (number % 8));
    return record;
}

// The reverse of treasureBoxRecord: 0x20 in byte 1 is bit 2, which gives 1 * 8 + 2 = 10.
OpenedBoxes openedBoxes(const _TreasureBoxInfo& record) {
    OpenedBoxes boxes{std::string(textOf(record.source)), {}};
    for (std::uint32_t byte = 0; byte < record.opened.size(); ++byte)
        for (std::uint32_t bit = 0; bit < 8; ++bit)
            if (record.opened[byte] & (0x80u >> bit)) boxes.numbers.insert(byte * 8 + bit);
    return boxes;
}

void writeTreasureBox(ByteWriter& out, const _TreasureBoxInfo& record) {
    out.writeText(textOf(record.source), record.source.size());
    for (const std::uint8_t byte : record.opened) out.write<std::uint8_t>(byte);
}

_TreasureBoxInfo readTreasureBox(ByteReader& in) {
    _TreasureBoxInfo record;
    readName(in, record.source);
    for (std::uint8_t& byte : record.opened) byte = in.read<std::uint8_t>();
    return record;
}

// The result is false in every case, so a check can return it directly. Functions with another
// result type use a comma and return their own empty value. A null why drops the reason.
bool refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

/// Each section lies after the header and inside the file; counts are not trusted to fit in any width.
bool sectionsFit(_VQSaveHeader& header, std::size_t fileSize, std::string* why) {
    const auto sections = sectionsOf(header);
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        // The sum is made in 64 bits because it could wrap in 32: 0x40000000 records of 4 bytes
        // are 2^32 bytes, which would come out as 0 and seem to fit.
        const std::uint64_t begin = sections[i]->offset;
        const std::uint64_t end = begin + std::uint64_t{sections[i]->count} * kRecordSizes[i];
        // An empty section is held to this too, so its offset must still lie between the header's
        // end and the file's end. The offsets from encodeSlot do.
        if (begin < kHeaderSize || end > fileSize)
            return refuse(why, std::string("the ") + kSectionNames[i] + " lie outside the file");
    }
    return true;
}

bool coordinateFits(std::int32_t value) {
    // Compares with both bounds instead of taking the absolute value, which the lowest 32-bit
    // number does not have.
    return value >= -kFarthestCoordinate && value <= kFarthestCoordinate;
}

/// Numbers that the game writes only within bounds; anything else would put the party into a void or show a
/// chapter with no digit.
bool headerNumbersSound(const _VQSaveHeader& header, std::string* why) {
    // NaN and infinity are both refused; finite values of any size pass.
    for (const float v : header.leaderDirection)
        if (!std::isfinite(v)) return refuse(why, "the leader's facing is not a number");
    if (!std::all_of(header.leaderPosition.begin(), header.leaderPosition.end(), coordinateFits))
        return refuse(why, "the leader stands outside any level");
    if (!std::all_of(header.arrowTarget.begin(), header.arrowTarget.end(), coordinateFits))
        return refuse(why, "the arrow points outside any level");
    if (header.arrowShown > 1 || header.riding > 1) return refuse(why, "a flag is neither 0 nor 1");
    // Chapter 0 and kLastChapter itself are both accepted.
    if (header.chapter < 0 || header.chapter > kLastChapter) return refuse(why, "the chapter is not one of the game's");
    for (const _SavePartyRecord& record : header.party)
        if (record.level > kHighestLevel) return refuse(why, "a party level lies past the highest");
    return true;
}

bool headerNamesSound(const _VQSaveHeader& header, std::string* why) {
    if (!terminated(header.levelName)) return refuse(why, "the level name fills its field");
    // A slot must name its level, whereas the party names below may be empty.
    if (textOf(header.levelName).empty()) return refuse(why, "the level name is empty");
    for (const auto& name : header.partyNames)
        if (!terminated(name)) return refuse(why, "a party name fills its field");
    return true;
}

}  // namespace

std::vector<std::byte> encodeSlot(const SlotContents& contents) {
    // Works on a copy, because the counts and offsets that the caller's header holds are ignored
    // and replaced.
    _VQSaveHeader header = contents.header;
    const std::array<std::size_t, kSectionCount> counts = {
        contents.completedQuests.size(), contents.currentQuests.size(), contents.items.size(),   contents.races.size(),
        contents.tendencies.size(),      contents.treasureBoxes.size(), contents.worldMap.size()};
    // The first section starts right behind the header and each next one where the last ends. With
    // 2 completed quests, the current quests start at kHeaderSize + 2 * kQuestIdSize. An empty
    // section gets the same offset as the one after it.
    std::uint32_t offset = kHeaderSize;
    const auto sections = sectionsOf(header);
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        sections[i]->count = static_cast<std::uint32_t>(counts[i]);
        sections[i]->offset = offset;
        offset += static_cast<std::uint32_t>(counts[i] * kRecordSizes[i]);
    }

    ByteWriter out;
    writeHeader(out, header);
    // The sections must follow in the order of sectionsOf, since the offsets already written in
    // the header assume it.
    for (const std::uint32_t id : contents.completedQuests) out.write<std::uint32_t>(id);
    for (const std::uint32_t id : contents.currentQuests) out.write<std::uint32_t>(id);
    for (const _SaveItem& item : contents.items) writeItem(out, item);
    writeNamedValues(out, contents.races, kRecordNameLength);
    writeNamedValues(out, contents.tendencies, kRecordNameLength);
    for (const OpenedBoxes& boxes : contents.treasureBoxes) writeTreasureBox(out, treasureBoxRecord(boxes));
    // Level names may use the whole field but its terminator, while race and tendency names are
    // cut at kRecordNameLength.
    writeNamedValues(out, contents.worldMap, kLongNameField - 1);
    return out.take();
}

// Checks the length, the version and the numbers, but not the names or the sections, so decodeSlot
// may still refuse a file whose header is accepted here. A refusal returns a default-built header,
// with the reason in why.
_VQSaveHeader decodeHeader(std::span<const std::byte> file, std::string* why) {
    ByteReader in(file);
    _VQSaveHeader header = readHeader(in);
    if (!in.ok()) return refuse(why, "shorter than a header"), _VQSaveHeader{};
    if (header.version != _VQSaveHeader::kVersion) return refuse(why, "not a slot of this version"), _VQSaveHeader{};
    if (!headerNumbersSound(header, why)) return _VQSaveHeader{};
    return header;
}

bool isClearedSlot(std::span<const std::byte> file) {
    // The exact size matters: an empty file would pass the all-zero test, and a longer one holds
    // more than a blank header.
    return file.size() == kHeaderSize &&
           std::all_of(file.begin(), file.end(), [](std::byte b) { return b == std::byte{0}; });
}

std::optional<SlotContents> decodeSlot(std::span<const std::byte> file, std::string* why) {
    // Tested before reading, so that readHeader has all its bytes.
    if (file.size() < kHeaderSize) return refuse(why, "shorter than a header"), std::nullopt;
    ByteReader in(file);
    SlotContents contents;
    contents.header = readHeader(in);
    _VQSaveHeader& header = contents.header;
    if (header.version != _VQSaveHeader::kVersion) return refuse(why, "not a slot of this version"), std::nullopt;
    // The checks stop at the first failure, which supplies the reason. sectionsFit has to pass
    // before the loops below, which trust the counts.
    if (!headerNamesSound(header, why) || !headerNumbersSound(header, why) || !sectionsFit(header, file.size(), why))
        return std::nullopt;

    // Every section is reached through its own offset, so reading does not depend on the order in
    // which the sections lie in the file.
    in.seek(header.completedQuests.offset);
    for (std::uint32_t i = 0; i < header.completedQuests.count; ++i)
        contents.completedQuests.push_back(in.read<std::uint32_t>());
    in.seek(header.currentQuests.offset);
    for (std::uint32_t i = 0; i < header.currentQuests.count; ++i)
        contents.currentQuests.push_back(in.read<std::uint32_t>());

    in.seek(header.items.offset);
    for (std::uint32_t i = 0; i < header.items.count; ++i) {
        const _SaveItem item = readItem(in);
        // A record with id 0 is an empty place. It is skipped before its owner is checked, so
        // fewer items than the count may come out.
        if (item.id == 0) continue;
        // kInInventory is the lowest owner accepted, and the other accepted values run up to the
        // last party slot.
        if (item.owner < _SaveItem::kInInventory || item.owner > kLastPartySlot)
            return refuse(why, "an item belongs to no party slot"), std::nullopt;
        contents.items.push_back(item);
    }

    in.seek(header.races.offset);
    if (!readNamedValues(in, header.races.count, contents.races))
        return refuse(why, "a race name fills its field"), std::nullopt;
    in.seek(header.tendencies.offset);
    if (!readNamedValues(in, header.tendencies.count, contents.tendencies))
        return refuse(why, "a character name fills its field"), std::nullopt;

    in.seek(header.treasureBoxes.offset);
    for (std::uint32_t i = 0; i < header.treasureBoxes.count; ++i) {
        const _TreasureBoxInfo record = readTreasureBox(in);
        // Checked before openedBoxes turns the field into a string, which would otherwise take a
        // full field as a name.
        if (!terminated(record.source)) return refuse(why, "a box source name fills its field"), std::nullopt;
        contents.treasureBoxes.push_back(openedBoxes(record));
    }

    in.seek(header.worldMap.offset);
    if (!readNamedValues(in, header.worldMap.count, contents.worldMap))
        return refuse(why, "a level name fills its field"), std::nullopt;
    // The quest, item and box loops do not look at the reader's state themselves, so a failed read
    // in them is caught here, before the contents are handed out.
    if (!in.ok()) return refuse(why, "a record runs past the end"), std::nullopt;
    return contents;
}

}  // namespace save
