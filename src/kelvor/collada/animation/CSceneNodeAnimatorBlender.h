#pragma once

#include "kelvor/collada/animation/ISceneNodeAnimator.h"

#include <memory>
#include <utility>
#include <vector>

namespace kelvor::collada {

/// Mixes animators of the same targets by weight: each frame the animators with a weight evaluate into slots of one
/// buffer, and each target's track blends their values into the target. The first animator's channels are the
/// blender's.
class CSceneNodeAnimatorBlender : public ISceneNodeAnimator {
public:
    CSceneNodeAnimatorBlender() = default;
    ~CSceneNodeAnimatorBlender() override;

    /// Takes a reference, and takes the animator into the blend: it lets go of the objects it was bound to, and plays
    /// into its slots only (see ISceneNodeAnimator::enterBlend). compile() is needed before it is played. Refused, with
    /// a line in the log, for null and for this blender or one that holds it. An animator added twice is weighed in
    /// each place: it is evaluated once and both of its slots hold its values.
    void addAnimator(ISceneNodeAnimator* animator);
    /// Lays out the value buffer (`buffer`, or one of its own) and points the animators' targets into it.
    virtual void compile(std::vector<std::uint8_t>* buffer);
    /// One per animator, written between frames; normalised in place by each update. The blend takes one weight for
    /// each animator that the last compile laid out: weights past those are left alone, and missing ones weigh 0.
    std::vector<float>& getWeights() { return m_weights; }
    bool isDirty() const { return m_dirty; }

    void animateNode(scene::ISceneNode*, std::uint32_t timeMs) override { applyAnimationValues(timeMs); }
    void computeAnimationValues(std::uint32_t timeMs) override;
    void applyAnimationValues(std::uint32_t timeMs) override;
    /// Does nothing before compile(): there are no targets to bind yet. Bind once compiled.
    void onBind(scene::ISceneNode* node) override;

    const SChannel* getAnimationTrack(int i) const override { return first()->getAnimationTrack(i); }
    const CAnimationTrackEx* getAnimationTrackEx(int i) const override { return first()->getAnimationTrackEx(i); }
    void setTarget(int i, void* target, const CApplicatorInfo* info) override;
    using ISceneNodeAnimator::setTarget;
    const char* getBindURI(int i) const override { return first()->getBindURI(i); }
    int getTargetCount() const override { return m_animators.empty() ? 0 : first()->getTargetCount(); }
    int getTargetSize(int i) const override { return first()->getTargetSize(i); }
    int getTargetsSize() const override { return m_animators.empty() ? 0 : first()->getTargetsSize(); }
    std::int32_t getLength() const override { return m_animators.empty() ? 0 : first()->getLength(); }
    void getAnimationValue(int, std::uint32_t, void*) override {}

private:
    ISceneNodeAnimator* first() const { return m_animators.front().get(); }
    bool isCompiled() const;
    /// Whether `animator` is this blender or lies in its blend, at any depth.
    bool holds(const ISceneNodeAnimator* animator) const;
    /// Whether animator j is to be evaluated in this frame: it is weighed, and no place before it holds the same one.
    bool evaluatesAt(std::size_t j) const;
    /// The slots of an animator's second place take the values that it wrote into its first.
    void copyRepeatedSlots();
    void evaluate(std::uint32_t timeMs);
    /// Evaluates the animators, then calls `each` for every enabled target that has a track.
    template <class Each>
    void forEachTrack(std::uint32_t timeMs, Each each);
    void normalizeWeights();
    /// Places the slots of every target in the buffer, and the animators' targets in them.
    void layOut(std::vector<std::uint8_t>* buffer);
    /// Points the targets of the animator in place j, its first place, into its slots of this blend.
    void pointInto(std::size_t j);
    /// Whether the buffer is no longer where the slots were laid out.
    bool storageMoved() const;
    /// Whether the first animator's channels are not those that the slots were laid out for.
    bool channelsChanged() const;
    /// Whether a blender in the blend was compiled since the slots were laid out: its targets are no longer ours.
    bool nestedCompiled() const;
    void followChannels();

    bool m_dirty = false;
    std::vector<boost::intrusive_ptr<ISceneNodeAnimator>> m_animators;
    std::vector<float> m_weights;
    /// How many animators the slots were laid out for, and for each of them the first place of the same animator.
    std::size_t m_places = 0;
    std::vector<std::size_t> m_firstPlace;
    /// Compiles of this blender, and those of each blender in the blend when the slots were laid out.
    std::uint32_t m_compiles = 0;
    std::vector<std::pair<const CSceneNodeAnimatorBlender*, std::uint32_t>> m_nested;
    /// Of 16-byte words, so that every slot is aligned for its value.
    std::vector<std::uint8_t> m_ownBuffer;
    /// The buffer given to compile, or null for the own one.
    std::vector<std::uint8_t>* m_buffer = nullptr;
    const std::uint8_t* m_storageData = nullptr;
    std::size_t m_storageSize = 0;
    bool m_laidOut = false;
    std::vector<void*> m_slots;
    /// The first animator's channels when the slots were laid out: the records, to notice a change, and what each
    /// drives, to follow it.
    std::vector<const SChannel*> m_channelRecords;
    std::vector<SChannelIdentity> m_channels;
    std::vector<void*> m_targets;
    std::vector<std::unique_ptr<CApplicatorInfo>> m_infos;
};

}  // namespace kelvor::collada
