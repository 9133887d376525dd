/*
 * Evaluates the tracks of a scene file at the clock's time and writes the results to the targets
 * set for them. A pass goes through beginPass, which updates the clock, settles the time and
 * fetches the data block holding its keys; then each entry with a target and a track is evaluated.
 * computeAnimationValues reads plain values into the targets, while applyAnimationValues writes to
 * bound objects and does nothing inside a blend. Entries share one key cache per pass, and one
 * search hint when the file's tracks share their key times.
 */
#include "kelvor/collada/animation/CSceneNodeAnimator.h"

#include "kelvor/collada/animation/CTimelineController.h"
#include "kelvor/collada/animation/IAnimationTrackEx.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/io/IAttributes.h"

#include <algorithm>

namespace kelvor::collada {

CSceneNodeAnimator::CSceneNodeAnimator(const CColladaDatabase& database, const SLibraryAnimationClips* clips)
    : m_database(database),
      m_start(database.getRoot().wholeClip.start),
      m_end(database.getRoot().wholeClip.end),
      m_clips(clips) {
    const auto clock = makeRef<CTimelineController>();
    if (clips && !clips->empty()) {
        clock->setClipLibrary(clips);
        clock->setClip(0);
    } else {
        clock->setRange(m_start, m_end, true);
    }
    // This is the length of the whole clip, even when the clock plays a clip of the library.
    // beginPass falls back on it when there is no clock.
    setLength(m_end - m_start);
    setTimelineCtrl(clock.get());
}

CSceneNodeAnimator::~CSceneNodeAnimator() = default;

bool CSceneNodeAnimator::sharesKeys() const {
    return m_database.getRoot().sharesKeyCache != 0;
}

const CAnimationTrackEx* CSceneNodeAnimator::getAnimationTrackEx(int i) const {
    // The cast is unchecked, so every track added here has to be a CAnimationTrackEx. The result
    // is null for an animation without a track.
    return static_cast<const CAnimationTrackEx*>(m_targets[i].animation->track.get());
}

int CSceneNodeAnimator::getTargetSize(int i) const {
    const CAnimationTrackEx* track = getAnimationTrackEx(i);
    return track ? track->getValueSize() : 0;
}

int CSceneNodeAnimator::getTargetsSize() const {
    int size = 0;
    // A plain sum without padding: sizes 12 and 16 give 28. A caller that needs aligned values has
    // to add the room itself.
    for (int i = 0; i < getTargetCount(); ++i) size += getTargetSize(i);
    return size;
}

void CSceneNodeAnimator::setTarget(int i, void* target, const CApplicatorInfo* info) {
    STarget& entry = m_targets[static_cast<std::size_t>(i)];
    entry.target = target;
    // The entry owns a clone, so the caller keeps its own info and may free it. A null info drops
    // the one held before.
    entry.info = info ? info->clone() : nullptr;
}

void CSceneNodeAnimator::addAnimationTrack(SAnimation* animation) {
    // The entry starts without a target, and passes skip it until setTarget gives it one.
    m_targets.push_back({animation});
}

void CSceneNodeAnimator::removeAnimationTrack(SAnimation* animation) {
    const auto at = std::find_if(m_targets.begin(), m_targets.end(),
                                 [&](const STarget& entry) { return entry.animation == animation; });
    // Only the first match goes, and the entries behind it move down by one, so indices taken
    // earlier no longer fit. The animation itself is not freed.
    if (at != m_targets.end()) m_targets.erase(at);
}

void CSceneNodeAnimator::removeAnimationTracks() {
    for (STarget& entry : m_targets) entry.info.reset();
}

void CSceneNodeAnimator::animateNode(scene::ISceneNode*, std::uint32_t timeMs) {
    applyAnimationValues(timeMs);
}

void CSceneNodeAnimator::updateTime(std::uint32_t timeMs) {
    // Without targets the clock stands still, unless an update is forced.
    if (!m_targets.empty() || m_forceUpdate) ISceneNodeAnimator::updateTime(timeMs);
}

const SAnimationData* CSceneNodeAnimator::getAnimationData(std::int32_t time) {
    const scene::ITimelineController* clock = getTimelineCtrl();
    const std::int32_t clip = clock ? clock->getCurrentClipIndex() : 0;
    // A file without clips plays its whole clip, whatever index the clock reports.
    const SAnimationClip* record =
        m_database.getRoot().clips.empty() ? &m_database.getRoot().wholeClip : m_database.getAnimationClip(clip);
    if (!record) return nullptr;
    // std::clamp is undefined when the upper bound is below the lower, hence the max: a record
    // from 500 to 300 is clamped to 500.
    const std::int32_t clamped = std::clamp(time, record->start, std::max(record->start, record->end));
    // The blocks are those of the device that loaded the file.
    CAnimationStreamingManager* streaming = m_database.getAnimationStreamingManager();
    CAnimationBlock* block = streaming ? streaming->getAnimationBlock({m_database, record, clamped}, m_block) : nullptr;
    return block ? block->getData() : nullptr;
}

bool CSceneNodeAnimator::beginPass(std::uint32_t timeMs, std::int32_t& time, const SAnimationData*& data) {
    if (m_targets.empty() && !m_forceUpdate) return false;
    // The update comes before the clock is read, so the pass uses the time after it. The qualified
    // call skips this class's own updateTime, whose test was just made.
    ISceneNodeAnimator::updateTime(timeMs);
    if (const scene::ITimelineController* clock = getTimelineCtrl()) {
        time = clock->getCurrentTime();
    } else {
        // A clip that has no length plays its start.
        const auto length = static_cast<std::uint32_t>(getLength());
        // With start 500 and length 2000, timeMs 4300 gives 4300 % 2000 + 500 = 800. The test for
        // 0 also prevents a division by zero.
        time = static_cast<std::int32_t>((length == 0 ? 0 : timeMs % length) + static_cast<std::uint32_t>(m_start));
    }
    data = getAnimationData(time);
    // Without data, which has been logged, nothing is animated.
    return data != nullptr;
}

void CSceneNodeAnimator::computeAnimationValues(std::uint32_t timeMs) {
    std::int32_t time = 0;
    const SAnimationData* data = nullptr;
    if (!beginPass(timeMs, time, data)) return;
    // Asked only after beginPass has fetched the data, since taking a segment for the first time
    // can change the answer.
    const bool shared = sharesKeys();
    // The cache lives for one pass, as what it holds belongs to that pass's time.
    SKeyFrameCache cache{.enabled = shared};
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        STarget& entry = m_targets[i];
        if (!entry.target || !entry.animation->track) continue;
        SAnimationAccessor{entry.animation, data, &cache}.getValue(time, entry.target, hintOf(i, shared),
                                                                   interpolates());
    }
}

