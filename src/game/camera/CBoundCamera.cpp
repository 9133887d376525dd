#include "game/camera/CBoundCamera.h"

#include "game/camera/FollowFraming.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

/// How far past a wall a ray looks, and how far from it the camera stays.
constexpr float kRayReach = 200;
constexpr float kFollowWallGap = 80;
constexpr float kEyeWallGap = LeaderSight::EyeWallGap;
constexpr float kNearestEye = 10;
/// How near a wall behind it the eye may stand where it looks away from the wall, down at the leader.
constexpr float kBackWallGap = 10;
/// Halvings of the way along the line in search of the farthest place from which the eye sees the leader.
constexpr int kSightSteps = 6;
constexpr float kWallLift = 10;
/// Below this distance between the target and the eye the sideways offset shrinks with its cube.
constexpr float kOffsetFullDistance = 500;
constexpr float kRadiansPerDegree = 0.017453292f;
/// The shares of `CBoundCamera::OverHeadShare` across the ground within which the view looks down no more steeply
/// than over his head, and beyond which it may look down at its steepest.
constexpr float kOverHeadFrom = 0.7f;
constexpr float kOverHeadTo = 1.1f;
/// The leader's figure reaches this far beside the followed point; over his head the eye keeps this far over the top
/// of his figure as it is drawn, within that reach and the clearance beside it.
constexpr float kBodyBeside = 80;
constexpr float kOverHeadClearance = 75;
/// Over this much of the way in from `CBoundCamera::LeastAcross`, the eye that a wall close behind him stepped back
/// comes down from the height of its rise to the height that clears his body.
constexpr float kOverHeadBlend = 40;
/// What the view may tilt past `CBoundCamera::OverHeadTilt` before it counts as held at its steepest.
constexpr float kTiltSlack = 0.04f;
/// The steepest that the view looks down over his head where nothing lets it look down less: 59 degrees.
constexpr float kLastOverHeadTilt = 1.0297443f;
/// The eye held over his head comes nearer along the view's line this far at a time, at most so many times, and
/// tries so many heights between the least that clears his body and its own.
constexpr float kLowerStep = 15;
constexpr int kLowerSteps = 4;
constexpr int kLowerHeights = 6;
/// The lower places over his head are looked for in turn: with the view no steeper than `OverHeadTilt`, then no
/// steeper than `kLastOverHeadTilt`, each with his feet inside the edges that frame him and the eye
/// `kOverHeadClearance` over the top of his figure; then, for a corner that leaves the eye hardly more than
/// `CBoundCamera::LeastDrawnAcross` off him, where no view fits him inside those edges, with his feet inside the
/// lens's lower edge and the eye nearer the top of his figure.
constexpr float kCornerClearance = 65;
struct Lowering {
    float steepest;
    float inside;
    float clearance;
};
constexpr Lowering kLowerings[] = {{CBoundCamera::OverHeadTilt, framing::InsideEdges, kOverHeadClearance},
                                   {kLastOverHeadTilt, framing::InsideEdges, kOverHeadClearance},
                                   {kLastOverHeadTilt, 1.0f, kCornerClearance}};

/// The corners of his figure's foot that the view tilts down for stand this far over its lowest; between updates the
/// foot shrinks by at most this much a side.
constexpr float kOverTheSoles = 10;
constexpr float kFootprintShrink = 2;

/// How one update eases a value towards its goal: the share of the old value that it keeps and of the goal that it
/// takes.
struct Easing {
    float kept;
    float taken;
    template <typename T>
    T operator()(const T& old, const T& goal) const {
        return old * kept + goal * taken;
    }
};

