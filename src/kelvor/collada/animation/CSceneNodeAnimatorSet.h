#pragma once

#include "kelvor/collada/animation/CAnimationSet.h"
#include "kelvor/collada/animation/CAnimationStreamingManager.h"
#include "kelvor/collada/animation/ISceneNodeAnimator.h"

#include <memory>
#include <vector>

namespace kelvor::collada {

/// Plays one animation (library) of a set at a time on the targets of the set's channels, so that changing the
/// animation binds nothing anew.
class CSceneNodeAnimatorSet : public ISceneNodeAnimator {
public:
    explicit CSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& set);
    ~CSceneNodeAnimatorSet() override;

    void animateNode(scene::ISceneNode*, std::uint32_t timeMs) override { applyAnimationValues(timeMs); }
    void computeAnimationValues(std::uint32_t timeMs) override;
    void applyAnimationValues(std::uint32_t timeMs) override;

    const SChannel* getAnimationTrack(int i) const override { return m_set->getAnimationTrack(i); }
    const CAnimationTrackEx* getAnimationTrackEx(int i) const override { return m_set->getAnimationTrackEx(i); }
    void setTarget(int i, void* target, const CApplicatorInfo* info) override;
    using ISceneNodeAnimator::setTarget;
    const char* getBindURI(int i) const override { return getAnimationTrack(i)->target.c_str(); }
    int getTargetCount() const override { return m_set->getAnimatedTrackCount(); }
    int getTargetSize(int i) const override;
    int getTargetsSize() const override;
    void getAnimationValue(int i, std::uint32_t timeMs, void* out) override;

    /// Switches the clock, its clips or range, and the events to library a. A library that the set gained after its
    /// last compile is refused, with a warning, and the animator plays on as it was.
    virtual void setCurrentAnimation(int a);
    virtual void getIdentityValue(int, void*) {}

    int getAnimationCount() const { return m_set->getAnimationCount(); }
    std::int32_t getAnimationStart(int i) const { return m_set->getAnimationStart(static_cast<unsigned>(i)); }
    std::int32_t getAnimationEnd(int i) const { return m_set->getAnimationEnd(static_cast<unsigned>(i)); }
    std::int32_t getAnimationLength(int i) const { return m_set->getAnimationLength(static_cast<unsigned>(i)); }
    int getCurrentAnimation() const { return m_current; }
    /// The id of the library's first visual scene; null without one.
    const char* getAnimationVisualSceneID(int i) const;
    CAnimationSet* getSet() const { return m_set.get(); }
    /// Null for a channel that is unbound or that the set did not have when last bound.
    void* getTarget(int i) const;

private:
    /// Follows a compile of the set, and places the binding row of the current animation.
    void followSet();
    /// Takes the set's channels as they now are: each target, info and hint goes with its channel, and channels new
    /// to the animator are bound when it is bound.
    void rebindToSet();
    /// Whether the last compile of the set bound library a.
    bool isPlayable(int a) const;
    bool beginPass(std::uint32_t timeMs, std::int32_t& time, const SAnimationData*& data, bool& shared);
    /// Calls `each` for every enabled target of one pass, with the accessor of its track when that is animated.
    template <class Each>
    void forEachTarget(std::uint32_t timeMs, Each each);
    const SAnimationData* getAnimationData(std::int32_t time);
    const CAnimationSet::SBinding& bindingOf(int i) const { return m_set->getBinding(m_bindingOffset + i); }

    boost::intrusive_ptr<CAnimationSet> m_set;
    /// What each target's channel drives, as of the set's compile that the animator last followed.
    std::vector<SChannelIdentity> m_channels;
    std::uint32_t m_seenCompile = 0;
    std::vector<void*> m_targets;
    std::vector<std::unique_ptr<CApplicatorInfo>> m_infos;
    std::vector<int> m_hints;
    int m_bindingOffset = 0;
    int m_current = 0;
    boost::intrusive_ptr<CAnimationBlock> m_block;
};

}  // namespace kelvor::collada
