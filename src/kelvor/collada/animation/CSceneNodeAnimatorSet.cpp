/*
 * Plays the current library of a CAnimationSet on targets kept parallel to the set's channels. The
 * compute and apply passes both run through forEachTarget: beginPass updates the time, follows the
 * set and fetches the key data, then each enabled, bound target receives its constant value, its
 * track's value or both. Bindings lie in rows, one per library with an entry per channel, and
 * m_bindingOffset is where the current row starts. The set can be compiled again between calls, so
 * followSet has to run before a binding is read or a target stored.
 */
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"

#include "kelvor/collada/animation/CTimelineController.h"
#include "kelvor/collada/animation/IAnimationTrackEx.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/os/Printer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kelvor::collada {

// The set animator

CSceneNodeAnimatorSet::CSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& set) : m_set(set) {
    followSet();
    // The clock has to be there before setCurrentAnimation, which gives it the clips or the range
    // of library 0.
    setTimelineCtrl(makeRef<CTimelineController>().get());
    setCurrentAnimation(0);
}

CSceneNodeAnimatorSet::~CSceneNodeAnimatorSet() = default;

// Compares compile counts, so a call costs little while the set is unchanged. The offset is
// computed each time because m_current may have changed without a compile: library 2 of a set with
// 5 channels starts at binding 10, and its channel 3 reads binding 13.
void CSceneNodeAnimatorSet::followSet() {
    if (m_seenCompile != m_set->getCompileCount()) rebindToSet();
    m_bindingOffset = m_current * static_cast<int>(m_targets.size());
}

void CSceneNodeAnimatorSet::rebindToSet() {
    // Recorded first, so that a setTarget reached from the binding below finds the set already
    // followed and does not start a second rebind.
    m_seenCompile = m_set->getCompileCount();
    const auto count = static_cast<std::size_t>(std::max(0, m_set->getAnimatedTrackCount()));
    std::vector<SChannelIdentity> channels(count);
    for (std::size_t i = 0; i < count; ++i)
        channels[i] = SChannelIdentity::of(*m_set->getAnimationTrack(static_cast<int>(i)));

    // A compile may drop channels and add others: each target stays with its channel wherever that went.
    const std::vector<int> from = matchChannels(m_channels, channels);
    std::vector<void*> targets(count, nullptr);
    std::vector<std::unique_ptr<CApplicatorInfo>> infos(count);
    std::vector<int> hints(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // A negative entry marks a channel that the animator did not have before; it keeps a null
        // target, no info and hint 0 until it is bound.
        if (from[i] < 0) continue;
        const auto j = static_cast<std::size_t>(from[i]);
        targets[i] = m_targets[j];
        infos[i] = std::move(m_infos[j]);
        hints[i] = m_hints[j];
    }
    m_targets = std::move(targets);
    m_infos = std::move(infos);
    m_hints = std::move(hints);
    // The old identities are kept for the release below. By then all the members describe the new
    // channels, so the binding that follows stores its targets at the new indices.
    const std::vector<SChannelIdentity> before = std::exchange(m_channels, std::move(channels));
    m_bindingOffset = m_current * static_cast<int>(count);

    // The channels that the set gained are bound as the others were.
    if (!getBoundNode()) return;
    releaseNodesNoLongerDriven(before);
    for (std::size_t i = 0; i < count; ++i) {
        if (from[i] < 0) bindTarget(static_cast<int>(i));
    }
}

// Only libraries below the compiled count have a binding row, so this has to hold before bindingOf
// is used.
bool CSceneNodeAnimatorSet::isPlayable(int a) const {
    return a >= 0 && a < m_set->getCompiledAnimationCount();
}

// Follows the set first, so that i counts the channels as they are now; an index outside them is
// ignored. The info is cloned, and the caller keeps its own.
void CSceneNodeAnimatorSet::setTarget(int i, void* target, const CApplicatorInfo* info) {
    followSet();
    if (i < 0 || static_cast<std::size_t>(i) >= m_targets.size()) return;
    m_targets[static_cast<std::size_t>(i)] = target;
    m_infos[static_cast<std::size_t>(i)] = info ? info->clone() : nullptr;
}