/// The eased values: the followed point's offset, the view's direction, its distance going out and coming in, the
/// eye across the ground and in height, and the normal of the wall behind the eye.
constexpr Easing kOffsetEasing{0.8f, 0.2f};
constexpr Easing kDirectionEasing{0.5f, 0.5f};
constexpr Easing kOutwardEasing{0.9f, 0.1f};
constexpr Easing kInwardEasing{0.5f, 0.5f};
constexpr Easing kEyeAcrossEasing{0.2f, 0.8f};
constexpr Easing kEyeHeightEasing{0.5f, 0.5f};
constexpr Easing kNormalEasing{0.8f, 0.2f};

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

CCustomCamera::vector3df CBoundCamera::offTheFaces(const vector3df& eye, const vector3df& front, bool& clear) const {
    // A wall beside the eye, along which its line runs, reaches across the side of the near plane: the eye steps off
    // it, the view still facing the same way.
    constexpr int kSteps = 2;
    constexpr float kClearance = 5;
    vector3df at = eye;
    for (int step = 0; step < kSteps; ++step) {
        vector3df push;
        if (m_sight.lensClear(at, front, m_lens, &push)) break;
        const float length = push.getLength();
        if (length == 0) break;
        at += push * ((length + kClearance) / length);
    }
    clear = m_sight.lensClear(at, front, m_lens) && m_sight.sees(at);
    return clear ? at : eye;
}

float CBoundCamera::clearSight(float distance) const {
    // What the player must see is the leader himself, not the point beside him that the view follows: where a wall
    // stands between him and the eye's place on its line, the eye comes in along that line until it stands clear.
    const auto seen = [&](float along) { return m_sight.sees(m_target + m_direction * along); };
    if (seen(distance)) return distance;
    float clear = kNearestEye, hidden = distance;
    if (!seen(clear)) return clear;
    for (int step = 0; step < kSightSteps; ++step) {
        const float middle = (clear + hidden) / 2;
        (seen(middle) ? clear : hidden) = middle;
    }
    return clear;
}

bool CBoundCamera::framesFrom(const vector3df& eye) const {
    const vector3df middle(m_goalTarget.x, m_goalTarget.y, m_goalTarget.z + (m_above - m_below) / 2);
    return framing::framesFrom(eye, middle, m_lens.halfHeight, SteepestTilt);
}

float CBoundCamera::steepestAt(const vector3df& eye) const {
    // Over his head the steepest view shows the ground under him, his feet at its edge: near him across the ground
    // the view looks down less steeply, and keeps his middle and his head in sight from there. The bound comes down
    // by degrees as the eye comes in, so that the view tilts back smoothly.
    const float across = std::hypot(eye.x - m_goalTarget.x, eye.y - m_goalTarget.y);
    const float over = m_goalDistance * OverHeadShare;
    const float within = over * kOverHeadFrom, beyond = over * kOverHeadTo;
    if (!(across < beyond)) return SteepestTilt;
    const float bound = across <= within
                            ? OverHeadTilt
                            : OverHeadTilt + (SteepestTilt - OverHeadTilt) * (across - within) / (beyond - within);
    // Where that would lose the followed point, his middle, off the view's lower edge, as steeply as keeps it in, up
    // to the steepest.
    if (m_lens.halfHeight <= 0) return bound;
    const float needed = std::atan2(eye.z - m_goalTarget.z, across) - m_lens.halfHeight * framing::InsideEdges;
    return std::clamp(needed, bound, SteepestTilt);
}

