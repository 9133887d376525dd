#pragma once

#include "game/camera/CCustomCamera.h"
#include "game/world/IAnimatedObject.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/quaternion.h"

#include <string>

class CBattleManager;

/// The animated camera of a cut scene: a rig from a scene file whose "Root_Camera" node follows an anchor and whose
/// "PlayerCamera_Default" node is the camera.
class CCinematicCameraObject : public IAnimatedObject {
public:
    static constexpr const char* CameraNodeName = "PlayerCamera_Default";
    static constexpr const char* RigNodeName = "Root_Camera";

    /// 0 when the file is already the current one.
    int Create(const char* file, kelvor::scene::CSceneManager* sceneManager, kelvor::video::IVideoDriver* driver,
               kelvor::collada::CColladaFactory* factory);
    void ClearAll();
    void SetCameraAnim(const char* name, float speed, bool loop);
    void Update(int dt);
    void OnLoop() override;
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;
    const kelvor::core::matrix4& GetCurMatrix() const { return m_current; }

    int m_loopCount = 0;
    kelvor::core::vector3df m_anchorPosition;
    kelvor::core::quaternion m_anchorRotation;
    kelvor::scene::ISceneNode* m_anchor = nullptr;
    kelvor::core::matrix4 m_current;
    bool m_loaded = false;
    std::string m_fileName;
    std::string m_previousFileName;
    bool m_battleForward = false;

    /// Hands a camera's event to the battle that cut to this camera, while the battle state runs; the battle sets
    /// both as it cuts to the camera, which it owns. Until then the events reach no battle.
    using BattleEventForward = void (*)(CBattleManager& battle, const kelvor::collada::STriggeredEvent& event);
    BattleEventForward m_forwardToBattle = nullptr;
    CBattleManager* m_forwardedBattle = nullptr;
};

/// The camera that scripts drive: it plays an animated camera, or moves, orbits and tracks a character.
class CCinematicCamera : public CCustomCamera {
public:
    CCinematicCamera() : CCustomCamera(Cinematic) {}

    void SetPos(const vector3df& p) override { m_destination = p; }
    void SetTargetPos(const vector3df& p) override {
        m_lookTarget = p;
        m_targetSet = true;
    }
    /// Places the eye at once, bypassing the eased move.
    void SetPosImmediate(const vector3df& p) { m_position = m_destination = p; }

    bool LoadCameraAnim(const char* file, kelvor::scene::CSceneManager* sceneManager,
                        kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory);
    void DoAnimation(const char* clip, kelvor::scene::ISceneNode* anchor, float speed);
    void StopAnimation();
    void DoRotation(float totalAngle, unsigned durationMs);
    void Update(int dt);

    /// Id 0 follows nobody.
    void SetFollowed(std::uint32_t id) { m_followed = id; }
    /// The eye, from the followed look point.
    void SetFollowOffset(const vector3df& offset) { m_orbitOffset = offset; }
    /// The look point, from the followed character's position.
    void SetFollowTargetOffset(const vector3df& offset) { m_lookOffset = offset; }
    void SetMoveSpeed(float speed) { m_moveSpeed = speed; }
    void SetLookEasing(float easing) { m_lookEasing = easing; }
    void SetCurrentLookPoint(const vector3df& p) { m_lookPoint = p; }
    void SetAnimationOffset(const vector3df& offset) { m_animationOffset = offset; }
    bool IsAnimating() const { return m_animating; }
    bool IsRotating() const { return m_rotationDuration != 0; }
    const vector3df& GetDestination() const { return m_destination; }
    const vector3df& GetLookTarget() const { return m_lookTarget; }
    CCinematicCameraObject& Animation() { return m_animation; }

private:
    vector3df m_destination;
    vector3df m_lookPoint;
    vector3df m_lookTarget;
    float m_moveSpeed = 0.1f;
    float m_lookEasing = 0.1f;
    std::uint32_t m_followed = 0;
    vector3df m_orbitOffset;
    vector3df m_lookOffset;
    bool m_targetSet = false;
    bool m_animating = false;
    unsigned m_rotationDuration = 0;
    unsigned m_rotationElapsed = 0;
    float m_rotationTotal = 0;
    float m_rotationApplied = 0;
    CCinematicCameraObject m_animation;
    vector3df m_animationOffset;
};
