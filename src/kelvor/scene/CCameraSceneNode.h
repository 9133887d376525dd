/*
 * Declares a camera whose lens setters act at once on the projection matrix, while setters of
 * target and up vector only store a value for recalculateMatrices to pick up. The matrices live
 * inside the frustum member, so the getters for matrices, frustum and bounding box all show the
 * same object and return references that are valid as long as the camera.
 */
#pragma once

#include "kelvor/scene/ICameraSceneNode.h"

namespace kelvor::scene {

/// The look-at camera. Joining a scene manager resets its aspect ratio to that of the current render target.
class CCameraSceneNode : public ICameraSceneNode {
public:
    explicit CCameraSceneNode(std::int32_t id = -1, const core::vector3df& position = {0, 0, 0},
                              const core::vector3df& target = {0, 0, 100}, bool farToInfinity = false);

    // Leaves the near, far, aspect and field of view values alone, so their getters go on
    // reporting the stored lens and not what the given matrix contains.
    void setProjectionMatrix(const core::matrix4& projection, bool orthogonal = false) override;
    const core::matrix4& getProjectionMatrix() const override { return m_frustum.matrices[SViewFrustum::Projection]; }
    const core::matrix4& getViewMatrix() const override { return m_frustum.matrices[SViewFrustum::View]; }
    // Computed anew from the present position, target and up vector without storing it, whereas
    // getViewMatrix returns the one last stored.
    core::matrix4 getViewMatrixAsPlaced() const override;
    const SViewFrustum* getViewFrustum() const override { return &m_frustum; }

    void setTarget(const core::vector3df& target) override { m_target = target; }
    const core::vector3df& getTarget() const override { return m_target; }
    void setUpVector(const core::vector3df& up) override { m_up = up; }
    const core::vector3df& getUpVector() const override { return m_up; }

    float getNearValue() const override { return m_near; }
    float getFarValue() const override { return m_far; }
    float getAspectRatio() const override { return m_aspectRatio; }
    float getFOV() const override { return m_fieldOfView; }
    bool getFarToInifinity() const override { return m_farToInfinity; }
    void setNearValue(float distance) override { setLens(m_near, distance); }
    // Without effect on a perspective projection while the far distance is infinite, though the
    // value is kept for later.
    void setFarValue(float distance) override { setLens(m_far, distance); }
    void setAspectRatio(float widthOverHeight) override { setLens(m_aspectRatio, widthOverHeight); }
    void setFOV(float radians) override { setLens(m_fieldOfView, radians); }
    void setFarToInifinity(bool infinite) override { setLens(m_farToInfinity, infinite); }
    // Changes the picture only in an orthogonal projection; the perspective ones go by the field
    // of view.
    void setMAG(float magnification) override { setLens(m_magnification, magnification); }

    void setInputReceiverEnabled(bool enabled) override { m_inputReceiverEnabled = enabled; }
    bool isInputReceiverEnabled() const override { return m_inputReceiverEnabled; }
    /// Offers the event to the animators that take events, until one accepts it.
    bool onEvent(const SEvent& event) override;

    void recalculateProjectionMatrix() override;
    void recalculateMatrices() override;
    // Takes the camera position and the frustum from the matrices as they stand, so the view
    // matrix has to be up to date before the call.
    void recalculateViewArea();

    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::Camera; }
    const core::aabbox3df& getBoundingBox() const override { return m_frustum.boundingBox; }
    bool onRegisterSceneNode() override;
    void render(RenderData data) override;
    /// Also stops being the active camera.
    void remove() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
    static constexpr float DefaultAspectRatio = 4.0f / 3.0f;

    void onChangedSceneManager() override;

    core::vector3df m_target;
    core::vector3df m_up{0, 1, 0};
    float m_magnification = 1;
    float m_fieldOfView = 1.2566371f;  // 72 degrees
    float m_aspectRatio = DefaultAspectRatio;
    float m_near = 1;
    float m_far = 3000;
    // Has no default here: the constructor must set it before it builds the first projection.
    bool m_farToInfinity;
    bool m_inputReceiverEnabled = true;
    SViewFrustum m_frustum;

private:
    // Stores first, then rebuilds, because the rebuild reads the fields. The frustum's planes are
    // not recalculated here but in recalculateViewArea.
    template <class T>
    void setLens(T& field, T value) {
        field = value;
        recalculateProjectionMatrix();
    }
    void fitToRenderTarget();
    bool isActive() const;
};

}  // namespace kelvor::scene
