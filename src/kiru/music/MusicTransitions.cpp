// How KiruNativeSubDecoder moves from one element, and one state, to the next.

#include <algorithm>

#include "kiru/music/KiruNativeSubDecoder.h"
#include "platform/Numbers.h"

namespace kiru {

using Life = SegmentState::Life;
using Role = SegmentState::Role;

// The transition is looked up in the playing state's list, at the index of the requested state. A
// state that does not exist is ignored, and while nothing plays yet there is no transition to look
// up, so the update follows at once.
void KiruNativeSubDecoder::SetState(int32_t state) {
    if (!IsIndexOf(m_file.states, state)) return;

    MusicProgress& now = m_progress;
    now.requestedState = state;
    now.nextPlaylist = m_file.states[state].playlist;
    if (now.playingState == kNoIndex) return UpdateSegmentsStates();

    const std::vector<TransitionParams>& transitions = m_file.states[now.playingState].transitions;
    const TransitionParams transition = IsIndexOf(transitions, state) ? transitions[state] : TransitionParams{};
    now.rule = transition.rule;
    now.resetPlaylist = transition.resetPlaylist;

    // With no rule, the change waits for the current element to end.
    if (const TransitionRule* rule = CurrentRule()) InterpretRule(*rule);
}

// Either switches now or only sets transitionPoint to where the switch is due. It peeks, so a
// switch that has to wait uses up no element of the next playlist.
void KiruNativeSubDecoder::InterpretRule(const TransitionRule& rule) {
    const PlaylistElement* upcoming = m_playlists.PeekAtNextPlaylistElement(m_progress.nextPlaylist);
    if (rule.sync == TransitionSync::AtOnce || !upcoming || !m_progress.current.IsSounding()) {
        UpdateSegmentsStates();
    } else {
        m_progress.transitionPoint = TransitionPointBefore(*upcoming, true);
    }
}

/// An element with a lead-in starts early, so that its entry cue falls on the current segment's exit cue.
std::optional<int32_t> KiruNativeSubDecoder::TransitionPointBefore(const PlaylistElement& upcoming,
                                                                   bool atExitCue) const {
    // With the exit cue at 96000 and an upcoming entry cue at 4000, the point is 92000. It is
    // negative when the lead-in is longer than the stretch before the exit cue.
    const int32_t exitCue = SegmentOf(m_progress.current).ExitCue();
    if (upcoming.StartsAtSegmentStart()) return exitCue - m_file.segments[upcoming.segment].EntryCue();
    return atExitCue ? std::optional(exitCue) : std::nullopt;
}

// Moves the music on by one element. The current slot is retired before it is overwritten, and
// now.element changes last, because IsGoingBack and NeedsExtraSegment read it as the element that
// played until now.
void KiruNativeSubDecoder::UpdateSegmentsStates() {
    MusicProgress& now = m_progress;
    // A rule serves only the update that changes the state. Once requestedState has become
    // playingState, the next update drops the rule and simply goes on through the playlist.
    if (now.requestedState == now.playingState || now.playingState == kNoIndex) {
        now.rule = kNoIndex;
        now.resetPlaylist = false;
    }
    const PlaylistElement next = ApplyRule();

    now.transitionPoint.reset();
    if (next.segment != kNoIndex) {
        if (now.current.IsSounding() && NeedsExtraSegment(next)) RetireCurrentSegment();
        SetUpCurrentSegment(next);
        // ApplyRule has already taken its element, so this is the one after it. Only an element on
        // its last loop gets a point.
        const PlaylistElement* upcoming = m_playlists.PeekAtNextPlaylistElement(now.nextPlaylist);
        if (upcoming && now.current.loopsLeft == 1)
            now.transitionPoint = TransitionPointBefore(*upcoming, next.playToEnd);
    } else {
        if (now.current.IsSounding()) now.current.PlayToItsEnd();
        now.transitionOffset = 0;
    }

    now.playingState = now.requestedState;
    // The two playlists end up equal after a step within one playlist, which CarryPositionOver
    // relies on.
    now.previousPlaylist = std::exchange(now.currentPlaylist, now.nextPlaylist);
    now.element = next;
}

/// Chooses the element that plays next; one with no segment when the playlist is over.
PlaylistElement KiruNativeSubDecoder::ApplyRule() {
    MusicProgress& now = m_progress;
    const TransitionRule* rule = CurrentRule();
    const bool samePosition = rule && rule->kind == TransitionKind::SamePosition;
    // Keeping the position means that the playlist must not advance: its place is carried over,
    // Current hands out the element there, and resetPlaylist is not acted on.
    if (samePosition) {
        CarryPositionOver(*rule);
    } else if (std::exchange(now.resetPlaylist, false)) {
        m_playlists.ResetPlaylist(now.nextPlaylist);
    }

    const auto mode = samePosition ? PlaylistElementMode::Current : PlaylistElementMode::Next;
    const PlaylistElement* found = m_playlists.GetPlaylistElement(now.nextPlaylist, mode);
    // A copy, so the rule's kind and start point apply to this one play and leave the playlist's
    // own element as it was.
    PlaylistElement next = found ? *found : PlaylistElement{};
    if (rule) {
        next.transitionKind = rule->kind;
        next.startPoint = rule->startPoint;
    }
    return next;
}

void KiruNativeSubDecoder::CarryPositionOver(const TransitionRule& rule) {
    MusicProgress& now = m_progress;
    if (IsGoingBack()) {
        // When the old and the current segment came from the same playlist, it has to step back
        // one element to stand at the old one again.
        if (now.previousPlaylist == now.currentPlaylist) m_playlists.SetPlaylistToPreviousState(now.previousPlaylist);
        m_playlists.TransposePlaylistParameters(now.previousPlaylist, now.nextPlaylist);
        std::swap(now.old, now.current);
        // Roles belong to the slots, not to the segments, so this second swap gives each slot its
        // own role back.
        std::swap(now.old.role, now.current.role);
    } else {
        m_playlists.TransposePlaylistParameters(now.currentPlaylist, now.nextPlaylist);
    }

    // With a fade-out shorter than one frame, both leftover segments stop here.
    if (ToFrames(rule.fadeOutSeconds) < 1) now.old.life = now.dying.life = Life::Finished;
}

/// Whether the listener still hears the old segment as the music: the current one is the quieter of a cross-fade, or
/// has not reached its entry cue.
bool KiruNativeSubDecoder::IsGoingBack() const {
    const MusicProgress& now = m_progress;
    if (!now.old.IsSounding() || !now.current.IsSounding()) return false;
    // In a cross-fade with gains of 0.3 for the current and 0.7 for the old segment, this is a
    // return; with 0.7 and 0.3 it is not.
    if (now.element.KeepsPosition() && now.current.fade.Gain() < now.old.fade.Gain()) return true;
    return now.element.StartsAtSegmentStart() && now.current.position < SegmentOf(now.current).EntryCue();
}

/// Whether the current segment goes on sounding beside the next.
bool KiruNativeSubDecoder::NeedsExtraSegment(const PlaylistElement& next) const {
    const TransitionRule* rule = CurrentRule();
    // Without a rule, segments overlap when the outgoing one has a tail past its exit cue or the
    // next one a lead-in before its entry cue.
    if (!rule) return m_progress.element.playToEnd || next.StartsAtSegmentStart();
    return rule->sync != TransitionSync::AtOnce || rule->fadeOutSeconds > 0;
}

// The old segment has to move to the dying slot first, or the current one would overwrite it.
// Whatever the dying slot held is replaced.
void KiruNativeSubDecoder::RetireCurrentSegment() {
    if (m_progress.old.IsSounding()) SetUpDyingSegment();
    SetUpOldSegment();
}

void KiruNativeSubDecoder::SetUpDyingSegment() {
    constexpr int32_t kShortestFade = 256;

    SegmentState& dying = m_progress.dying;
    dying = m_progress.old;
    dying.role = Role::Dying;
    dying.PlayToItsEnd();

    const TransitionRule* rule = CurrentRule();
    const int32_t ruleFrames = rule ? ToFrames(rule->fadeOutSeconds) : 0;
    int32_t frames = kShortestFade;
    // A fade that is already running keeps the length it has left, so a further transition does
    // not prolong it.
    if (ruleFrames >= 1) frames = dying.fade.IsActive() ? dying.fade.FramesLeft() : ruleFrames;

    const int32_t lastFrame = dying.playToEnd ? SegmentOf(dying).LastFrame() : dying.endFrame;
    // The fade starts from the gain reached so far, to avoid a jump, and is cut to the frames that
    // remain: with the last frame at 47999 and the position at 47900, 100 frames.
    dying.fade = SegmentFade::Out(0, std::min(frames, lastFrame + 1 - dying.position), dying.fade.Gain());
}

void KiruNativeSubDecoder::SetUpOldSegment() {
    SegmentState& old = m_progress.old;
    old = m_progress.current;
    old.role = Role::Old;

    const TransitionRule* rule = CurrentRule();
    int32_t frames = rule ? ToFrames(rule->fadeOutSeconds) : 0;
    if (frames < 1) return old.PlayToItsEnd();

    const int32_t delay = FadeOutDelay(old, *rule);
    const bool fadesAcrossLoops = rule->sync == TransitionSync::AtOnce && old.loopsLeft != 1;
    if (!fadesAcrossLoops) {
        // Past this point the segment will not loop, so the fade must fit before its end. With an
        // end point of 95999, a position of 48000 and a delay of 24000, at most 24000 frames are
        // left.
        frames = std::min(frames, EndPoint(old, *rule) + 1 - old.position - delay);
        old.playToEnd = rule->playToEnd != 0;
        old.PlayToItsEnd();
    }
    old.fade = SegmentFade::Out(delay, frames, old.fade.Gain());
}

// Counts in frames from the slot's present position, not from the start of the segment.
int32_t KiruNativeSubDecoder::FadeOutDelay(const SegmentState& slot, const TransitionRule& rule) const {
    const Segment& segment = SegmentOf(slot);
    const auto distanceToNextCue = [&](size_t firstCue) {
        // The cue must lie strictly after the position: with cues at 24000 and 48000 and the
        // position at 24000, the distance is 24000. The segment needs at least firstCue cues for
        // the starting iterator to be valid.
        const auto cue = std::find_if(segment.cues.begin() + firstCue, segment.cues.end(),
                                      [&](int32_t frame) { return frame > slot.position; });
        return (cue == segment.cues.end() ? 0 : *cue) - slot.position;
    };

    const int32_t offset = ToFrames(rule.fadeOutOffsetSeconds);
    switch (rule.sync) {
    case TransitionSync::NextCue: return distanceToNextCue(0) + offset;
    case TransitionSync::NextCustomCue: return distanceToNextCue(Segment::kFirstCustomCue) + offset;
    case TransitionSync::ExitCue: return segment.ExitCue() - slot.position + offset;
    default: return offset;
    }
}

void KiruNativeSubDecoder::SetUpCurrentSegment(const PlaylistElement& next) {
    SegmentState& current = m_progress.current;
    // When the position is kept, only the segment, its life and its fade change; the frame range,
    // loops and position carry on from the slot.
    const bool keepsPosition = next.KeepsPosition() && current.IsSounding();
    current.segment = next.segment;
    current.life = Life::Looping;

    if (keepsPosition) {
        m_progress.transitionOffset = 0;
    } else {
        const Segment& segment = SegmentOf(current);
        current.startFrame = next.StartsAtSegmentStart() ? 0 : segment.EntryCue();
        current.endFrame = segment.ExitCue();
        current.loopCount = current.loopsLeft = next.loopCount;
        current.playToEnd = next.playToEnd;
        // An element that should have started already joins in where it would be by now.
        const int32_t lateBy = std::min(-m_progress.transitionOffset, current.endFrame);
        // A negative transitionOffset is lateness: at -300 the position becomes 300 and the offset
        // returns to 0. A positive one stays, for FadeInFor to add to its delay.
        current.position = lateBy > 0 ? lateBy : current.startFrame;
        m_progress.transitionOffset = std::max(m_progress.transitionOffset, 0);
    }

    const TransitionRule* rule = CurrentRule();
    current.fade = rule ? FadeInFor(next, *rule) : SegmentFade{};
}

SegmentFade KiruNativeSubDecoder::FadeInFor(const PlaylistElement& next, const TransitionRule& rule) const {
    const SegmentState& current = m_progress.current;
    const int32_t entryCue = SegmentOf(current).EntryCue();
    const int32_t firstFrame = next.StartsAtSegmentStart() ? 0 : entryCue;
    int32_t frames = ToFrames(rule.fadeInSeconds);
    if (frames < 1) return {};

    int32_t delay = 0;
    int32_t fadeStart = 0;
    if (rule.sync == TransitionSync::AtOnce) {
        // startSeconds marks the end of the fade: at 48000 Hz, a start of 2 s with a fade of 0.5 s
        // gives a delay of 72000 frames.
        delay = ToFrames(rule.startSeconds - rule.fadeInSeconds);
        fadeStart = next.KeepsPosition() ? current.position : firstFrame;
    } else if (rule.sync == TransitionSync::ExitCue) {
        const int32_t leadIn = entryCue - firstFrame;
        // The lead-in is added so that startSeconds counts from the entry cue. With a start of 0,
        // a fade of 24000 frames, a lead-in of 30000 and no offset, the delay is 6000 and the fade
        // is complete at frame 30000, the entry cue.
        if (!next.KeepsPosition()) delay = ToFrames(rule.startSeconds) - frames + leadIn + m_progress.transitionOffset;
        fadeStart = firstFrame;
    }

    // On the last loop the fade must fit before the end point. A negative delay places part of the
    // fade before fadeStart, so those frames are added to the room.
    if (current.loopsLeft == 1) frames = std::min(frames, EndPoint(current, rule) + 1 - fadeStart - std::min(delay, 0));
    return SegmentFade::In(delay, frames);
}

// The rule index must be kNoIndex or name one of m_file.rules; it is not checked here.
const TransitionRule* KiruNativeSubDecoder::CurrentRule() const {
    return m_progress.rule == kNoIndex ? nullptr : &m_file.rules[m_progress.rule];
}

// The frame returned is itself still played, which is why callers add 1 to get a number of frames.
int32_t KiruNativeSubDecoder::EndPoint(const SegmentState& slot, const TransitionRule& rule) const {
    return rule.playToEnd ? SegmentOf(slot).LastFrame() : SegmentOf(slot).ExitCue();
}

int32_t KiruNativeSubDecoder::ToFrames(float seconds) const {
    // At 48000 Hz this is about 46 minutes in either direction; negative times are kept.
    constexpr int32_t kLongest = 1 << 27;  // Leaves room to add up times and positions in 32 bits.
    return std::clamp(platform::toInt(static_cast<float>(m_file.chunks.format.samplingRate) * seconds), -kLongest,
                      kLongest);
}

}  // namespace kiru
