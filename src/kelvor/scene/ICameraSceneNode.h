#pragma once

#include "kelvor/core/IEventReceiver.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/SViewFrustum.h"

namespace kelvor::scene {

/// A node through which the scene is seen. It looks from its absolute position at a target; its rotation plays no part.
class ICameraSceneNode : public ISceneNode, public IEventReceiver {
public:
    /// The rotation is in Euler angles, radians.
    ICameraSceneNode(std::int32_t id, const core::vector3df& position, const core::vector3df& rotation,
                     const core::vector3df& scale);

    /// Lasts until one of the lens values is set.
    virtual void setProjectionMatrix(const core::matrix4& projection, bool orthogonal = false) = 0;
    virtual const core::matrix4& getProjectionMatrix() const = 0;
    /// The view that the last drawing took: it is rebuilt as the scene is drawn.
    virtual const core::matrix4& getViewMatrix() const = 0;
    /// The view from where the camera stands and looks now, as the next drawing will take it.
    virtual core::matrix4 getViewMatrixAsPlaced() const = 0;
    virtual const SViewFrustum* getViewFrustum() const = 0;

    /// The view follows these at the next recalculateMatrices.
    virtual void setTarget(const core::vector3df& target) = 0;
    virtual const core::vector3df& getTarget() const = 0;
    virtual const ISceneNode* getTargetNode() const { return nullptr; }
    virtual ISceneNode* getTargetNode() { return nullptr; }
    virtual void setUpVector(const core::vector3df& up) = 0;
    virtual const core::vector3df& getUpVector() const = 0;

    /// The lens: each setter rebuilds the projection. The field of view is vertical, in radians.
    virtual float getNearValue() const = 0;
    virtual float getFarValue() const = 0;
    virtual float getAspectRatio() const = 0;
    virtual float getFOV() const = 0;
    virtual bool getFarToInifinity() const = 0;
    virtual void setNearValue(float distance) = 0;
    virtual void setFarValue(float distance) = 0;
    virtual void setAspectRatio(float widthOverHeight) = 0;
    virtual void setFOV(float radians) = 0;
    virtual void setFarToInifinity(bool infinite) = 0;
    /// Half the height of an orthogonal view.
    virtual void setMAG(float magnification) = 0;
    virtual bool isOrthogonal() const { return m_orthogonal; }

    virtual void setInputReceiverEnabled(bool enabled) = 0;
    virtual bool isInputReceiverEnabled() const = 0;

    virtual void recalculateProjectionMatrix() = 0;
    /// Rebuilds the view and the frustum from the absolute position as it stands.
    virtual void recalculateMatrices() = 0;

protected:
    bool m_orthogonal = false;
};

}  // namespace kelvor::scene
