#include "game/camera/CBattleCamera.h"

#include "game/data/Angles.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"

#include <algorithm>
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
    // A shot's eye is laid out from its combatant alone: where another figure stands beside it, the eye is sent back
    // and up until that figure no longer fills the view, and eases there as to any destination.
    if (!m_keepOut.empty()) m_destination = ClearView(m_keepOut, m_clearance, m_lens, m_destination, m_lookGoal);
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
        const vector3df clear = ClearView(m_keepOut, m_clearance, m_lens, m_position, m_lookTarget);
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

CBattleCamera::Landing CBattleCamera::Land(const kelvor::core::aabbox3df& box, const vector3df& eye,
                                           const vector3df& look, const Lens& lens) {
    const vector3df front = vector3df(look - eye).normalize();
    if (front.getLengthSQ() == 0) return {};
    vector3df right = front.crossProduct(vector3df(0, 0, 1));
    // Straight down, any bearing serves as the screen's right.
    if (right.getLengthSQ() < 1e-8f) right = vector3df(1, 0, 0);
    right.normalize();
    const vector3df up = right.crossProduct(front);
    const float slope = std::tan(lens.fov / 2);
    if (!(slope > 0) || !(lens.aspect > 0)) return {};
    // Points nearer the eye's plane than this land as far out as the near plane would put them.
    constexpr float Near = 1;
    struct Seen {
        float across, upward, depth;
    };
    const auto see = [&](const vector3df& p) {
        const vector3df d = p - eye;
        return Seen{d.dotProduct(right), d.dotProduct(up), d.dotProduct(front)};
    };
    float left = 1, top = 1, rightEdge = 0, bottom = 0;
    bool any = false;
    const auto land = [&](const Seen& s) {
        const float x = 0.5f + 0.5f * s.across / (s.depth * slope * lens.aspect);
        const float y = 0.5f - 0.5f * s.upward / (s.depth * slope);
        left = std::min(left, x), rightEdge = std::max(rightEdge, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        any = true;
    };
    const auto corner = [&box](int i) {
        return vector3df((i & 1) ? box.maxEdge.x : box.minEdge.x, (i & 2) ? box.maxEdge.y : box.minEdge.y,
                         (i & 4) ? box.maxEdge.z : box.minEdge.z);
    };
    // The corners in front of the eye, and where the box's edges cross the near plane: the part of the box that the
    // screen shows.
    for (int i = 0; i < 8; ++i) {
        const Seen a = see(corner(i));
        if (a.depth >= Near) land(a);
        for (int axis = 1; axis < 8; axis <<= 1) {
            if (i & axis) continue;
            const Seen b = see(corner(i | axis));
            if ((a.depth < Near) == (b.depth < Near)) continue;
            const float t = (Near - a.depth) / (b.depth - a.depth);
            land({a.across + (b.across - a.across) * t, a.upward + (b.upward - a.upward) * t, Near});
        }
    }
    if (!any) return {};
    Landing landing{std::clamp(left, 0.0f, 1.0f), std::clamp(top, 0.0f, 1.0f), std::clamp(rightEdge, 0.0f, 1.0f),
                    std::clamp(bottom, 0.0f, 1.0f), 0};
    landing.share = std::max(0.0f, landing.right - landing.left) * std::max(0.0f, landing.bottom - landing.top);
    return landing;
}

bool CBattleCamera::Fills(const kelvor::core::aabbox3df& box, const vector3df& eye, const vector3df& look,
                          const Lens& lens) {
    const Landing landing = Land(box, eye, look, lens);
    return landing.share > FillingShare || (landing.share > 0 && landing.top <= 0 && landing.bottom >= AcrossShare);
}

CCustomCamera::vector3df CBattleCamera::ClearView(const std::vector<kelvor::core::aabbox3df>& boxes, float clearance,
                                                  const Lens& lens, const vector3df& eye, const vector3df& look) {
    const auto clear = [&](const vector3df& p) {
        return std::none_of(boxes.begin(), boxes.end(), [&](const kelvor::core::aabbox3df& box) {
            return Within(box, clearance, p) || Fills(box, p, look, lens);
        });
    };
    if (clear(eye)) return eye;
    // Straight back from what the shot looks at keeps it in the middle of the view; a little up with each step, so
    // that a figure behind the shot's eye is looked over rather than into.
    constexpr float StepBack = 50;
    constexpr float StepUp = 20;
    constexpr int Steps = 40;
    vector3df back = eye - look;
    back.z = 0;
    if (back.getLengthSQ() == 0) back = vector3df(0, 0, 1);
    back.normalize();
    for (int step = 1; step <= Steps; ++step) {
        const auto k = static_cast<float>(step);
        const vector3df candidate = eye + back * (StepBack * k) + vector3df(0, 0, StepUp * k);
        if (clear(candidate)) return candidate;
    }
    return ClearOf(boxes, clearance, eye);
}
