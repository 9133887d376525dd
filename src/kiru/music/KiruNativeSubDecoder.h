#pragma once

#include "kiru/base/TrackParams.h"
#include "kiru/music/MusicFile.h"
#include "kiru/music/SegmentState.h"

namespace kiru {

/// Where a piece of interactive music stands.
struct MusicProgress {
    int32_t playingState = kNoIndex;
    int32_t requestedState = kNoIndex;
    int32_t previousPlaylist = kNoIndex;
    int32_t currentPlaylist = kNoIndex;
    int32_t nextPlaylist = kNoIndex;
    int32_t rule = kNoIndex;
    bool resetPlaylist = true;
    PlaylistElement element;

    SegmentState dying{.role = SegmentState::Role::Dying};
    SegmentState old{.role = SegmentState::Role::Old};
    SegmentState current;

    /// The frame of the current segment at which the next element takes over.
    std::optional<int32_t> transitionPoint;
    /// How many frames into the present request that happens; negative when it is already past.
    int32_t transitionOffset = 0;
    bool hasData = true;
};

struct NativeSubDecoderState {
    MusicProgress progress;
    std::vector<PlaylistState> playlists;
};

/// Plays an interactive-music file: chooses the segments, carries out changes of state and mixes the cross-fades.
/// A subclass reads the audio of its format. The file and the stream must outlive it.
class KiruNativeSubDecoder : public Allocated {
public:
    static std::unique_ptr<KiruNativeSubDecoder> Create(const MusicFile& file, StreamCursorInterface& stream);

    virtual ~KiruNativeSubDecoder() = default;

    /// The length is 0: the music has none.
    TrackParams GetTrackParams() const;
    bool HasData() const { return m_progress.hasData; }
    void Reset();

    /// Asks for a state of the file; the transition's rule says when the music follows.
    void SetState(int32_t state);

    NativeSubDecoderState GetState() const { return {m_progress, m_playlists.GetState()}; }
    void SetState(const NativeSubDecoderState& state);

    /// Returns the bytes produced.
    int Decode(void* buffer, int bytes);
    /// Moves on as Decode would, without reading any audio.
    int EmulateDecode(int bytes) { return Decode(nullptr, bytes); }

protected:
    KiruNativeSubDecoder(const MusicFile& file, StreamCursorInterface& stream)
        : m_file(file), m_stream(stream), m_playlists(file.playlists) {}

    /// Reads at most `maxFrames` from the slot's position and returns how many; 0 where the data stops.
    virtual int ReadFrames(const SegmentState& slot, int16_t* output, int maxFrames) = 0;

    const Segment& SegmentOf(const SegmentState& slot) const { return m_file.segments[slot.segment]; }

    const MusicFile& m_file;
    StreamCursorInterface& m_stream;

private:
    // Rendering; a null output emulates. These count frames.
    int DecodeCurrentSegmentWithOffset(int16_t* output, int frames);
    int DecodeSegment(int16_t* output, int frames, SegmentState& slot);
    void PassEndFrame(SegmentState& slot);
    int MixSegments(int16_t* output, int frames);
    void StopFinishedSegments();

    // Transitions.
    void InterpretRule(const TransitionRule& rule);
    void UpdateSegmentsStates();
    PlaylistElement ApplyRule();
    void CarryPositionOver(const TransitionRule& rule);
    bool IsGoingBack() const;
    bool NeedsExtraSegment(const PlaylistElement& next) const;
    void RetireCurrentSegment();
    void SetUpOldSegment();
    void SetUpDyingSegment();
    void SetUpCurrentSegment(const PlaylistElement& next);
    SegmentFade FadeInFor(const PlaylistElement& next, const TransitionRule& rule) const;
    int32_t FadeOutDelay(const SegmentState& slot, const TransitionRule& rule) const;
    std::optional<int32_t> TransitionPointBefore(const PlaylistElement& upcoming, bool atExitCue) const;

    const TransitionRule* CurrentRule() const;
    int32_t EndPoint(const SegmentState& slot, const TransitionRule& rule) const;
    int32_t ToFrames(float seconds) const;

    NativePlaylistsManager m_playlists;
    MusicProgress m_progress;
    Buffer<int32_t> m_mixBuffer;
};

}  // namespace kiru
