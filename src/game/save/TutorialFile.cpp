/*
 * Keeps the tutorial flags of up to four games in one small file that is read and rewritten whole.
 * Raw bytes pass through decodeFile, which checks size and version, into records in memory; a
 * store picks one record through recordFor, changes it and encodes all four again. Nothing is
 * cached between calls. The save slots matter only when no record matches or is free: their
 * headers then tell which record may be reused.
 */
#include "game/save/TutorialFile.h"

#include "game/data/GameLog.h"
#include "game/data/SaveRecords.h"
#include "game/save/SaveSlots.h"
#include "platform/Bytes.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <algorithm>
#include <set>

namespace save {

namespace {

// 16 bytes less 4 for the serial and 10 for the flags leaves 2. Reading and writing must both step
// over them, or the next record starts at the wrong offset.
constexpr std::size_t kRecordPadding = kTutorialRecordSize - 4 - kTutorialFlagCount;

_VQTutorialInfoHeader decode(platform::ByteReader& reader) {
    _VQTutorialInfoHeader file;
    file.version = reader.read<std::int32_t>();
    for (_TutorialInfo& record : file.records) {
        record.serial = reader.read<std::uint32_t>();
        for (std::uint8_t& flag : record.flags) flag = reader.read<std::uint8_t>();
        reader.skip(kRecordPadding);
    }
    return file;
}

std::vector<std::byte> encode(const TutorialRecords& records) {
    const _VQTutorialInfoHeader file{kTutorialFileVersion, records};
    platform::ByteWriter writer;
    writer.write<std::int32_t>(file.version);
    for (const _TutorialInfo& record : file.records) {
        writer.write<std::uint32_t>(record.serial);
        for (std::uint8_t flag : record.flags) writer.write<std::uint8_t>(flag);
        writer.writeZeroes(kRecordPadding);
    }
    return writer.take();
}

/// The game serials of the slots that have a readable header.
std::set<std::uint32_t> savedSerials() {
    std::set<std::uint32_t> serials;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A missing file leaves the header untouched, so it starts zeroed on each turn; an empty
        // slot then yields serial 0, which is left out.
        _VQSaveHeader header{};
        VQ_LoadHeader(slot, header);
        if (header.gameSerial != 0) serials.insert(header.gameSerial);
    }
    return serials;
}

/// The record to store the game in; null when every record belongs to a saved game.
_TutorialInfo* recordFor(TutorialRecords& records, std::uint32_t serial) {
    for (_TutorialInfo& record : records)
        if (record.serial == serial) return &record;
    // Searched only after the whole pass for a match: a free record may stand before the game's
    // own, and taking it would give the game two.
    for (_TutorialInfo& record : records)
        if (record.serial == 0) return &record;
    // The slot files are opened only here, once all four records belong to other games.
    const std::set<std::uint32_t> saved = savedSerials();
    for (_TutorialInfo& record : records)
        if (saved.count(record.serial) == 0) return &record;
    return nullptr;
}

/// The 48-bit generator of the POSIX functions, kept here so that drawing a serial leaves the battles' own draws
/// alone.
class SerialGenerator {
public:
    explicit SerialGenerator(std::uint32_t seed) : m_state((std::uint64_t{seed} << 16) | 0x330E) {}
    /// A number from 0 to 2^31 - 1.
    std::uint32_t next() {
        // Unsigned overflow wraps modulo 2^64, which leaves the low 48 bits right; the mask keeps
        // just those.
        m_state = (m_state * 0x5DEECE66DULL + 0xB) & ((std::uint64_t{1} << 48) - 1);
        return static_cast<std::uint32_t>(m_state >> 17);
    }

private:
    std::uint64_t m_state;
};

std::optional<TutorialRecords> decodeFile(const std::optional<std::vector<std::byte>>& bytes) {
    // 4 + 4 * 16 = 68 bytes are needed, checked before decode reads them all.
    if (!bytes || bytes->size() < kTutorialFileSize) return std::nullopt;
    platform::ByteReader reader(*bytes);
    const _VQTutorialInfoHeader file = decode(reader);
    if (file.version != kTutorialFileVersion) return std::nullopt;
    return file.records;
}

}  // namespace

std::optional<TutorialRecords> readTutorialFile() {
    return decodeFile(platform::readFile(GetSaveFilePath(kTutorialFileName), kTutorialFileSize, platform::Beyond::Cut));
}

TutorialStore UpdateTutorial(std::uint32_t serial, const TutorialFlags& flags) {
    // A file of another version, or one cut short, is dropped for a fresh image.
    TutorialRecords records = readTutorialFile().value_or(TutorialRecords{});
    _TutorialInfo* record = recordFor(records, serial);
    if (!record) return TutorialStore::Full;
    // The pointer leads into records, so both writes reach the image encoded below; in a reused
    // record they replace the former game's serial and flags together.
    record->serial = serial;
    record->flags = flags;
    const std::vector<std::byte> image = encode(records);
    if (!platform::replaceFile(GetSaveFilePath(kTutorialFileName), image)) return TutorialStore::Failed;
    return TutorialStore::Stored;
}

void GetTutorialState(std::uint32_t serial, _TutorialInfo& record) {
    // Read here and not through readTutorialFile, whose empty result does not tell a missing file
    // from one of another version.
    const auto bytes = platform::readFile(GetSaveFilePath(kTutorialFileName), kTutorialFileSize, platform::Beyond::Cut);
    if (!bytes) {
        record.serial = 0;
        return;
    }
    const std::optional<TutorialRecords> records = decodeFile(bytes);
    if (!records) {
        record = {};
        return;
    }
    const auto found = std::find_if(records->begin(), records->end(),
                                    [serial](const _TutorialInfo& stored) { return stored.serial == serial; });
    if (found != records->end()) record = *found;
}

std::uint32_t VQ_GetNewGameSerialNumber() {
    SerialGenerator generator(platform::Clock::seed());
    const std::optional<TutorialRecords> records = readTutorialFile();
    const auto taken = [&](std::uint32_t serial) {
        // 0 marks a free record, so a game with it would find the progress of whatever took that record.
        if (serial == 0) return true;
        return records && std::any_of(records->begin(), records->end(),
                                      [serial](const _TutorialInfo& record) { return record.serial == serial; });
    };
    // Five values at most are refused, 0 and the four stored serials, so the loop soon ends.
    std::uint32_t serial = generator.next();
    while (taken(serial)) serial = generator.next();
    return serial;
}

}  // namespace save
