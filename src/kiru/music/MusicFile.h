#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kiru/music/NativePlaylist.h"

namespace kiru {

class StreamCursorInterface;

/// A piece of music with its cues: its start, its entry, its exit, any custom ones, and its last frame.
struct Segment {
    static constexpr size_t kFirstCustomCue = 3;

    SegmentInfo info;
    std::vector<int32_t> cues{0};

    int32_t EntryCue() const { return cues[1]; }
    int32_t ExitCue() const { return cues[2]; }
    int32_t LastFrame() const { return cues.back(); }
};

struct TransitionParams {
    int32_t rule = kNoIndex;
    bool resetPlaylist = false;
};

struct MusicState {
    int32_t playlist = kNoIndex;
    std::vector<TransitionParams> transitions;  ///< By target state; a missing one has no rule.
};

/// What the file's start and its "Afmt" chunk say: the format of the audio, and where its data begins.
struct NativeChunks {
    AudioFormat format;
    int32_t dataStart = 0;
};

using AudioSegments = std::vector<Segment>;
using TransitionRules = std::vector<TransitionRule>;

/// Orders names byte by byte, a name before every longer one that it begins.
struct StringCompare {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const { return left < right; }
};

/// The tables of an interactive-music file. Every index in them has been checked.
struct MusicFile {
    NativeChunks chunks;
    AudioSegments segments;
    TransitionRules rules;
    std::vector<MusicState> states;
    std::map<std::string, int32_t, StringCompare> stateIndices;
    NativePlaylistsManager playlists;

    /// Nothing for a file that is damaged or in a format that we cannot play.
    static std::optional<MusicFile> ParseFile(StreamCursorInterface& stream);
};

}  // namespace kiru
