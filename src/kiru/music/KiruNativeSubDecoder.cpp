/*
 * Renders interactive music from up to three segment slots: dying, old and current. Decode first
 * carries out a transition that falls within the request, then either decodes the current segment
 * straight into the output or mixes the sounding slots, and finally clears the finished ones.
 * Loops and ends are handled in PassEndFrame while a segment is being decoded. A null output takes
 * the same path without reading audio, so positions, loops and fades still advance.
 */
#include "kiru/music/KiruNativeSubDecoder.h"

#include <algorithm>

namespace kiru {

using Life = SegmentState::Life;
using Role = SegmentState::Role;

TrackParams KiruNativeSubDecoder::GetTrackParams() const {
    return {m_file.chunks.format.channels, static_cast<int32_t>(m_file.chunks.format.samplingRate), 16, 0};
}

void KiruNativeSubDecoder::Reset() {
    m_playlists.ResetPlaylists();
    m_progress = {};
}

// Progress and playlists are restored together, as the pair that GetState took.
void KiruNativeSubDecoder::SetState(const NativeSubDecoderState& state) {
    m_progress = state.progress;
    m_playlists.SetState(state.playlists);
}

int KiruNativeSubDecoder::Decode(void* buffer, int bytes) {
    const int frameBytes = GetTrackParams().BytesPerFrame();
    const int frames = bytes / frameBytes;
    if (frames < 1) return 0;

    MusicProgress& now = m_progress;
    if (now.transitionPoint && *now.transitionPoint - now.current.position <= frames) {
        // Measured before UpdateSegmentsStates, while the position still belongs to the segment
        // giving way. At position 1000 with a transition at 1300, a request of 512 frames gives
        // offset 300.
        now.transitionOffset = *now.transitionPoint - now.current.position;
        UpdateSegmentsStates();
    }

    auto* output = static_cast<int16_t*>(buffer);
    // Judged after the transition, so that slots it has changed are counted.
    const bool needsMixing = now.old.IsSounding() || now.dying.IsSounding() || now.current.fade.IsActive();
    const int produced = needsMixing ? MixSegments(output, frames) : DecodeCurrentSegmentWithOffset(output, frames);
    StopFinishedSegments();
    return produced * frameBytes;
}

int KiruNativeSubDecoder::DecodeCurrentSegmentWithOffset(int16_t* output, int frames) {
    // The exchange uses the offset up, so the silence is inserted once; a negative offset, for a
    // point already past, inserts none.
    const int silence = std::clamp(std::exchange(m_progress.transitionOffset, 0), 0, frames);
    if (output) output = std::fill_n(output, silence * m_file.chunks.format.channels, int16_t{0});
    return silence + DecodeSegment(output, frames - silence, m_progress.current);
}

int KiruNativeSubDecoder::DecodeSegment(int16_t* output, int frames, SegmentState& slot) {
    int done = 0;
    while (done < frames && slot.IsSounding()) {
        if (slot.position <= slot.endFrame) {
            // Both ends are inclusive, hence the + 1 below: from position 90 to last frame 99
            // there are 10 frames.
            const int32_t lastFrame = std::min(slot.endFrame, SegmentOf(slot).LastFrame());
            int count = std::clamp(lastFrame + 1 - slot.position, 0, frames - done);
            if (output && count > 0) count = ReadFrames(slot, output + done * m_file.chunks.format.channels, count);
            // No progress means that the data stopped or the segment has no more frames; without
            // this the loop would never end.
            if (count == 0) slot.life = Life::Finished;
            slot.position += count;
            done += count;
        }
        if (slot.position > slot.endFrame) PassEndFrame(slot);
    }
    return done;
}

void KiruNativeSubDecoder::PassEndFrame(SegmentState& slot) {
    // What lies before the entry cue is a lead-in, heard once.
    if (slot.loopCount >= 2 && slot.loopsLeft == slot.loopCount) slot.startFrame = SegmentOf(slot).EntryCue();

    // One loop left means the pass just finished was the last. With playToEnd the end moves out to
    // the last frame, so the tail after the old end is still heard.
    if (slot.loopsLeft == 1) {
        slot.life = Life::PlayingToEnd;
        if (slot.playToEnd) slot.endFrame = SegmentOf(slot).LastFrame();
        if (slot.role == Role::Current) UpdateSegmentsStates();
    } else {
        CountDown(slot.loopsLeft);
        slot.position = slot.startFrame;
    }
    // The slot is a reference into m_progress, so this tests whatever UpdateSegmentsStates left
    // there.
    if (slot.life == Life::PlayingToEnd && slot.position > slot.endFrame) slot.life = Life::Finished;
}

int KiruNativeSubDecoder::MixSegments(int16_t* output, int frames) {
    MusicProgress& now = m_progress;
    const int channels = m_file.chunks.format.channels;
    // Without a mix buffer all three slots are finished, and StopFinishedSegments then reports the
    // end of the data.
    if (output && !m_mixBuffer.Reserve(frames * channels)) {
        now.dying.life = now.old.life = now.current.life = Life::Finished;
        return 0;
    }
    int32_t* mix = output ? m_mixBuffer.data() : nullptr;
    if (mix) std::fill_n(mix, frames * channels, 0);

    // A dying segment gets this one request only, so a longer fade is squeezed into it, starting
    // from the gain already reached to avoid a jump.
    if (now.dying.IsSounding() && now.dying.fade.FramesLeft() > frames) {
        now.dying.fade = SegmentFade::Out(0, frames, now.dying.fade.Gain());
    }

    // Each slot is decoded into the output, which serves as scratch space until the sum replaces it.
    int produced = 0;
    for (SegmentState* slot : {&now.dying, &now.old, &now.current}) {
        if (!slot->IsSounding()) continue;
        const int count = slot == &now.current ? DecodeCurrentSegmentWithOffset(output, frames)
                                               : DecodeSegment(output, frames, *slot);
        // Apply runs before the test for the dying slot, so its last audio still reaches the mix.
        if (!slot->fade.Apply(output, mix, count, channels) || slot == &now.dying) slot->life = Life::Finished;
        // The slots sound at the same time, so the longest one counts, not the sum; the mix was
        // zeroed, so a shorter slot leaves silence behind it.
        produced = std::max(produced, count);
    }
    if (mix) std::transform(mix, mix + produced * channels, output, SaturateSample);
    return produced;
}

void KiruNativeSubDecoder::StopFinishedSegments() {
    // Must come before the loop, which resets the slot. The role survives the reset because
    // PassEndFrame depends on it.
    if (!m_progress.current.IsSounding()) m_progress.hasData = false;
    for (SegmentState* slot : {&m_progress.dying, &m_progress.old, &m_progress.current}) {
        if (slot->life == Life::Finished) *slot = {.role = slot->role};
    }
}

}  // namespace kiru
