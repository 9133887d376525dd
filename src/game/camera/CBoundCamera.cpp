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

/// A view facing the same way across the ground as `look`, turned as far as it takes to hold `target` within its sides,
/// and, with `tilt`, tilted down to look at it from `eye`, but never straight down, where the view would have no way
/// across the ground to face; without, it keeps the slope of `look`.
CCustomCamera::vector3df lookingDownAt(const CCustomCamera::vector3df& look, const CCustomCamera::vector3df& eye,
                                       const CCustomCamera::vector3df& target, bool tilt) {
    constexpr float kSteepest = 1.3962634f;  // 80 degrees below the level
    CCustomCamera::vector3df across{look.x, look.y, 0};
    if (across.getLength() == 0) across = {target.x - eye.x, target.y - eye.y, 0};
    if (across.getLength() == 0) return look;
    across.normalize();
    // Turned towards him as far as it takes to hold him within the view's sides, unless the eye stands all but over
    // him, where the way towards him would swing with each step.
    constexpr float kWidestSide = 0.4363323f;  // 25 degrees, within the narrowest screen's half view
    constexpr float kOverHim = 60;
    CCustomCamera::vector3df towards{target.x - eye.x, target.y - eye.y, 0};
    constexpr float kFullTurnFrom = 180;
    if (const float away = towards.getLength(); away > kOverHim) {
        towards /= away;
        const float off = std::atan2(across.x * towards.y - across.y * towards.x, across.dotProduct(towards));
        if (std::fabs(off) > kWidestSide) {
            // The turn grows with the eye's distance from over him, so that it never jumps.
            const float share = std::min((away - kOverHim) / (kFullTurnFrom - kOverHim), 1.0f);
            const float turn = (off - std::copysign(kWidestSide, off)) * share;
            const float c = std::cos(turn), s = std::sin(turn);
            across = {across.x * c - across.y * s, across.x * s + across.y * c, 0};
        }
    }
    if (!tilt) {
        const float level = std::hypot(look.x, look.y);
        return across * level + CCustomCamera::vector3df(0, 0, look.z);
    }
    const CCustomCamera::vector3df toTarget = target - eye;
    const float ahead = std::max(toTarget.x * across.x + toTarget.y * across.y, 0.0f);
    const float down = std::min(std::atan2(eye.z - target.z, ahead), kSteepest);
    return across * std::cos(down) - CCustomCamera::vector3df(0, 0, std::sin(down));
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

CCustomCamera::vector3df CBoundCamera::clearSight(CPhysicalWorld* world, vector3df eye) const {
    // What the player must see is the leader himself, not the point beside him that the view follows: a wall
    // between him and the eye brings the eye in front of it.
    const vector3df toEye = eye - m_goalTarget;
    if (const float length = toEye.getLength(); length > 0) {
        const vector3df way = toEye / length;
        if (const Hit sight = castRay(world, m_goalTarget, way, length + kEyeWallGap); sight.hit) {
            const float reach = std::max((sight.point - m_goalTarget).getLength() - kEyeWallGap, 0.0f);
            if (reach < length) eye = m_goalTarget + way * reach;
        }
    }
    // The eye keeps clear of his body: nearer than that, it rises over him, rather than stand in his head.
    const vector3df fromLeader = eye - m_goalTarget;
    const float across = std::hypot(fromLeader.x, fromLeader.y);
    if (across >= BodyClearance) return eye;
    const float rise = std::sqrt(BodyClearance * BodyClearance - across * across);
    if (fromLeader.z >= rise) return eye;
    vector3df over = eye;
    over.z = m_goalTarget.z + rise;
    // Not through a roof over him.
    const vector3df up = over - eye;
    const float climb = up.getLength();
    if (const Hit roof = castRay(world, eye, up / climb, climb + kEyeWallGap); roof.hit)
        over.z = std::max(eye.z, roof.point.z - kEyeWallGap);
    return over;
}

void CBoundCamera::Update(CPhysicalWorld* world) {
    const vector3df side = vector3df(-m_goalDirection.y, m_goalDirection.x, 0).normalize();

    // The followed point, shifted sideways and raised; the shift shrinks as the eye comes near.
    if (m_changed) {
        const float e = (m_target - m_viewEye).getLength();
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
    // Where a wall brings the view nearer the followed point than its shortest distance, it rises and looks down.
    const bool near = m_distance < MinDistance;
    if (near) goal.z += std::sqrt(MinDistance * MinDistance - m_distance * m_distance);
    vector3df eye = goal;
    // The eye eases towards its goal, except in front of a wall that has come between it and the followed point:
    // there it goes at once, as the distance did, since part of the way back lies behind the wall.
    if (!blocked) {
        eye.x = goal.x * 0.8f + m_viewEye.x * 0.2f;
        eye.y = goal.y * 0.8f + m_viewEye.y * 0.2f;
        eye.z = goal.z * 0.5f + m_viewEye.z * 0.5f;
    }
    m_viewEye = eye;
    eye = clearSight(world, eye);
    // The view faces across the ground the way the player turned it, which the stick's pushes are taken along,
    // turned only as far as it takes to hold the leader within its sides; where it has come near him or been moved
    // for him, it tilts to look at him, never turning round as the eye passes over the point it follows.
    const vector3df look = lookingDownAt(-m_direction, eye, m_goalTarget, near || eye != m_viewEye);
    SetDir(look);
    CCustomCamera::SetPos(eye);
    ResetRot();
    m_changed = false;
}
