#include "kelvor/collada/animation/CSceneNodeAnimatorBlender.h"

#include "kelvor/collada/animation/IAnimationTrackEx.h"
#include "kelvor/os/Printer.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace kelvor::collada {

namespace {

constexpr std::size_t SlotAlignment = 16;
std::size_t aligned(std::size_t size) {
    return (size + SlotAlignment - 1) / SlotAlignment * SlotAlignment;
}

}  // namespace

CSceneNodeAnimatorBlender::~CSceneNodeAnimatorBlender() {
    // An animator that outlives the blend must not keep targets in the buffer that goes with it, even while another
    // blend still holds it: that one points them into its own slots again before the animator next evaluates.
    for (const auto& animator : m_animators) {
        animator->leaveBlend();
        const bool ours = animator->getSlotsOwner() == this;
        if (ours) animator->setSlotsOwner(nullptr);
        if (ours || !animator->isInBlend()) animator->onUnbindAll();
    }
}

void CSceneNodeAnimatorBlender::addAnimator(ISceneNodeAnimator* animator) {
    const auto* blender = dynamic_cast<const CSceneNodeAnimatorBlender*>(animator);
    if (!animator || (blender && blender->holds(this))) {
        // A blend of itself would evaluate itself without end.
        os::Printer::log("An animator cannot join a blend that it holds or is", ELL_ERROR);
        return;
    }
    // Its targets are slots from now on: none may stay an object of the scene.
    if (!animator->isInBlend()) animator->onUnbindAll();
    animator->enterBlend();
    m_animators.emplace_back(animator);
    m_dirty = true;
}

bool CSceneNodeAnimatorBlender::holds(const ISceneNodeAnimator* animator) const {
    // Blends are trees (an animator that would close a loop is refused), so a walk with a stack ends without a bound.
    std::vector<const CSceneNodeAnimatorBlender*> pending{this};
    while (!pending.empty()) {
        const CSceneNodeAnimatorBlender* blender = pending.back();
        pending.pop_back();
        if (blender == animator) return true;
        for (const auto& inner : blender->m_animators) {
            if (inner.get() == animator) return true;
            if (const auto* nested = dynamic_cast<const CSceneNodeAnimatorBlender*>(inner.get()))
                pending.push_back(nested);
        }
    }
    return false;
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
    // A blend that holds this one notices the count and points our targets into its slots again.
    ++m_compiles;
    if (!m_animators.empty()) forceBind();
}

void CSceneNodeAnimatorBlender::layOut(std::vector<std::uint8_t>* buffer) {
    m_buffer = buffer;
    m_laidOut = true;
    const std::size_t n = m_animators.size();
    m_places = n;
    m_firstPlace.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        m_firstPlace[j] = j;
        for (std::size_t k = 0; k < j && m_firstPlace[j] == j; ++k) {
            if (m_animators[k] == m_animators[j]) m_firstPlace[j] = k;
        }
    }
    const int count = getTargetCount();
    // Each target's run of slots starts aligned, so that every value in it can be read as its type.
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) size += aligned(static_cast<std::size_t>(getTargetSize(i)) * n);
    std::vector<std::uint8_t>& storage = buffer ? *buffer : m_ownBuffer;
    storage.assign(size + SlotAlignment, 0);
    m_storageData = storage.data();
    m_storageSize = storage.size();
    auto* base = storage.data();
    base += (SlotAlignment - reinterpret_cast<std::uintptr_t>(base) % SlotAlignment) % SlotAlignment;
    m_slots.assign(static_cast<std::size_t>(count), nullptr);
    m_channels.assign(static_cast<std::size_t>(count), {});
    m_channelRecords.assign(static_cast<std::size_t>(count), nullptr);
    m_nested.clear();
    for (std::size_t j = 0; j < n; ++j) {
        const auto* nested = dynamic_cast<const CSceneNodeAnimatorBlender*>(m_animators[j].get());
        if (nested && m_firstPlace[j] == j) m_nested.push_back({nested, nested->m_compiles});
    }
    std::uint8_t* run = base;
    for (int i = 0; i < count; ++i) {
        const auto e = static_cast<std::size_t>(getTargetSize(i));
        m_slots[static_cast<std::size_t>(i)] = run;
        const SChannel& channel = *first()->getAnimationTrack(i);
        m_channels[static_cast<std::size_t>(i)] = SChannelIdentity::of(channel);
        m_channelRecords[static_cast<std::size_t>(i)] = &channel;
        run += aligned(e * n);
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (m_firstPlace[j] == j) pointInto(j);
    }
}

