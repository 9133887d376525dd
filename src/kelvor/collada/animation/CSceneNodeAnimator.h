#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/animation/CAnimationStreamingManager.h"
#include "kelvor/collada/animation/ISceneNodeAnimator.h"
#include "kelvor/scene/ISceneNode.h"

#include <memory>
#include <vector>

namespace kelvor::collada {

/// Plays the animations of one scene file, by its clip library, on the scene built from it. Holds the file through
/// its database handle, and the streamed data of the current clip through the block in use.
class CSceneNodeAnimator : public ISceneNodeAnimator {
public:
    /// With clips, plays clip 0 until told otherwise; without, the whole library's time, looping.
    CSceneNodeAnimator(const CColladaDatabase& database, const SLibraryAnimationClips* clips);
    ~CSceneNodeAnimator() override;

    void animateNode(scene::ISceneNode* node, std::uint32_t timeMs) override;
    void updateTime(std::uint32_t timeMs) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void computeAnimationValues(std::uint32_t timeMs) override;
    void applyAnimationValues(std::uint32_t timeMs) override;

    const SChannel* getAnimationTrack(int i) const override { return &m_targets[i].animation->channels[0]; }
    const CAnimationTrackEx* getAnimationTrackEx(int i) const override;
    void setTarget(int i, void* target, const CApplicatorInfo* info) override;
    using ISceneNodeAnimator::setTarget;
    const char* getBindURI(int i) const override { return getAnimationTrack(i)->target.c_str(); }
    int getTargetCount() const override { return static_cast<int>(m_targets.size()); }
    int getTargetSize(int i) const override;
    int getTargetsSize() const override;
    void getAnimationValue(int i, std::uint32_t timeMs, void* out) override;

    virtual void addAnimationTrack(SAnimation* animation);
    virtual void removeAnimationTrack(SAnimation* animation);
    /// Forgets the infos; the targets stay.
    virtual void removeAnimationTracks();

    const CColladaDatabase& getDatabase() const { return m_database; }
    void setForceUpdate(bool force) { m_forceUpdate = force; }
    float getBlendOutWeight() const { return m_blendOutWeight; }
    void setBlendOutWeight(float weight) { m_blendOutWeight = weight; }

private:
    struct STarget {
        SAnimation* animation;
        void* target = nullptr;
        std::unique_ptr<CApplicatorInfo> info = nullptr;
        int hint = 0;
    };

    /// The time of the pass, and the data that holds its keys; false when there is nothing to do.
    bool beginPass(std::uint32_t timeMs, std::int32_t& time, const SAnimationData*& data);
    const SAnimationData* getAnimationData(std::int32_t time);
    /// Whether the file's tracks share their key times, so that one search serves them all. Asked at each pass: the
    /// first taking of a segment's data may find that they do not.
    bool sharesKeys() const;
    int& hintOf(std::size_t i, bool shared) { return m_targets[shared ? 0 : i].hint; }

    CColladaDatabase m_database;
    float m_blendOutWeight = 1.0f;
    std::int32_t m_start;
    std::int32_t m_end;
    const SLibraryAnimationClips* m_clips;
    std::vector<STarget> m_targets;
    bool m_forceUpdate = false;
    boost::intrusive_ptr<CAnimationBlock> m_block;
};

}  // namespace kelvor::collada