CCustomCamera::vector3df CBoundCamera::clearOfBody(const vector3df& eye) const {
    // Where its line brings the eye into the leader's body, or just behind his head, it rises straight up over him
    // until it stands clear, rather than turn or come round.
    const vector3df fromLeader = eye - m_goalTarget;
    const float across = std::hypot(fromLeader.x, fromLeader.y);
    if (across >= BodyClearance) return eye;
    const auto risenAt = [&](const vector3df& at, float reach) {
        vector3df over = at;
        over.z = std::max(at.z, m_goalTarget.z + std::sqrt(BodyClearance * BodyClearance - reach * reach));
        // Not through a roof over it.
        if (const LeaderSight::Hit roof = m_sight.cast(at, vector3df(0, 0, 1), over.z - at.z + kEyeWallGap); roof.hit)
            over.z = std::max(at.z, roof.point.z - kEyeWallGap);
        return over;
    };
    const vector3df over = risenAt(eye, across);
    if (across >= LeastAcross) return over;
    // Right over him the field does not draw him, and the player would see the ground alone: the eye steps back
    // across the ground along its line, over his head, until it stands as far off as he is drawn from. A wall close
    // behind him leaves it less room: it goes as far as it can, up to a hand's breadth from the wall (it looks away
    // from it, down at him), or over the wall where it is low enough that the steepest view still frames him. Where
    // nothing lets it, it stays where it rose.
    vector3df back(m_direction.x, m_direction.y, 0);
    if (back.getLength() == 0) back = vector3df(fromLeader.x, fromLeader.y, 0);
    if (back.getLength() == 0) return over;
    back.normalize();
    constexpr float kLifts[] = {0, 100, 200};
    for (const float lift : kLifts) {
        if (lift > 0 && m_sight.cast(over, vector3df(0, 0, 1), lift + kEyeWallGap).hit) break;
        vector3df from = m_goalTarget;
        from.z = over.z + lift;
        float room = LeastAcross;
        if (const LeaderSight::Hit wall = m_sight.cast(from, back, LeastAcross + kBackWallGap); wall.hit)
            room = std::min(room, (wall.point - from).getLength() - kBackWallGap);
        if (room < LeastDrawnAcross) continue;
        // The wall stands a hand's breadth behind it: the eye keeps that far off it, not the usual gap. Stepped back,
        // it comes down as far as clears his body from there, so that it looks down at him less steeply; where that
        // lower place does not frame him or loses sight of him, it stays as high as it rose.
        const vector3df out = from + back * room;
        if (!framesFrom(out)) break;
        const vector3df lower(out.x, out.y, std::min(out.z, std::max(eye.z, downOverHim(room, across)) + lift));
        for (const vector3df& at : {lower, out}) {
            if (m_sight.sees(at, kBackWallGap) && lensClearOverHim(at)) return at;
        }
        if (m_sight.sees(out, kBackWallGap)) return out;
    }
    return over;
}

bool CBoundCamera::lensClearOverHim(const vector3df& eye) const {
    const vector3df head = m_goalTarget + vector3df(0, 0, m_above);
    const vector3df view = framing::facing(-m_direction, eye, m_goalTarget, true, lowestFeet(eye), head,
                                           m_lens.halfHeight, steepestAt(eye));
    return m_sight.lensClear(eye, view, m_lens);
}

float CBoundCamera::overHisFigure(float across, float clearance) const {
    // What the player sees of him is his figure as it is drawn, his head well under the top of his body in the world:
    // within reach of it across the ground the eye clears the top of his head, and beyond, his figure is no bar.
    return across < kBodyBeside + clearance ? m_above + clearance : 0.0f;
}

float CBoundCamera::downOverHim(float room, float across) const {
    // The least height over the followed point at `room` across the ground that clears his figure. Where the line
    // brought the eye in only a little short of `LeastAcross`, the height blends into the one that the eye rose to
    // there, so that the eye comes down by degrees as the wall draws nearer.
    const float body = overHisFigure(room, kOverHeadClearance);
    const float sphere = std::sqrt(std::max(BodyClearance * BodyClearance - room * room, 0.0f));
    const float blend = std::clamp((LeastAcross - across) / kOverHeadBlend, 0.0f, 1.0f);
    return m_goalTarget.z + sphere + (body - sphere) * blend;
}

