/*
 * Steers a character towards a goal point or direction. Move, push and turn requests record a goal
 * and mode bits; UpdateMovement reads them each step, shapes velocity and facing, and reports what
 * ended. It does not add the velocity to the position, which it sets only on arrival, so the owner
 * has to feed back the movement made in between. SetNpcTalkPos works apart from the steps: it
 * walks a line to talking distance, then searches circles around the talker for ground.
 */
#include "game/world/CMovement.h"

#include "game/physics/CPhysicalWorld.h"

#include <cmath>

namespace {

using vector3df = CMovement::vector3df;

vector3df horizontal(const vector3df& v) {
    return {v.x, v.y, 0};
}

/// Ground for a talker's partner is searched at this height above the talker, and the rays go this far down.
constexpr float kTalkProbeLift = 200;
constexpr float kTalkProbeDepth = 5000;
constexpr float kSteepestGround = 0.3f;
constexpr float kTalkStep = 10;
constexpr float kStandingLift = 120;
constexpr int kTurnsAroundTalker = 11;
constexpr float kTurnCos = 0.8910065f;  // 27 degrees
constexpr float kTurnSin = 0.4539905f;
constexpr float kFirstRing = 200;
constexpr float kRingStep = 20;
/// The most the talk placement walks; a line that never meets the circle stops here.
constexpr int kMostTalkSteps = 10000;

}  // namespace

float horizontalDistance(const vector3df& a, const vector3df& b) {
    return vector3df(a.x - b.x, a.y - b.y, 0).getLength();
}

void CMovement::SetPos(const vector3df& p) {
    m_position = m_goal = p;
    m_mode &= ~(Push | MoveTurning | MoveKeepingDir);
}

void CMovement::SetDir(const vector3df& d) {
    m_facing = m_goalDir = d;
    m_mode &= ~(Push | MoveTurning | Turn);
}

void CMovement::MoveTo(const vector3df& p, bool) {
    m_goal = p;
    m_mode = MoveTurning;
}

void CMovement::MoveToKeepDir(const vector3df& p, bool) {
    m_goal = p;
    m_mode = MoveKeepingDir;
}

void CMovement::DirTo(const vector3df& d) {
    m_goalDir = d;
    m_mode = (m_mode & Stopped) | Turn;
}

// A push lasts one step, because UpdateMovement clears it; a step in Push mode without a new one
// ends the mode and reports PushEnded.
void CMovement::SetPosAdd(const vector3df& v) {
    if (m_state & ScriptedMove) return;
    m_push = v;
    m_mode = Push;
}

void CMovement::SetMoveStop(const vector3df& p) {
    m_goal = p;
    m_mode = Stopped;
    m_state &= ~ScriptedMove;
}

void CMovement::SetSpeed(float speed, float base) {
    m_speed = speed;
    m_baseSpeed = base;
    m_speedRatio = base > 0 ? speed / base : 1.0f;
}

// With unit vectors this turns by a quarter of the angle: from 0 towards 90 degrees, t points to
// 45 and the facing ends at 22.5.
void CMovement::TurnHalfWay(const vector3df& towards) {
    const vector3df t = (towards + m_facing).normalize();
    m_facing = (m_facing * 0.5f + t * 0.5f).normalize();
}

