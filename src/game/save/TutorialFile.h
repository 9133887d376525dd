#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

/// The tutorial progress file "VQTutorial.sav" in the save folder: for up to four games, by their game serial, which
/// of the ten tutorials are done. A new game's progress takes a free record, or the record of a game that no save
/// slot holds any more.
namespace save {

inline constexpr std::int32_t kTutorialFileVersion = 2;
inline constexpr const char* kTutorialFileName = "VQTutorial.sav";
inline constexpr std::size_t kTutorialFlagCount = 10;
inline constexpr std::size_t kTutorialRecordCount = 4;
inline constexpr std::size_t kTutorialRecordSize = 16;
inline constexpr std::size_t kTutorialFileSize = 4 + kTutorialRecordCount * kTutorialRecordSize;

using TutorialFlags = std::array<std::uint8_t, kTutorialFlagCount>;

/// One game's record; serial 0 is a free record.
struct _TutorialInfo {
    std::uint32_t serial = 0;
    TutorialFlags flags{};
};

static_assert(sizeof(_TutorialInfo) == kTutorialRecordSize, "the serial, the flags and two zero bytes");

using TutorialRecords = std::array<_TutorialInfo, kTutorialRecordCount>;

/// The whole file, little-endian.
struct _VQTutorialInfoHeader {
    std::int32_t version = kTutorialFileVersion;
    TutorialRecords records{};
};
static_assert(sizeof(_VQTutorialInfoHeader) == kTutorialFileSize);

/// The records of a version 2 file; nothing when it is missing, short or of another version.
[[nodiscard]] std::optional<TutorialRecords> readTutorialFile();

/// What storing one game's progress came to.
enum class TutorialStore {
    Stored,
    Full,    ///< Every record belongs to a game that a save slot holds: the file is left as it was.
    Failed,  ///< The file could not be replaced (logged).
};

/// Stores the flags of a game in its record, in a free one, or in one that no save slot's game owns any more. A file
/// of another version is started afresh.
TutorialStore UpdateTutorial(std::uint32_t serial, const TutorialFlags& flags);

/// Fills `record` from the file: a missing file sets its serial to 0, a file of another version zeroes it, and a file
/// without the game leaves it as the caller prepared it.
void GetTutorialState(std::uint32_t serial, _TutorialInfo& record);

/// A serial that no record of the tutorial file carries, never 0; drawn from the platform clock.
[[nodiscard]] std::uint32_t VQ_GetNewGameSerialNumber();

}  // namespace save