CCustomCamera::vector3df CBoundCamera::aimed(const vector3df& risen, vector3df& front) const {
    // The view faces the way the player turned it, whatever the leader does; it tilts down to keep his feet in view,
    // and an eye that has risen over him tilts down to look at him, as far as the bound.
    const vector3df head = m_goalTarget + vector3df(0, 0, m_above);
    const auto aimUpTo = [&](const vector3df& eye, float steepest) {
        return framing::facing(-m_direction, eye, m_goalTarget, eye != m_viewEye, lowestFeet(eye), head,
                               m_lens.halfHeight, steepest);
    };
    const auto aim = [&](const vector3df& eye) { return aimUpTo(eye, SteepestTilt); };
    // Over his head it looks down less steeply, where that keeps the near plane clear; else as steeply as it may.
    front = aimUpTo(risen, steepestAt(risen));
    if (m_sight.lensClear(risen, front, m_lens)) return risen;
    front = aim(risen);
    if (m_sight.lensClear(risen, front, m_lens)) return risen;
    bool clear = false;
    if (risen != m_viewEye) {
        // Risen just over a wall's top, the near plane would cut into it: the eye rises on, under any roof, until the
        // plane clears the top.
        constexpr float kLifts[] = {60, 120, 200};
        for (const float lift : kLifts) {
            if (m_sight.cast(risen, vector3df(0, 0, 1), lift + kEyeWallGap).hit) break;
            const vector3df higher = risen + vector3df(0, 0, lift);
            // No higher than the steepest view still frames him from.
            if (!framesFrom(higher)) break;
            const vector3df view = aim(higher);
            if (m_sight.lensClear(higher, view, m_lens) && m_sight.sees(higher)) {
                front = view;
                return higher;
            }
        }
        // Else it steps off the faces that the plane reaches behind, or comes in along its line.
        if (const vector3df off = offTheFaces(risen, front, clear); clear) return off;
        return inAlongTheLine(risen, front);
    }
    // On its line, just over a wall's top that the line cleared, or beside a wall along which the line runs: the eye
    // steps off the faces, looking the same way; tilted down towards a wall's top, it tilts back towards its line as
    // far as keeps his middle in view.
    if (const vector3df off = offTheFaces(risen, front, clear); clear) return off;
    const vector3df framed = front;
    for (const vector3df& view : framing::towardsTheLine(-m_direction, risen, m_goalTarget, head, m_lens.halfHeight)) {
        front = view;
        if (const vector3df off = offTheFaces(risen, front, clear); clear) return off;
    }
    front = framed;
    return inAlongTheLine(risen, front);
}

CCustomCamera::vector3df CBoundCamera::inAlongTheLine(const vector3df& eye, vector3df& front) const {
    // Where a wall's edge stands right before the lens and a step off its faces loses sight of the leader, the eye
    // comes in along its line towards him, as far as it must for the plane to clear, his figure framed from there.
    constexpr int kSteps = 8;
    const vector3df head = m_goalTarget + vector3df(0, 0, m_above);
    for (int step = kSteps - 1; step >= 0; --step) {
        const float along = std::max(m_distance * static_cast<float>(step) / kSteps, kNearestEye);
        const vector3df onLine = m_target + m_direction * along;
        const vector3df nearer = clearOfBody(onLine);
        if (!m_sight.sees(nearer)) continue;
        for (const float steepest : {steepestAt(nearer), SteepestTilt}) {
            const vector3df view = framing::facing(-m_direction, nearer, m_goalTarget, nearer != onLine,
                                                   lowestFeet(nearer), head, m_lens.halfHeight, steepest);
            if (m_sight.lensClear(nearer, view, m_lens)) {
                front = view;
                return nearer;
            }
        }
    }
    return eye;
}

void CBoundCamera::placeFollowedPoint(const vector3df& side) {
    m_target = m_goalTarget + side * m_easedOffset.x;
    m_target.z += m_easedOffset.z;

    // A wall beside the leader pulls the followed point in; one nearer than the gap pushes it to his other side.
    const vector3df shift = m_target - m_goalTarget;
    const float length = shift.getLength();
    const vector3df way = length > 0 ? shift / length : shift;
    if (const LeaderSight::Hit wall = m_sight.cast(m_goalTarget, way, length + kRayReach); wall.hit && length > 0) {
        const float kept = std::min(((wall.point - m_goalTarget).getLength() - kFollowWallGap) / length, 1.0f);
        m_target = m_goalTarget + (m_target - m_goalTarget) * kept;
    }
}