void CSceneNodeAnimatorBlender::pointInto(std::size_t j) {
    // Every animator evaluates only into slots: a channel of a further one that matches none of the first's keeps no
    // slot, and must not keep a slot of an earlier layout or of another blend either. The animators bind nothing.
    ISceneNodeAnimator& animator = *m_animators[j];
    animator.onUnbindAll();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        auto* run = static_cast<std::uint8_t*>(m_slots[i]);
        const auto e = static_cast<std::size_t>(getTargetSize(static_cast<int>(i)));
        if (j == 0) {
            animator.setTarget(static_cast<int>(i), run, nullptr);
        } else {
            animator.setCompatibleTarget(*m_channelRecords[i], run + j * e);
        }
    }
    animator.setSlotsOwner(this);
}

bool CSceneNodeAnimatorBlender::storageMoved() const {
    // A buffer given to compile belongs to its owner, who may have resized it since.
    if (!m_laidOut) return false;
    const std::vector<std::uint8_t>& storage = m_buffer ? *m_buffer : m_ownBuffer;
    return storage.data() != m_storageData || storage.size() != m_storageSize;
}

bool CSceneNodeAnimatorBlender::nestedCompiled() const {
    for (const auto& [nested, compiles] : m_nested) {
        if (nested->m_compiles != compiles) return true;
    }
    return false;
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
    // Only the weights of the places laid out are the blend's.
    const auto weights = std::span(m_weights).first(m_places);
    float sum = 0;
    for (float weight : weights) sum += weight;
    if (sum != 0) {
        for (float& weight : weights) weight /= sum;
    } else if (!weights.empty()) {
        weights[0] = 1.0f;
    }
}

bool CSceneNodeAnimatorBlender::evaluatesAt(std::size_t j) const {
    if (m_weights[j] == 0) return false;
    const std::size_t first = m_firstPlace[j];
    for (std::size_t k = first; k < j; ++k) {
        if (m_firstPlace[k] == first && m_weights[k] != 0) return false;
    }
    return true;
}

void CSceneNodeAnimatorBlender::copyRepeatedSlots() {
    for (std::size_t j = 1; j < m_places; ++j) {
        const std::size_t first = m_firstPlace[j];
        if (first == j || m_weights[j] == 0) continue;
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            const auto e = static_cast<std::size_t>(getTargetSize(static_cast<int>(i)));
            auto* run = static_cast<std::uint8_t*>(m_slots[i]);
            std::memcpy(run + j * e, run + first * e, e);
        }
    }
}

void CSceneNodeAnimatorBlender::evaluate(std::uint32_t timeMs) {
    // An animator appended since the last compile has no slots yet, and the owner may have written fewer weights
    // than there are places: those weigh 0.
    if (m_weights.size() < m_places) m_weights.resize(m_places, 0.0f);
    for (std::size_t j = 0; j < m_places; ++j) {
        if (!evaluatesAt(j)) continue;
        // An animator of two blends writes where the one that evaluated it last pointed it: into ours first.
        const std::size_t place = m_firstPlace[j];
        if (m_animators[place]->getSlotsOwner() != this) pointInto(place);
        m_animators[j]->computeAnimationValues(timeMs);
    }
    copyRepeatedSlots();
    normalizeWeights();
}

template <class Each>
void CSceneNodeAnimatorBlender::forEachTrack(std::uint32_t timeMs, Each each) {
    // A blend inside this one that was compiled again has let go of our slots.
    if (channelsChanged() || nestedCompiled() || storageMoved()) followChannels();
    evaluate(timeMs);
    const int n = static_cast<int>(m_places);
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
    // Inside another blend the targets are that blend's slots, not objects.
    if (isInBlend()) return;
    forEachTrack(timeMs, [&](const CAnimationTrackEx& track, std::size_t i, int n, void* target) {
        track.applyBlendedValue(m_slots[i], m_weights.data(), n, target, m_infos[i].get());
    });
}

}  // namespace kelvor::collada