void CSceneNodeAnimator::applyAnimationValues(std::uint32_t timeMs) {
    // Its targets are a blender's slots, not objects.
    if (isInBlend()) return;
    std::int32_t time = 0;
    const SAnimationData* data = nullptr;
    if (!beginPass(timeMs, time, data)) return;
    const bool shared = sharesKeys();
    SKeyFrameCache cache{.enabled = shared};
    // A track may change the entries (a node it writes can unbind us), so they are read afresh each time.
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        STarget& entry = m_targets[i];
        // Entries without a target are normal: their channel has not been bound to anything.
        if (!entry.animation || !entry.target || !entry.animation->track) continue;
        SAnimationAccessor{entry.animation, data, &cache}.applyValue(time, entry.target, entry.info.get(),
                                                                     hintOf(i, shared), interpolates());
    }
}

// Samples one entry at the given time directly: the clock is neither read nor advanced, and the
// time is not wrapped to the length. Only the choice of the block clamps it. Without data or a
// track, out is left untouched.
void CSceneNodeAnimator::getAnimationValue(int i, std::uint32_t timeMs, void* out) {
    const auto time = static_cast<std::int32_t>(timeMs);
    const SAnimationData* data = getAnimationData(time);
    STarget& entry = m_targets[static_cast<std::size_t>(i)];
    if (!data || !entry.animation->track) return;
    SKeyFrameCache cache;
    // This uses the entry's own hint, not the shared one that hintOf may choose.
    SAnimationAccessor{entry.animation, data, &cache}.getValue(time, out, entry.hint, interpolates());
}

void CSceneNodeAnimator::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    out->addFloat("BlendOutWeight", m_blendOutWeight);
    // Times are kept in milliseconds and written in seconds: 1500 becomes 1.5.
    out->addFloat("Start", static_cast<float>(m_start) / 1000.0f, true);
    out->addFloat("End", static_cast<float>(m_end) / 1000.0f, true);
    out->addFloat("Length", static_cast<float>(getLength()) / 1000.0f, true);
    out->addEnum("Interpolation Type", static_cast<std::int32_t>(getInterpolationMode()),
                 getStringsInternal(static_cast<E_INTERPOLATION_MODE*>(nullptr)));
    const scene::ISceneNode* bound = getBoundNode();
    out->addString("Binded to", bound ? bound->getUID() : "", true);
    out->addString("Source", m_database.getFileName(), true);
}

}  // namespace kelvor::collada