void CBoundCamera::bringFollowedPointIn(const vector3df& side) {
    // The shift beside him shrinks with the eye's distance as the easing would have it over the next frames: from
    // a point beside him, an eye brought in at once would look past him.
    const vector3df most = shrunkOffset(m_distance);
    const auto within = [](float value, float bound) { return std::clamp(value, -std::fabs(bound), std::fabs(bound)); };
    const vector3df offset{within(m_easedOffset.x, most.x), m_easedOffset.y, within(m_easedOffset.z, most.z)};
    if (offset == m_easedOffset) return;
    m_easedOffset = offset;
    placeFollowedPoint(side);
    // The eye's line now starts from there.
    if (const LeaderSight::Hit view = m_sight.cast(m_target, m_direction, m_distance + kEyeWallGap); view.hit)
        m_distance = std::max((view.point - m_target).getLength() - kEyeWallGap, kNearestEye);
}

void CBoundCamera::easeOffset() {
    // The followed point's shift sideways and its raise shrink as the eye comes near.
    if (!m_changed) return;
    m_easedOffset = kOffsetEasing(m_easedOffset, shrunkOffset((m_target - m_viewEye).getLength()));
}

CCustomCamera::vector3df CBoundCamera::shrunkOffset(float eyeDistance) const {
    if (!(eyeDistance < kOffsetFullDistance)) return m_offset;
    const float share = eyeDistance / kOffsetFullDistance;
    return m_offset * (share * share * share);
}

void CBoundCamera::easeDirectionAndDistance() {
    m_direction = kDirectionEasing(m_direction, m_goalDirection).normalize();
    if (m_recovering) {
        m_distance = (m_distance < m_goalDistance ? kOutwardEasing : kInwardEasing)(m_distance, m_goalDistance);
    }
}

bool CBoundCamera::bringInFrontOfWalls(const vector3df& side, vector3df& wall) {
    // A wall between the followed point and the eye brings the eye in front of it at once.
    const LeaderSight::Hit view = m_sight.cast(m_target, m_direction, m_goalDistance + kRayReach);
    wall = view.hit ? view.normal : vector3df();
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
    // A wall between the leader and the eye, which the view's own ray from beside him missed, brings the eye in
    // along its line in the same way.
    if (const float seen = clearSight(m_distance); seen < m_distance) {
        m_distance = seen;
        m_recovering = false;
        blocked = true;
    }
    if (blocked && m_distance < kOffsetFullDistance) bringFollowedPointIn(side);
    // Once nothing holds it in, the eye eases back out, whether or not anything has changed since: a wall that has
    // gone (a gate opened, a thing moved away) leaves no close-up behind while the leader stands still.
    if (!blocked && !m_recovering && m_distance < m_goalDistance) m_recovering = true;
    return blocked;
}

void CBoundCamera::easeWallNormal(const vector3df& wall) {
    if (m_wallNormal.dotProduct(wall) > 0) {
        m_wallNormal = kNormalEasing(m_wallNormal, wall).normalize();
    } else {
        m_wallNormal = wall;
    }
}

CCustomCamera::vector3df CBoundCamera::easedEye(bool blocked) {
    const vector3df goal = m_target + m_direction * m_distance + m_wallNormal * kWallLift;
    vector3df eye = goal;
    // The eye eases towards its goal, except in front of a wall that has come between it and the leader: there it
    // goes at once, as the distance did, since part of the way back lies behind the wall.
    if (!blocked) {
        eye.x = kEyeAcrossEasing(m_viewEye.x, goal.x);
        eye.y = kEyeAcrossEasing(m_viewEye.y, goal.y);
        eye.z = kEyeHeightEasing(m_viewEye.z, goal.z);
    }
    // Nor does it ease round a corner that stands between the leader and the way it comes, nor stand where the
    // followed point's last move has brought such a corner into its sight: it goes to its line, in as far as it must.
    if (!m_sight.sees(eye)) eye = goal;
    if (!m_sight.sees(eye)) {
        m_distance = clearSight(m_distance);
        m_recovering = false;
        eye = m_target + m_direction * m_distance;
    }
    return eye;
}