std::uint32_t CMovement::UpdateMovement(std::uint32_t dt, bool battle) {
    const float s = (m_state & ScriptedMove) ? m_requestedSpeed : m_speed;
    const float k = s * static_cast<float>(dt);
    std::uint32_t result = 0;

    const auto moveToGoal = [&](bool turning, std::uint32_t bit) {
        vector3df d = horizontal(m_goal - m_position);
        const float length = d.getLength();
        // k is the reach of one step: at speed 1 and 16 ms, a goal 16 units away or nearer counts
        // as reached and is snapped to, instead of being overshot.
        if (length > k) {
            d /= length;
            m_velocity.x += k * d.x * 0.1f;
            m_velocity.y += k * d.y * 0.1f;
            m_velocity.z = 0;
            if (turning) TurnHalfWay(d);
        } else {
            m_position = m_goal;
            if (battle) {
                m_velocity = {};
                OnBattleArrival(m_goal);
            }
            m_mode = (m_mode & ~bit) | Stopped;
            result |= GoalReached;
        }
    };

    if (m_mode & MoveTurning) {
        moveToGoal(true, MoveTurning);
    } else if (m_mode & MoveKeepingDir) {
        // SetDir leaves the MoveKeepingDir bit set, so the owner faces away from the goal and
        // still moves to it.
        if (battle && IsBackingAfterAttack()) SetDir(horizontal(m_position - m_goal).normalize());
        moveToGoal(false, MoveKeepingDir);
    } else if (m_mode & Push) {
        vector3df v = horizontal(m_push);
        if (v.getLength() > 0) {
            v.normalize();
            TurnHalfWay(v);
            m_velocity.x += k * v.x * 0.1f;
            m_velocity.y += k * v.y * 0.1f;
        } else {
            m_mode = (m_mode & ~Push) | Stopped;
            result |= PushEnded;
        }
        m_push = {};
    } else {
        m_velocity *= 0.5f;
        m_push = {};
    }

    // From rest with k = 16, a straight move gains 1.6 a step and is held at 8 from the fifth step
    // on. A dt of 0 makes the limit 0 and so stops the velocity.
    const float limit = k * 0.5f;
    if (const float length = m_velocity.getLength(); length > limit && length > 0) m_velocity *= limit / length;

    if (m_mode & Turn) {
        vector3df sum = m_facing + m_goalDir;
        // Opposite directions would sum to zero and give no way to turn: facing (1, 0, 0) with
        // goal (-1, 0, 0) now yields about (0.71, 0.71, 0).
        if (m_facing.dotProduct(m_goalDir) < 0.99f) sum += vector3df(0.01f, 0.01f, 0);
        const vector3df t = sum.normalize();
        m_facing = (m_facing * (1 - m_turnRate) + t * m_turnRate).normalize();
        if (m_facing.dotProduct(t) >= 0.99f) {
            m_mode = 0;
            result |= TurnEnded;
        }
    }
    return result;
}

void CMovement::SetNpcTalkPos(float x, float y, float z, float distance, CPhysicalWorld* world) {
    const vector3df talker(x, y, z);
    vector3df b = -horizontal(m_facing);
    if (b.getLength() == 0) return;
    b.normalize();
    vector3df p = m_position + b * kTalkStep;
    // Walk along the facing until the distance to the talker is crossed. A line that passes the talker farther away
    // than the distance never crosses it: it stops where it comes nearest, or after the most steps.
    float previous = (talker - p).getLength();
    // With the talker 95 straight ahead and a distance of 60, this loop stops at 55 and the next
    // backs up to 65, so the place ends no nearer than asked.
    for (int step = 0; step < kMostTalkSteps && previous > distance; ++step) {
        const vector3df next = p - b * kTalkStep;
        const float d = (talker - next).getLength();
        if (d >= previous) break;
        p = next;
        previous = d;
    }
    for (int step = 0; step < kMostTalkSteps && previous < distance; ++step) {
        p += b * kTalkStep;
        previous = (talker - p).getLength();
    }
    SetPos(GetNpcTalkPos(p + vector3df(0, 0, kStandingLift), talker, world));
}

vector3df CMovement::GetNpcTalkPos(const vector3df& start, const vector3df& talker, CPhysicalWorld* world) {
    vector3df c = start;
    float r = kFirstRing;
    while (true) {
        for (int i = 0; i < kTurnsAroundTalker; ++i) {
            const float dx = c.x - talker.x;
            const float dy = c.y - talker.y;
            // Turns 27 degrees about the talker at an unchanged horizontal radius. Eleven turns
            // cover 297 degrees, and the starting point itself is not tried.
            c.x = talker.x + dx * kTurnCos - dy * kTurnSin;
            c.y = talker.y + dx * kTurnSin + dy * kTurnCos;
            c.z = talker.z + kTalkProbeLift;
            if (!world) continue;
            vector3df hit;
            vector3df normal;
            if (world->GetRayCollisionResult(c, vector3df(0, 0, -1), hit, kTalkProbeDepth, &normal) &&
                normal.z >= kSteepestGround) {
                c.z = hit.z;
                return c;
            }
        }
        // Further rings begin on the side of the talker opposite start, with r at 200, 180 and so
        // on down to 40. After that the search gives up and returns a place right beside the
        // talker, which is also the result without a world.
        c = talker + (talker - start).normalize() * r;
        r -= kRingStep;
        if (r <= 0) return talker + vector3df(2, 2, 0);
    }
}
