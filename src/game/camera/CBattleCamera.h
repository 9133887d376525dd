#pragma once

#include "game/camera/CCustomCamera.h"
#include "kelvor/core/math/aabbox3d.h"

#include <vector>

namespace kelvor::scene {
class CSceneManager;
}

/// The battle's camera: an eased eye and look target, rotations about a pivot that the battle sets, and a shake.
class CBattleCamera : public CCustomCamera {
public:
    static constexpr float ShakeMs = 350;
    static constexpr float ShakeAmplitude = 15;

    CBattleCamera() : CCustomCamera(BattleKind) {}

    void SetTargetPos(const vector3df& p) override { m_lookGoal = p; }
    /// Not eased back: the destination follows.
    void MoveFrontBack(float d) override;

    void SetTargetPosImmediatly(const vector3df& p);
    void SetViewDist(float x);
    void SetDestination(const vector3df& p, float x);
    void Init(const vector3df& lookGoal, const vector3df& eye, const vector3df& direction);
    void MoveToFrontDest(float x) { m_destination += m_front * x; }
    void AngleUpDown(float degrees);
    void RotateUpDown(float degrees, bool alsoTarget);
    void RotateLeftRight(float degrees, bool alsoTarget);
    /// A turn step towards an angle in degrees; the angle is brought into (-180, 180] first.
    void AngleCalculate(float& angle, float dt);
    void DoShake() { m_shaking = true; }
    void StopShake() {
        m_shaking = false;
        m_shakeTime = 0;
    }
    void SetFov(kelvor::scene::CSceneManager* sceneManager, float fov);
    /// Eases the eye and the look target, shakes, then keeps the eye clear of the boxes it was given.
    void Update(float dt);

    /// The boxes that the eye keeps out of in each update (the combatants as drawn), and how far outside them.
    void KeepClearOf(std::vector<kelvor::core::aabbox3df> boxes, float clearance) {
        m_keepOut = std::move(boxes);
        m_clearance = clearance;
    }
    /// `eye`, or where it is inside a box widened by `clearance`, the point over it that clears every such box.
    static vector3df ClearOf(const std::vector<kelvor::core::aabbox3df>& boxes, float clearance, vector3df eye);

    void SetPivot(const vector3df& p) { m_pivot = p; }
    void SetDestination(const vector3df& p) { m_destination = p; }
    const vector3df& GetLookTarget() const { return m_lookTarget; }
    const vector3df& GetDestination() const { return m_destination; }
    const vector3df& GetLookGoal() const { return m_lookGoal; }
    float GetTurnSpeed() const { return m_turnSpeed; }
    /// The share of the way to its destination that the eye, or the look target, goes in each update.
    void SetPositionEasing(float share) { m_eyeEasing = share; }
    void SetLookEasing(float share) { m_lookEasing = share; }
    float GetPositionEasing() const { return m_eyeEasing; }
    float GetLookEasing() const { return m_lookEasing; }
    bool IsShaking() const { return m_shaking; }

private:
    vector3df m_lookTarget;
    vector3df m_destination;
    vector3df m_lookGoal;
    vector3df m_pivot;
    float m_viewDistance = 0;
    float m_turnSpeed = 15;
    float m_turnAcceleration = 2;
    float m_shakeTime = 0;
    bool m_shaking = false;
    float m_eyeEasing = 0.04f;
    float m_lookEasing = 0.03f;
    std::vector<kelvor::core::aabbox3df> m_keepOut;
    float m_clearance = 0;
};