CCustomCamera::vector3df CBoundCamera::follow(vector3df& front) {
    const vector3df side = vector3df(-m_goalDirection.y, m_goalDirection.x, 0).normalize();
    easeOffset();
    placeFollowedPoint(side);
    easeDirectionAndDistance();
    vector3df wall;
    const bool blocked = bringInFrontOfWalls(side, wall);
    easeWallNormal(wall);
    m_viewEye = easedEye(blocked);
    // Where the eye would stand in his body it rises over him; the view then frames him from there.
    return aimed(clearOfBody(m_viewEye), front);
}

bool CBoundCamera::rightOver(const vector3df& eye) const {
    return std::hypot(eye.x - m_goalTarget.x, eye.y - m_goalTarget.y) < RightOverLeader;
}

bool CBoundCamera::feetCutInACorner(const vector3df& eye, const vector3df& front) const {
    // Over his head, no lower place framing him, his feet under the lens's lower edge, with something solid across
    // the view's line close behind him: nothing but a turn round him shows them.
    if (!overHisHead(eye) || showsHisFeet(eye, front, 1.0f)) return false;
    vector3df back(m_goalDirection.x, m_goalDirection.y, 0);
    if (back.getLength() == 0) return false;
    back.normalize();
    return m_sight.cast(vector3df(m_goalTarget.x, m_goalTarget.y, eye.z), back, kBodyBeside + kOverHeadClearance).hit;
}

CCustomCamera::vector3df CBoundCamera::turnedToFrameHim(const vector3df& eye, vector3df& front, bool feetToo) {
    // Where the view's line leaves the eye right over him (a wall behind him that leans in over his head, eaves, a
    // cave's sloping wall), the field would show the ground alone: the view turns at once, the least way round him,
    // to where the eye frames him from far enough off that he is drawn. So too where a wall close behind him holds
    // the eye over his head at its steepest and no lower place frames him, and (`feetToo`) where a corner holds it
    // over his head with his feet cut off: there the way found shows them. Where no way does, it stays as it is, and
    // the search waits until he or the view moves.
    vector3df across(m_goalDirection.x, m_goalDirection.y, 0);
    if (across.getLength() == 0) return eye;
    if (m_turnSearched && m_searchedTarget == m_goalTarget && m_searchedDirection == m_goalDirection) return eye;
    constexpr int kTurnSteps = platform::toInt(180 / TurnStepDegrees);
    constexpr int kTrialUpdates = 3;
    for (int step = 0; step <= kTurnSteps; ++step) {
        for (const float way : {1.0f, -1.0f}) {
            if (way < 0 && (step == 0 || step == kTurnSteps)) continue;
            const vector3df direction =
                RotateAbout(m_goalDirection, way * static_cast<float>(step) * TurnStepDegrees * kRadiansPerDegree,
                            vector3df(0, 0, 1))
                    .normalize();
            CBoundCamera trial = *this;
            trial.m_goalDirection = trial.m_direction = direction;
            trial.m_distance = m_goalDistance;
            trial.m_recovering = true;
            trial.m_wallNormal = {};
            trial.SetPos(m_target + direction * m_goalDistance);
            // The view from there, over the few updates in which it settles: each frames him drawn, clear of the
            // walls; the view settles there at once.
            vector3df at, view;
            bool frames = true;
            for (int update = 0; frames && update < kTrialUpdates; ++update) {
                at = trial.placed(view);
                trial.CCustomCamera::SetPos(at);
                frames = std::hypot(at.x - m_goalTarget.x, at.y - m_goalTarget.y) >= LeastDrawnAcross &&
                         !trial.heldOverHim(at, view) && !(feetToo && trial.feetCutInACorner(at, view)) &&
                         trial.m_sight.lensClear(at, view, trial.m_lens) && trial.m_sight.sees(at);
            }
            if (!frames) continue;
            const unsigned turns = m_ownTurns + (step > 0 ? 1 : 0);
            *this = std::move(trial);
            m_ownTurns = turns;
            m_turnSearched = false;
            front = view;
            return at;
        }
    }
    m_turnSearched = true;
    m_searchedTarget = m_goalTarget;
    m_searchedDirection = m_goalDirection;
    return eye;
}

