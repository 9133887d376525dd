#include "game/camera/CBoundCamera.h"

#include "game/physics/CPhysicalWorld.h"

#include <algorithm>
#include <cmath>

namespace {

/// How far past a wall a ray looks, and how far from it the camera stays.
constexpr float kRayReach = 200;
constexpr float kFollowWallGap = 80;
constexpr float kEyeWallGap = 50;
constexpr float kNearestEye = 10;
constexpr float kWallLift = 10;
/// Below this distance between the target and the eye the sideways offset shrinks with its cube.
constexpr float kOffsetFullDistance = 500;

struct Hit {
    bool hit = false;
    CCustomCamera::vector3df point;
    CCustomCamera::vector3df normal;
};

Hit castRay(CPhysicalWorld* world, const CCustomCamera::vector3df& start, const CCustomCamera::vector3df& direction,
            float length) {
    Hit result;
    if (!world) return result;
    result.hit = world->GetRayCollisionResult(start, direction, result.point, length, &result.normal) != 0;
    return result;
}

}  // namespace

void CBoundCamera::SetTargetPos_Immediate(const vector3df& p) {
    m_goalTarget = m_target = p;
    OnChanged();
}

void CBoundCamera::SetViewDirection_Immediate(const vector3df& v) {
    m_goalDirection = m_direction = v;
    OnChanged();
}

void CBoundCamera::SetTargetPos(const vector3df& p) {
    if (!m_changed && p != m_goalTarget) OnChanged();
    m_goalTarget = p;
}

void CBoundCamera::SetViewDirection(const vector3df& v) {
    if (!m_changed && v != m_goalDirection) OnChanged();
    m_goalDirection = v;
}

void CBoundCamera::SetViewDistance(float x) {
    m_goalDistance = m_distance = std::max(x, MinDistance);
    OnChanged();
}

void CBoundCamera::SetViewDistance_Immediate(float x) {
    m_goalDistance = m_distance = x;
    OnChanged();
}

void CBoundCamera::AddViewDistance(float x) {
    m_goalDistance = std::clamp(m_goalDistance + x, MinDistance, MaxDistance);
    OnChanged();
}

void CBoundCamera::AddDirectionValue(float yaw, float pitch) {
    if (pitch != 0) m_goalDirection = RotateAbout(m_goalDirection, pitch, m_right);
    if (yaw != 0) m_goalDirection = RotateAbout(m_goalDirection, yaw, vector3df(0, 0, 1));
    m_goalDirection.normalize();
    OnChanged();
}

void CBoundCamera::Update(CPhysicalWorld* world) {
    const vector3df side = vector3df(-m_goalDirection.y, m_goalDirection.x, 0).normalize();

    // The followed point, shifted sideways and raised; the shift shrinks as the eye comes near.
    if (m_changed) {
        const float e = (m_target - m_position).getLength();
        vector3df offset = m_offset;
        if (e < kOffsetFullDistance) {
            const float r = e / kOffsetFullDistance;
            offset *= r * r * r;
        }
        m_easedOffset = m_easedOffset * 0.8f + offset * 0.2f;
    }
    m_target = m_goalTarget + side * m_easedOffset.x;
    m_target.z += m_easedOffset.z;

    // A wall beside the leader pulls the followed point in.
    const vector3df k = m_target - m_goalTarget;
    const float n = k.getLength();
    const vector3df u = n > 0 ? k / n : k;
    if (const Hit wall = castRay(world, m_goalTarget, u, n + kRayReach); wall.hit && n > 0) {
        const float t = std::min(((wall.point - m_goalTarget).getLength() - kFollowWallGap) / n, 1.0f);
        m_target = m_goalTarget + (m_target - m_goalTarget) * t;
    }

    m_direction = (m_direction * 0.5f + m_goalDirection * 0.5f).normalize();

    if (m_recovering) {
        m_distance = m_distance < m_goalDistance ? m_distance * 0.9f + m_goalDistance * 0.1f
                                                 : m_distance * 0.5f + m_goalDistance * 0.5f;
    }

    // A wall between the followed point and the eye brings the eye in front of it at once.
    const Hit view = castRay(world, m_target, m_direction, m_goalDistance + kRayReach);
    bool blocked = false;
    if (view.hit) {
        if (m_distance == 0) {
            blocked = true;
        } else {
            const float r = (view.point - m_target).getLength() - kEyeWallGap;
            if (m_goalDistance > r) {
                m_distance = std::max(r, kNearestEye);
                m_recovering = false;
                blocked = true;
            }
        }
    }
    if (!blocked && !m_recovering && m_changed && m_distance < m_goalDistance) m_recovering = true;

    const vector3df normal = view.hit ? view.normal : vector3df();
    if (m_wallNormal.dotProduct(normal) > 0) {
        m_wallNormal = (m_wallNormal * 0.8f + normal * 0.2f).normalize();
    } else {
        m_wallNormal = normal;
    }

    vector3df goal = m_target + m_direction * m_distance + m_wallNormal * kWallLift;
    // The view keeps its shortest distance: where a wall brings the eye nearer the followed point than that, the eye
    // rises over the leader and looks down at him, rather than into his head.
    const bool lifted = m_distance < MinDistance;
    if (lifted) goal.z += std::sqrt(MinDistance * MinDistance - m_distance * m_distance);
    vector3df eye = goal;
    // The eye eases towards its goal, except in front of a wall that has come between it and the followed point:
    // there it goes at once, as the distance did, since part of the way back lies behind the wall.
    if (!blocked) {
        eye.x = goal.x * 0.8f + m_position.x * 0.2f;
        eye.y = goal.y * 0.8f + m_position.y * 0.2f;
        eye.z = goal.z * 0.5f + m_position.z * 0.5f;
    }

    SetDir(lifted ? m_target - eye : -m_direction);
    SetPos(eye);
    ResetRot();
    m_changed = false;
}
