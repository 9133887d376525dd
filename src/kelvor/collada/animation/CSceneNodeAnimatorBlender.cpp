#include "kelvor/collada/animation/CSceneNodeAnimatorBlender.h"

#include "kelvor/collada/animation/IAnimationTrackEx.h"

#include <algorithm>
#include <cstring>

namespace kelvor::collada {

namespace {

constexpr std::size_t SlotAlignment = 16;
std::size_t aligned(std::size_t size) {
    return (size + SlotAlignment - 1) / SlotAlignment * SlotAlignment;
}

}  // namespace

CSceneNodeAnimatorBlender::~CSceneNodeAnimatorBlender() = default;

void CSceneNodeAnimatorBlender::addAnimator(ISceneNodeAnimator* animator) {
    m_animators.emplace_back(animator);
    m_dirty = true;
}

void CSceneNodeAnimatorBlender::onBind(scene::ISceneNode* node) {
    // Until compile() has laid out the targets there is nothing to bind them into.
    if (!isCompiled()) return;
    ISceneNodeAnimator::onBind(node);
}

bool CSceneNodeAnimatorBlender::isCompiled() const {
    return !m_dirty && m_targets.size() == static_cast<std::size_t>(getTargetCount());
}

void CSceneNodeAnimatorBlender::setTarget(int i, void* target, const CApplicatorInfo* info) {
    // Targets are numbered by the first animator's channels as they are now, as an outer blend lays them out: the
    // slots follow those channels first, so that target i is channel i's and none is left bound to an object.
    if (channelsChanged()) followChannels();
    if (i < 0 || static_cast<std::size_t>(i) >= m_targets.size()) return;
    m_targets[static_cast<std::size_t>(i)] = target;
    m_infos[static_cast<std::size_t>(i)] = info ? info->clone() : nullptr;
}

void CSceneNodeAnimatorBlender::compile(std::vector<std::uint8_t>* buffer) {
    layOut(buffer);
    m_weights.assign(m_animators.size(), 0.0f);
    m_targets.assign(m_slots.size(), nullptr);
    m_infos.clear();
    m_infos.resize(m_slots.size());
    m_dirty = false;
    if (!m_animators.empty()) forceBind();
}

void CSceneNodeAnimatorBlender::layOut(std::vector<std::uint8_t>* buffer) {
    m_buffer = buffer;
    m_laidOut = true;
    const std::size_t n = m_animators.size();
    const int count = getTargetCount();
    // Each target's run of slots starts aligned, so that every value in it can be read as its type.
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) size += aligned(static_cast<std::size_t>(getTargetSize(i)) * n);
    std::vector<std::uint8_t>& storage = buffer ? *buffer : m_ownBuffer;
    storage.assign(size + SlotAlignment, 0);
    auto* base = storage.data();
    base += (SlotAlignment - reinterpret_cast<std::uintptr_t>(base) % SlotAlignment) % SlotAlignment;
    m_slots.assign(static_cast<std::size_t>(count), nullptr);
    m_channels.assign(static_cast<std::size_t>(count), {});
    m_channelRecords.assign(static_cast<std::size_t>(count), nullptr);
    // A further animator evaluates only into slots: a channel of its own that matches none of the first's keeps no
    // slot, and must not keep an object it was bound to either, or evaluating it would write a bare value over that
    // object. Unbound, it binds none of the channels that its set gains later either.
    for (std::size_t j = 1; j < n; ++j) m_animators[j]->onUnbindAll();
    std::uint8_t* run = base;
    for (int i = 0; i < count; ++i) {
        const auto e = static_cast<std::size_t>(getTargetSize(i));
        m_slots[static_cast<std::size_t>(i)] = run;
        first()->setTarget(i, run, nullptr);
        const SChannel& channel = *first()->getAnimationTrack(i);
        m_channels[static_cast<std::size_t>(i)] = SChannelIdentity::of(channel);
        m_channelRecords[static_cast<std::size_t>(i)] = &channel;
        for (std::size_t j = 1; j < n; ++j) m_animators[j]->setCompatibleTarget(channel, run + j * e);
        run += aligned(e * n);
    }
}

bool CSceneNodeAnimatorBlender::channelsChanged() const {
    // Before its first compile the blender has nothing laid out to follow.
    if (m_animators.empty() || !m_laidOut) return false;
    if (static_cast<std::size_t>(getTargetCount()) != m_channelRecords.size()) return true;
    for (std::size_t i = 0; i < m_channelRecords.size(); ++i) {
        if (first()->getAnimationTrack(static_cast<int>(i)) != m_channelRecords[i]) return true;
    }
    return false;
}

void CSceneNodeAnimatorBlender::followChannels() {
    // The first animator's set was compiled again: its channels may have moved. The buffer is laid out anew, and
    // each bound object and the weights stay with what they were for.
    const std::vector<SChannelIdentity> before = m_channels;
    std::vector<void*> targets = std::move(m_targets);
    std::vector<std::unique_ptr<CApplicatorInfo>> infos = std::move(m_infos);
    layOut(m_buffer);
    const std::vector<int> from = matchChannels(before, m_channels);
    m_targets.assign(m_slots.size(), nullptr);
    m_infos.clear();
    m_infos.resize(m_slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (from[i] < 0) continue;
        m_targets[i] = targets[static_cast<std::size_t>(from[i])];
        m_infos[i] = std::move(infos[static_cast<std::size_t>(from[i])]);
    }
    if (!getBoundNode()) return;
    releaseNodesNoLongerDriven(before);
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (from[i] < 0) bindTarget(static_cast<int>(i));
    }
}

void CSceneNodeAnimatorBlender::normalizeWeights() {
    float sum = 0;
    for (float weight : m_weights) sum += weight;
    if (sum != 0) {
        for (float& weight : m_weights) weight /= sum;
    } else if (!m_weights.empty()) {
        m_weights[0] = 1.0f;
    }
}

void CSceneNodeAnimatorBlender::evaluate(std::uint32_t timeMs) {
    for (std::size_t j = 0; j < m_animators.size() && j < m_weights.size(); ++j) {
        if (m_weights[j] != 0) m_animators[j]->computeAnimationValues(timeMs);
    }
    normalizeWeights();
}

template <class Each>
void CSceneNodeAnimatorBlender::forEachTrack(std::uint32_t timeMs, Each each) {
    if (channelsChanged()) followChannels();
    evaluate(timeMs);
    const int n = static_cast<int>(m_weights.size());
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i) {
        void* target = m_targets[static_cast<std::size_t>(i)];
        const CAnimationTrackEx* track = getAnimationTrackEx(i);
        if (!isTrackEnabled(i) || !target || !track) continue;
        each(*track, static_cast<std::size_t>(i), n, target);
    }
}

void CSceneNodeAnimatorBlender::computeAnimationValues(std::uint32_t timeMs) {
    forEachTrack(timeMs, [&](const CAnimationTrackEx& track, std::size_t i, int n, void* target) {
        track.getBlendedValue(m_slots[i], m_weights.data(), n, target);
    });
}

void CSceneNodeAnimatorBlender::applyAnimationValues(std::uint32_t timeMs) {
    forEachTrack(timeMs, [&](const CAnimationTrackEx& track, std::size_t i, int n, void* target) {
        track.applyBlendedValue(m_slots[i], m_weights.data(), n, target, m_infos[i].get());
    });
}

}  // namespace kelvor::collada