bool CBoundCamera::heldOverHim(const vector3df& eye, const vector3df& front) const {
    const float down = std::atan2(-front.z, std::hypot(front.x, front.y));
    return down > OverHeadTilt + kTiltSlack &&
           std::hypot(eye.x - m_goalTarget.x, eye.y - m_goalTarget.y) < m_goalDistance * OverHeadShare;
}

std::optional<CCustomCamera::vector3df> CBoundCamera::loweredOverHim(const vector3df& eye, vector3df& front,
                                                                     float bound, float inside, float clearance) const {
    // Held over his head at its steepest, the view shows the ground under him, his feet at its edge: the eye comes
    // down, and nearer along the view's line where it must, to the first place from which a view no steeper than
    // `OverHeadTilt` holds his middle and his head, clear of his body, its near plane clear, nothing between. The
    // view faces the same way: the stick still walks him as it did. Where no such place is, it stays.
    vector3df ahead(front.x, front.y, 0);
    if (ahead.getLength() == 0 || m_lens.halfHeight <= 0) return std::nullopt;
    ahead.normalize();
    const vector3df head = m_goalTarget + vector3df(0, 0, m_above);
    for (int step = 0; step <= kLowerSteps; ++step) {
        const vector3df place = eye + ahead * (kLowerStep * static_cast<float>(step));
        const float across = std::hypot(place.x - m_goalTarget.x, place.y - m_goalTarget.y);
        if (across < LeastDrawnAcross) break;
        const float least = m_goalTarget.z + overHisFigure(across, clearance);
        for (int height = 0; height <= kLowerHeights; ++height) {
            const float z = std::min(least + (eye.z - least) * static_cast<float>(height) / kLowerHeights, eye.z);
            // Higher still, the followed point, his middle, falls off the view's lower edge.
            if (std::atan2(z - m_goalTarget.z, across) - m_lens.halfHeight * framing::InsideEdges > bound) break;
            const vector3df at(place.x, place.y, z);
            // Where it stands, the view is held: it comes down or nearer.
            if (at == eye) continue;
            const vector3df view =
                framing::facing(-m_direction, at, m_goalTarget, true, lowestFeet(at), head, m_lens.halfHeight, bound);
            if (!showsHisFeet(at, view, inside) || !showsHisHead(at, view, inside)) continue;
            if (m_sight.sees(at, kBackWallGap) && m_sight.lensClear(at, view, m_lens)) {
                front = view;
                return at;
            }
        }
    }
    return std::nullopt;
}

bool CBoundCamera::inTheLens(const vector3df& eye, const vector3df& front, const vector3df& point, float inside) const {
    // The point lies inside the view's edges, drawn in by the share `inside` of each half of the lens: above and
    // below, and to either side.
    if (m_lens.halfHeight <= 0) return true;
    vector3df ahead = front;
    vector3df right = ahead.normalize().crossProduct(vector3df(0, 0, 1));
    if (right.getLength() == 0) return true;
    right.normalize();
    const vector3df up = right.crossProduct(ahead);
    const vector3df to = point - eye;
    const float depth = to.dotProduct(ahead);
    if (!(depth > 0)) return false;
    const float high = std::tan(m_lens.halfHeight * inside),
                wide = std::tan(m_lens.halfHeight) * m_lens.aspect * inside;
    return std::fabs(to.dotProduct(up)) <= depth * high && std::fabs(to.dotProduct(right)) <= depth * wide;
}

