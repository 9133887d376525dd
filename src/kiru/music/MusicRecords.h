#pragma once

#include <cstdint>

#include "kiru/decoders/ImaAdpcm.h"

/// The records of an interactive-music file, as they lie in it. A record that is stored short keeps the defaults
/// of its last fields.
namespace kiru {

constexpr int32_t kNoIndex = -1;

/// Files may hold other values in these enumerations; each of those acts as the enumerator named last.
enum class StartPoint : int32_t { SegmentStart = 1, EntryCue = 0 };
enum class TransitionKind : int32_t { SamePosition = 1, NextElement = 0 };
enum class SelectMode : int32_t { Sequential = 0, Random = 1 };
enum class GroupMode : int32_t { InOrder = 0, OneFromEach = 1 };

enum class TransitionSync : int32_t { AtOnce = 0, NextCue = 4, NextCustomCue = 5, ExitCue = 6 };

/// "Afmt"
struct AudioFormat {
    WaveFormatTag formatTag{};
    uint16_t channels = 0;
    uint32_t samplingRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;  ///< Not trusted: music is 16-bit.
};

/// "Segm"
struct SegmentInfo {
    int32_t dataOffset = 0;  ///< From the start of the audio data.
    int32_t dataSize = 0;
    int32_t frames = 0;
    int32_t unused[3] = {};
};

/// "Cues"
struct CueInfo {
    int32_t unused = kNoIndex;
    int32_t segment = kNoIndex;
    int32_t frame = 0;
};

/// "Plst". Here and below, a negative count never runs out.
struct PlaylistInfos {
    GroupMode groupMode = GroupMode::InOrder;
    int32_t loopCount = 1;
};

/// "Grps"
struct GroupInfos {
    static constexpr int32_t kWholeGroup = -1;

    int32_t playlist = 0;
    int32_t unused = 0;
    SelectMode selectMode = SelectMode::Sequential;
    int32_t historyLength = 0;  ///< How many picks a random element sits out.
    int32_t loopCount = 0;
    int32_t playCount = 0;
};

/// "Grpe"
struct PlaylistElementInfos {
    int32_t playlist = 0;
    int32_t position = 0;  ///< In its playlist's list of elements.
    int32_t group = 0;
    int32_t segment = 0;
    StartPoint startPoint = StartPoint::EntryCue;
    int32_t playToEnd = 0;
    int32_t loopCount = 0;
    int32_t weight = 0;
};

/// "Rule"
struct TransitionRule {
    TransitionKind kind = TransitionKind::NextElement;
    TransitionSync sync = TransitionSync::AtOnce;
    StartPoint startPoint = StartPoint::EntryCue;
    int32_t playToEnd = 0;
    float fadeInSeconds = 0;
    float startSeconds = 0;  ///< When the fade-in is complete.
    float fadeOutSeconds = 0;
    float fadeOutOffsetSeconds = 0;
    int32_t unused = 0;
};

/// "Stat"
struct StateInfo {
    int32_t playlist = kNoIndex;
    char name[28] = {};
};

/// "Trsn": the n-th record of a state is its transition to state n.
struct TransitionInfo {
    int32_t fromState = 0;
    int32_t unused = 0;
    int32_t rule = kNoIndex;
    uint8_t resetPlaylist = 0;
};

static_assert(sizeof(AudioFormat) == 12 && sizeof(SegmentInfo) == 24 && sizeof(CueInfo) == 12);
static_assert(sizeof(PlaylistInfos) == 8 && sizeof(GroupInfos) == 24 && sizeof(PlaylistElementInfos) == 32);
static_assert(sizeof(TransitionRule) == 36 && sizeof(StateInfo) == 32 && sizeof(TransitionInfo) == 16);

template <typename List>
bool IsIndexOf(const List& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

/// Uses one up of a count of loops or plays, unless it is endless.
constexpr void CountDown(int32_t& count) {
    if (count > 0) --count;
}

}  // namespace kiru
