#pragma once

#include "kelvor/core/math/vector2d.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/scene/ISceneNodeAnimator.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kelvor {
namespace gui {
class ICursorControl;
}

/// Which key does what: an action of the camera animator and a key code.
struct SKeyMap {
    std::int32_t Action;
    std::int32_t KeyCode;
};
}  // namespace kelvor

namespace kelvor::scene {

/// Steers a camera node from the pointer and the keys, at speeds in units per millisecond.
class ISceneNodeAnimatorCameraFPS : public ISceneNodeAnimator {
public:
    virtual float getMoveSpeed() const = 0;
    virtual void setMoveSpeed(float speed) = 0;
    virtual float getRotateSpeed() const = 0;
    virtual void setRotateSpeed(float speed) = 0;
    /// Entries whose action is not a movement are skipped.
    virtual void setKeyMap(const SKeyMap* map, std::uint32_t count) = 0;
    virtual void setVerticalMovement(bool allow) = 0;
};

/// The first-person camera. Without a cursor control the pointer comes from move events on a 640 by 480 screen, and a
/// pointer off the centre keeps turning the view, like a stick. The jump key lifts the camera while it is held.
class CSceneNodeAnimatorCameraFPS final : public ISceneNodeAnimatorCameraFPS {
public:
    enum Action : std::int32_t { MoveForward, MoveBackward, StrafeLeft, StrafeRight, Jump, ActionCount };

    /// The move speed is in units per second, the others as the setters take them. Without a key map (null or
    /// empty) the arrow keys move and "J" jumps. The map is copied.
    CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, float rotateSpeed = 100, float moveSpeed = 500,
                                float jumpSpeed = 0, const SKeyMap* keyMap = nullptr, std::uint32_t keyMapSize = 0,
                                bool noVerticalMovement = false);
    ~CSceneNodeAnimatorCameraFPS() override;

    float getMoveSpeed() const override { return m_moveSpeed; }
    void setMoveSpeed(float speed) override { m_moveSpeed = speed; }
    float getRotateSpeed() const override { return m_rotateSpeed; }
    void setRotateSpeed(float speed) override { m_rotateSpeed = speed; }
    void setKeyMap(const SKeyMap* map, std::uint32_t count) override;
    void setVerticalMovement(bool allow) override { m_noVerticalMovement = !allow; }
    void allKeysUp() { m_keysDown.fill(false); }

    void animateNode(ISceneNode* node, std::uint32_t timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override;
    bool isEventReceiverEnabled() const override { return true; }
    bool onEvent(const SEvent& event) override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return E_SCENE_NODE_ANIMATOR_TYPE::CameraFPS; }

    /// The clamp of the vertical angle, in degrees within [0, 360), with a maximum tilt in degrees.
    static float clampPitch(float pitch, float maximum);

private:
    struct SCamKeyMap {
        std::int32_t action;
        std::int32_t keyCode;
    };

    void turn(core::vector3df& rotation);

    gui::ICursorControl* m_cursorControl;
    float m_maxVerticalAngle = 88;
    float m_moveSpeed;
    float m_rotateSpeed;
    float m_jumpSpeed;
    std::uint32_t m_lastAnimationTime = 0;
    std::vector<SCamKeyMap> m_keyMap;
    core::vector2df m_centreCursor;
    core::vector2df m_cursorPosition;
    std::array<bool, 6> m_keysDown{};
    bool m_firstUpdate = true;
    bool m_noVerticalMovement;
    /// The map as the constructor received it, for copies; kept by value, since the caller's array need not last.
    std::vector<SKeyMap> m_givenKeyMap;
};

}  // namespace kelvor::scene
