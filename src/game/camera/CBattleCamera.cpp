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
    if (!m_keepOut.empty()) {
        const vector3df clear = ClearOf(m_keepOut, m_clearance, m_position);
        if (clear != m_position) {
            m_position = clear;
            m_front = (m_lookTarget - m_position).normalize();
        }
    }
    ResetRot();
}

namespace {

bool Within(const kelvor::core::aabbox3df& box, float clearance, const CCustomCamera::vector3df& p) {
    return p.x > box.minEdge.x - clearance && p.x < box.maxEdge.x + clearance && p.y > box.minEdge.y - clearance &&
           p.y < box.maxEdge.y + clearance && p.z > box.minEdge.z - clearance && p.z < box.maxEdge.z + clearance;
}

}  // namespace

CCustomCamera::vector3df CBattleCamera::ClearOf(const std::vector<kelvor::core::aabbox3df>& boxes, float clearance,
                                                vector3df eye) {
    // Over the top, never round a side: an eye sent round a side of a combatant that stands between it and its goal
    // would be pulled back into him on every frame and stay behind him, while over him it goes on towards the goal.
    // Each pass leaves the eye above every box that held it, so it rises at most once for each box.
    constexpr float Past = 1;  // lands a unit past the clearance, not on its edge
    for (size_t pass = 0; pass < boxes.size(); ++pass) {
        bool held = false;
        for (const kelvor::core::aabbox3df& box : boxes) {
            if (!Within(box, clearance, eye)) continue;
            eye.z = box.maxEdge.z + clearance + Past;
            held = true;
        }
        if (!held) break;
    }
    return eye;
}