void CBoundCamera::SetTargetFootprint(const Footprint& footprint) {
    // His figure's foot changes with every frame of his stride and his idle: it grows at once, and shrinks by
    // degrees, so that the view does not tip up and down with each step.
    m_footprint.minX = std::min(footprint.minX, m_footprint.minX + kFootprintShrink);
    m_footprint.maxX = std::max(footprint.maxX, m_footprint.maxX - kFootprintShrink);
    m_footprint.minY = std::min(footprint.minY, m_footprint.minY + kFootprintShrink);
    m_footprint.maxY = std::max(footprint.maxY, m_footprint.maxY - kFootprintShrink);
}

CCustomCamera::vector3df CBoundCamera::lowestFeet(const vector3df& eye) const {
    // The view faces its direction's way across the ground: of the foot's corners, the one least far ahead along it
    // lies lowest in the view. They stand just over the soles, where the player sees his boots.
    const vector3df ahead(-m_direction.x, -m_direction.y, 0);
    const float low = std::min(m_goalTarget.z - m_below + kOverTheSoles, m_goalTarget.z);
    vector3df lowest(m_goalTarget.x, m_goalTarget.y, m_goalTarget.z - m_below);
    float nearest = (lowest - eye).dotProduct(ahead);
    for (const float x : {m_footprint.minX, m_footprint.maxX}) {
        for (const float y : {m_footprint.minY, m_footprint.maxY}) {
            const vector3df corner(m_goalTarget.x + x, m_goalTarget.y + y, low);
            if (const float along = (corner - eye).dotProduct(ahead); along < nearest) lowest = corner, nearest = along;
        }
    }
    return lowest;
}

bool CBoundCamera::showsHisFeet(const vector3df& eye, const vector3df& front, float inside) const {
    return inTheLens(eye, front, m_goalTarget - vector3df(0, 0, m_below), inside);
}

bool CBoundCamera::showsHisHead(const vector3df& eye, const vector3df& front, float inside) const {
    return inTheLens(eye, front, m_goalTarget + vector3df(0, 0, m_above), inside);
}

bool CBoundCamera::overHisHead(const vector3df& eye) const {
    // Within the reach of his figure and the clearance over it, however near the camera's distance sets the eye.
    const float within = std::max(m_goalDistance * OverHeadShare, kBodyBeside + kOverHeadClearance);
    return std::hypot(eye.x - m_goalTarget.x, eye.y - m_goalTarget.y) < within && eye.z > m_goalTarget.z + m_above;
}

CCustomCamera::vector3df CBoundCamera::placed(vector3df& front) {
    vector3df eye = follow(front);
    // Over his head, where the view holds his head and cuts off his legs, it comes down as well.
    if (!heldOverHim(eye, front) && !(overHisHead(eye) && !showsHisFeet(eye, front, framing::InsideEdges))) return eye;
    // Where nothing lets it look down as little as over his head, a little more steeply, still short of the steepest.
    for (const auto& [bound, inside, clearance] : kLowerings) {
        vector3df view = front;
        if (const std::optional<vector3df> lower = loweredOverHim(eye, view, bound, inside, clearance)) {
            front = view;
            return *lower;
        }
    }
    return eye;
}

void CBoundCamera::Update(CPhysicalWorld* world) {
    m_sight.look(world, m_goalTarget, m_below, m_above);
    vector3df front;
    vector3df eye = placed(front);
    if (rightOver(eye) || heldOverHim(eye, front))
        eye = turnedToFrameHim(eye, front, false);
    else if (feetCutInACorner(eye, front))
        eye = turnedToFrameHim(eye, front, true);
    SetDir(front);
    CCustomCamera::SetPos(eye);
    ResetRot();
    m_changed = false;
}
