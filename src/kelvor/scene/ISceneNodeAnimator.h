#pragma once

#include "kelvor/core/IEventReceiver.h"
#include "kelvor/core/IObject.h"
#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/io/IAttributeExchangingObject.h"
#include "kelvor/scene/ITimelineController.h"

#include <cstdint>

namespace kelvor::scene {

class ISceneNode;

enum class E_SCENE_NODE_ANIMATOR_TYPE : std::int32_t {
    FlyCircle = 0,
    FlyStraight = 1,
    FollowSpline = 2,
    Rotation = 3,
    Texture = 4,
    Deletion = 5,
    CollisionResponse = 6,
    CameraFPS = 7,
    CameraMaya = 8,
    Unknown = 10,
};

/// Changes a node over time. Held by every node it was added to; holds its timeline controller.
class ISceneNodeAnimator : public io::IAttributeExchangingObject,
                           public IEventReceiver,
                           public IObject,
                           public virtual IReferenceCounted {
public:
    /// Runs once a frame, before the node's absolute transformation is updated.
    virtual void animateNode(ISceneNode* node, std::uint32_t timeMs) = 0;
    /// Advances the clock without touching the node.
    virtual void updateTime(std::uint32_t /*timeMs*/) {}
    /// Null for a kind that cannot be copied.
    virtual boost::intrusive_ptr<ISceneNodeAnimator> createClone() const = 0;
    /// Whether a camera should pass its events on to this animator.
    virtual bool isEventReceiverEnabled() const { return false; }
    bool onEvent(const SEvent&) override { return false; }
    virtual E_SCENE_NODE_ANIMATOR_TYPE getType() const { return E_SCENE_NODE_ANIMATOR_TYPE::Unknown; }
    virtual void onBind(ISceneNode*) {}
    virtual void onUnbind(ISceneNode*) {}

    /// These three answer the clip's index, or ITimelineController::NoClip, as they do without a controller.
    virtual std::int32_t setAnimationClip(std::int32_t index);
    virtual std::int32_t setAnimationClip(const char* name);
    virtual std::int32_t getAnimationClipIndex(const char* name) const;

    virtual void setTimelineCtrl(ITimelineController* controller) { m_timeline = controller; }
    virtual ITimelineController* getTimelineCtrl() { return m_timeline.get(); }
    virtual const ITimelineController* getTimelineCtrl() const { return m_timeline.get(); }
    virtual std::int32_t getLength() const { return 0; }
    virtual void computeAnimationValues(std::uint32_t /*timeMs*/) {}
    virtual void applyAnimationValues(std::uint32_t /*timeMs*/) {}

private:
    boost::intrusive_ptr<ITimelineController> m_timeline;
};

}  // namespace kelvor::scene
