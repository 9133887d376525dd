#include "game/camera/CBattleCamera.h"

#include "game/data/Angles.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"

#include <cmath>

void CBattleCamera::MoveFrontBack(float d) {
    m_position += m_front * d;
    m_destination = m_position;
}

void CBattleCamera::SetTargetPosImmediatly(const vector3df& p) {
    m_lookTarget = m_lookGoal = p;
    m_front = (p - m_position).normalize();
    ResetRot();
}

void CBattleCamera::SetViewDist(float x) {
    m_viewDistance = x;
    m_position = m_lookTarget - m_front * x;
    ResetRot();
}

void CBattleCamera::SetDestination(const vector3df& p, float x) {
    m_viewDistance = x;
    m_lookGoal = p;
}

void CBattleCamera::Init(const vector3df& lookGoal, const vector3df& eye, const vector3df& direction) {
    SetPos(eye);
    SetDir(direction);
    SetTargetPos(lookGoal);
    ResetRot();
}

namespace {

/// The cameras' one rotation (`RotateAbout`), by an angle in degrees.
CCustomCamera::vector3df Turned(const CCustomCamera::vector3df& v, float degrees,
                                const CCustomCamera::vector3df& axis) {
    return RotateAbout(v, degrees * angles::DegreesToRadians, axis);
}

}  // namespace

void CBattleCamera::AngleUpDown(float degrees) {
    m_lookGoal = m_position + Turned(m_lookGoal - m_position, degrees, m_right);
}

void CBattleCamera::RotateUpDown(float degrees, bool alsoTarget) {
    m_destination = m_pivot + Turned(m_destination - m_pivot, degrees, m_right);
    if (alsoTarget) SetTargetPos(m_pivot + Turned(m_lookGoal - m_pivot, degrees, m_right));
}

void CBattleCamera::RotateLeftRight(float degrees, bool alsoTarget) {
    const vector3df up(0, 0, 1);
    m_destination = m_pivot + Turned(m_destination - m_pivot, degrees, up);
    if (alsoTarget) SetTargetPos(m_pivot + Turned(m_lookGoal - m_pivot, degrees, up));
}

void CBattleCamera::AngleCalculate(float& angle, float dt) {
    constexpr float kSlowest = 15;
    constexpr float kFastest = 30;
    if (angle > 180) angle -= 360;
    const float magnitude = std::fabs(angle);
    const float change = dt / 1000 * m_turnAcceleration;
    if (magnitude > 90) {
        m_turnSpeed = m_turnSpeed >= kFastest ? kFastest : m_turnSpeed + change;
    } else if (magnitude < 30) {
        m_turnSpeed = m_turnSpeed <= kSlowest ? kSlowest : m_turnSpeed - change;
    }
    const float step = dt / 1000 * m_turnSpeed;
    if (step > magnitude) {
        angle = 0;
    } else {
        angle = angle < 0 ? -step : step;
    }
}

void CBattleCamera::SetFov(kelvor::scene::CSceneManager* sceneManager, float fov) {
    if (!sceneManager) return;
    auto* node = dynamic_cast<kelvor::scene::ICameraSceneNode*>(sceneManager->getSceneNodeFromName("camera0"));
    if (node) node->setFOV(fov);
}

void CBattleCamera::Update(float dt) {
    if (m_destination != m_position) m_position += (m_destination - m_position) * m_eyeEasing;
    if (m_lookGoal != m_lookTarget) m_lookTarget += (m_lookGoal - m_lookTarget) * m_lookEasing;
    m_front = (m_lookTarget - m_position).normalize();
    if (m_shaking) {
        m_shakeTime += dt;
        if (m_shakeTime < ShakeMs) {
            // The millisecond count itself is the sine's argument, in radians.
            m_position += m_up * (ShakeAmplitude * std::sin(m_shakeTime));
        } else {
            StopShake();
        }
    }
    ResetRot();
}