void* CSceneNodeAnimatorSet::getTarget(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < m_targets.size() ? m_targets[static_cast<std::size_t>(i)] : nullptr;
}

int CSceneNodeAnimatorSet::getTargetSize(int i) const {
    const CAnimationTrackEx* track = getAnimationTrackEx(i);
    return track ? track->getValueSize() : 0;
}

int CSceneNodeAnimatorSet::getTargetsSize() const {
    int size = 0;
    // The sizes are added without padding, so the sum is that of tightly packed values.
    for (int i = 0; i < getTargetCount(); ++i) size += getTargetSize(i);
    return size;
}

const char* CSceneNodeAnimatorSet::getAnimationVisualSceneID(int i) const {
    const SVisualScene* scene = m_set->getDatabase(i).getVisualScene(0);
    return scene ? scene->id.c_str() : nullptr;
}

void CSceneNodeAnimatorSet::setCurrentAnimation(int a) {
    if (a >= m_set->getCompiledAnimationCount() && a < m_set->getAnimationCount()) {
        // Its bindings do not exist before the set is compiled again.
        os::Printer::log("An animation library added after the set was compiled cannot play until it is compiled again",
                         ELL_WARNING);
        return;
    }
    // An index outside the set gets this far and becomes current, but the clock and the events
    // stay as they were, and isPlayable then keeps the passes from playing it.
    setLength(m_set->getAnimationLength(static_cast<unsigned>(a)));
    m_current = a;
    followSet();
    auto* clock = dynamic_cast<CTimelineController*>(getTimelineCtrl());
    if (!clock || a < 0 || a >= m_set->getAnimationCount()) return;
    const CColladaDatabase& library = m_set->getDatabase(a);
    const SLibraryAnimationClips& clips = library.getRoot().clips;
    if (!clips.empty()) {
        // The library goes in before setClip, which reads the start and end of clip 0 from it and
        // moves the clock to that start.
        clock->setClipLibrary(&clips);
        clock->setClip(0);
    } else {
        // The clips have to be cleared first: while the clock has any, setRange leaves the range
        // alone.
        clock->setClipLibrary(nullptr);
        clock->setRange(0, 1, false);
        clock->setRange(getAnimationStart(a), getAnimationEnd(a), true);
    }
    setEventsTrack(library.getRoot().events.get());
}

const SAnimationData* CSceneNodeAnimatorSet::getAnimationData(std::int32_t time) {
    if (m_current < 0 || m_current >= m_set->getAnimationCount()) return nullptr;
    const CColladaDatabase& library = m_set->getDatabase(m_current);
    const scene::ITimelineController* clock = getTimelineCtrl();
    const std::int32_t clip = clock && clock->getClipCount() > 0 ? clock->getCurrentClipIndex() : 0;
    // A library without clips is streamed through its whole clip, whatever index the clock
    // reports.
    const SAnimationClip* record =
        library.getRoot().clips.empty() ? &library.getRoot().wholeClip : library.getAnimationClip(clip);
    if (!record) return nullptr;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: a record from 100 to 50 gives 100 for every time.
    const std::int32_t clamped = std::clamp(time, record->start, std::max(record->start, record->end));
    CAnimationStreamingManager* streaming = library.getAnimationStreamingManager();
    CAnimationBlock* block = streaming ? streaming->getAnimationBlock({library, record, clamped}, m_block) : nullptr;
    return block ? block->getData() : nullptr;
}

// Returns false when there is nothing to play; the outputs are then not to be used. The time is
// updated before the check for a playable library, so it moves on even when no target is written.
bool CSceneNodeAnimatorSet::beginPass(std::uint32_t timeMs, std::int32_t& time, const SAnimationData*& data,
                                      bool& shared) {
    // Without targets the pass still goes on if there is an events manager, as the time has to be
    // updated for it.
    if (getTargetCount() == 0 && !getEventsManager()) return false;
    ISceneNodeAnimator::updateTime(timeMs);
    if (const scene::ITimelineController* clock = getTimelineCtrl()) {
        time = clock->getCurrentTime();
    } else {
        const auto length = static_cast<std::uint32_t>(getLength());
        // Without a clock the host time wraps at the length: 2500 with a length of 1000 gives 500.
        // A length of 0 is caught before the modulo.
        time = static_cast<std::int32_t>(length == 0 ? 0 : timeMs % length);
    }
    followSet();
    if (!isPlayable(m_current)) return false;
    data = getAnimationData(time);
    // Read after the data is taken: its first taking may find that the file's tracks do not share their keys.
    shared = m_set->getDatabase(m_current).getRoot().sharesKeyCache != 0;
    return true;
}

