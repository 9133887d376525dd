#pragma once

#include <cstdint>

#include "kiru/base/TrackParams.h"
#include "kiru/mixer/Parameters3D.h"

namespace kiru {

/// Every sound belongs to one gain group; a mask has bit n set for group n.
constexpr int kGroupCount = 32;
using GroupMask = uint32_t;
constexpr GroupMask kAllGroups = ~GroupMask{0};

constexpr bool IsValidGroup(int group) {
    return group >= 0 && group < kGroupCount;
}

/// Empty for a number that is no group.
constexpr GroupMask MaskOfGroup(int group) {
    return IsValidGroup(group) ? GroupMask{1} << group : 0;
}

/// What a loaded sound keeps; one of the first three, with or without the last.
enum KiruSourceLoadingFlags : uint32_t {
    kLoadAsStream = 0,  ///< The stream itself, decoded while it plays.
    kLoadToRam = 1,     ///< The whole file in memory.
    kLoadAsRaw = 2,     ///< The decoded samples in memory.
    kLoadAsync = 0x10000,
};

enum class EmitterStatus { Failed = 0, Playing = 1, Paused = 2, Stopped = 4, FadingIn = 17, FadingOut = 33 };

/// As EmitterStatus, with fades counting as playing.
enum class EmitterExternState { Failed = 0, Playing = 1, Paused = 2, Stopped = 4 };
using StateChangedCallback = void (*)(void* argument, EmitterExternState state);

/// Who gives way when a full bank is asked to admit an emitter.
enum class PriorityBankBehavior {
    EvictOldest = 0,
    EvictLowerPriority = 1,         ///< With none lower, the newcomer is refused.
    EvictLowerOrEqualPriority = 2,  ///< With none lower, the oldest of its own priority goes.
    RefuseNewcomer = 3,
};

struct DataHandleUserData {
    int32_t value = -1;
};

struct EmitterHandleUserData {
    int32_t value = -1;
};

struct DebugInfo {
    int dataSources = 0;
    int emitters = 0;
    int playingEmitters = 0;
    int memoryUsed = -1;  ///< Not tracked.
};

struct DebugChunk_dataSource {
    int64_t id;
    int group;
    int priorityBank;
    int uid;
    TrackParams trackParams;
    int emitters;
};

struct DebugChunk_emitter {
    int64_t id;
    int64_t dataId;
    int group;
    float userGain;
    float currentGain;
    float pitch;
    EmitterStatus status;
    bool loop;
    SourceParameters parameters3D;
};

struct DebugChunk_bank {
    int index;
    PriorityBankBehavior behavior;
    int minPriority;
    int maxEmitters;
    int emitters;
};

}  // namespace kiru
