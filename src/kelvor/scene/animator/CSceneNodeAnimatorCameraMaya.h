#pragma once

#include "kelvor/core/math/vector2d.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/scene/ISceneNodeAnimator.h"

#include <array>
#include <cstdint>

namespace kelvor::gui {
class ICursorControl;
}

namespace kelvor::scene {

class ICameraSceneNode;

/// Orbits a camera around its target with three pointer buttons.
class ISceneNodeAnimatorCameraMaya : public ISceneNodeAnimator {
public:
    /// The pan speed.
    virtual float getMoveSpeed() const = 0;
    virtual void setMoveSpeed(float speed) = 0;
    virtual float getRotateSpeed() const = 0;
    virtual void setRotateSpeed(float speed) = 0;
    virtual float getZoomSpeed() const = 0;
    virtual void setZoomSpeed(float speed) = 0;
};

/// The first button orbits, the second pans, the third (or the first two together) zooms. A drag shows while the
/// button is held and is committed when it is released.
class CSceneNodeAnimatorCameraMaya final : public ISceneNodeAnimatorCameraMaya {
public:
    enum Button : std::uint32_t { First, Third, Second };

    CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursorControl, float rotateSpeed = -1500, float zoomSpeed = 200,
                                 float translateSpeed = 1500);
    ~CSceneNodeAnimatorCameraMaya() override;

    float getMoveSpeed() const override { return m_translateSpeed; }
    void setMoveSpeed(float speed) override { m_translateSpeed = speed; }
    float getRotateSpeed() const override { return m_rotateSpeed; }
    void setRotateSpeed(float speed) override { m_rotateSpeed = speed; }
    float getZoomSpeed() const override { return m_zoomSpeed; }
    void setZoomSpeed(float speed) override { m_zoomSpeed = speed; }

    bool isMouseKeyDown(std::uint32_t button) const { return button < m_buttons.size() && m_buttons[button]; }
    void allKeysUp() { m_buttons.fill(false); }
    /// Takes the committed angles and zoom from the camera position and target last seen.
    void updateAnimationState();

    void animateNode(ISceneNode* node, std::uint32_t timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override;
    bool isEventReceiverEnabled() const override { return true; }
    bool onEvent(const SEvent& event) override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return E_SCENE_NODE_ANIMATOR_TYPE::CameraMaya; }

    float getCurrentZoom() const { return m_currentZoom; }

private:
    struct SWorking {
        float rotationX;
        float rotationY;
        float zoom;
    };

    void zoom(SWorking& working);
    void pan(core::vector3df& translate, const ICameraSceneNode& camera);
    void orbit(SWorking& working);

    std::array<bool, 3> m_buttons{};
    gui::ICursorControl* m_cursorControl;
    core::vector3df m_position;
    bool m_zooming = false;
    bool m_rotating = false;
    bool m_translating = false;
    float m_zoomSpeed;
    float m_rotateSpeed;
    float m_translateSpeed;
    core::vector2df m_rotateStart;
    core::vector2df m_zoomStart;
    core::vector2df m_translateStart;
    float m_currentZoom = 70;
    float m_rotationX = 0;
    float m_rotationY = 0;
    core::vector3df m_target;
    core::vector3df m_oldTarget;
    const ISceneNode* m_oldCamera = nullptr;
    core::vector2df m_pointer{0.5f, 0.5f};
};

}  // namespace kelvor::scene