template <class Each>
void CSceneNodeAnimatorSet::forEachTarget(std::uint32_t timeMs, Each each) {
    std::int32_t time = 0;
    const SAnimationData* data = nullptr;
    bool shared = false;
    if (!beginPass(timeMs, time, data, shared)) return;
    // One cache serves all the tracks of a pass, and is enabled only when the library's tracks
    // share their keys.
    SKeyFrameCache cache{.enabled = shared};
    for (int i = 0; i < getTargetCount(); ++i) {
        void* target = m_targets[static_cast<std::size_t>(i)];
        if (!isTrackEnabled(i) || !target) continue;
        const CAnimationSet::SBinding& binding = bindingOf(i);
        SAnimationAccessor accessor{binding.animation, data, &cache};
        // The kind is tested before binding.animation is followed. Without key data the accessor
        // is null, and only a constant value can still be written.
        const bool animated = binding.kind == CAnimationSet::SBinding::Animated && data && binding.animation->track;
        // Tracks that share their keys also share hint 0; otherwise track 3 keeps its own place in
        // m_hints[3].
        int* hint = animated ? &m_hints[shared ? 0 : static_cast<std::size_t>(i)] : nullptr;
        each(i, target, binding, animated ? &accessor : nullptr, time, hint);
    }
}

void CSceneNodeAnimatorSet::computeAnimationValues(std::uint32_t timeMs) {
    forEachTarget(timeMs, [&](int i, void* target, const CAnimationSet::SBinding& binding,
                              const SAnimationAccessor* accessor, std::int32_t time, int* hint) {
        // Raw bytes are copied, so the target must have room for getTargetSize(i) of them. The
        // constant goes first, so that whatever the track writes replaces it.
        if (binding.value) std::memcpy(target, binding.value, static_cast<std::size_t>(getTargetSize(i)));
        if (accessor) accessor->getValue(time, target, *hint, interpolates());
    });
}

void CSceneNodeAnimatorSet::applyAnimationValues(std::uint32_t timeMs) {
    // Its targets are a blender's slots, not objects.
    if (isInBlend()) return;
    forEachTarget(timeMs, [&](int i, void* target, const CAnimationSet::SBinding& binding,
                              const SAnimationAccessor* accessor, std::int32_t time, int* hint) {
        CApplicatorInfo* info = m_infos[static_cast<std::size_t>(i)].get();
        if (binding.value) getAnimationTrackEx(i)->applyValue(binding.value, target, info);
        if (accessor) accessor->applyValue(time, target, info, *hint, interpolates());
    });
}

// Reads one channel without updating the clock: timeMs is itself the position in the animation.
// The target need be neither bound nor enabled. When the library is not playable or i is out of
// range, `out` is left untouched.
void CSceneNodeAnimatorSet::getAnimationValue(int i, std::uint32_t timeMs, void* out) {
    followSet();
    if (!isPlayable(m_current) || i < 0 || i >= getTargetCount()) return;
    const CAnimationSet::SBinding& binding = bindingOf(i);
    if (binding.value) std::memcpy(out, binding.value, static_cast<std::size_t>(getTargetSize(i)));
    if (binding.kind != CAnimationSet::SBinding::Animated || !binding.animation->track) return;
    const auto time = static_cast<std::int32_t>(timeMs);
    const SAnimationData* data = getAnimationData(time);
    if (!data) return;
    const bool shared = m_set->getDatabase(m_current).getRoot().sharesKeyCache != 0;
    SKeyFrameCache cache;
    SAnimationAccessor{binding.animation, data, &cache}.getValue(
        time, out, m_hints[shared ? 0 : static_cast<std::size_t>(i)], interpolates());
}

}  // namespace kelvor::collada
