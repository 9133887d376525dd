#include "game/camera/CBoundCamera.h"

#include "game/camera/DrawnBox.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CMapObject.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace {

/// How far past a wall a ray looks, and how far from it the camera stays.
constexpr float kRayReach = 200;
constexpr float kFollowWallGap = 80;
constexpr float kEyeWallGap = 50;
constexpr float kNearestEye = 10;
/// How near a wall behind it the eye may stand where it looks away from the wall, down at the leader.
constexpr float kBackWallGap = 10;
/// Halvings of the way along the line in search of the farthest place from which the eye sees the leader.
constexpr int kSightSteps = 6;
constexpr float kWallLift = 10;
/// The points of the leader that the eye keeps in sight lie this far inside his figure's ends.
constexpr float kInsideFigure = 2;
/// Below this distance between the target and the eye the sideways offset shrinks with its cube.
constexpr float kOffsetFullDistance = 500;
constexpr float kRadiansPerDegree = 0.017453292f;

/// The shares of the old value and of the goal that one update keeps, for each eased value: the offset, the
/// direction, the distance going out and coming in, the eye across the ground and in height, and a wall's normal.
constexpr float kOffsetKept = 0.8f, kOffsetTaken = 0.2f;
constexpr float kDirectionKept = 0.5f, kDirectionTaken = 0.5f;
constexpr float kOutwardKept = 0.9f, kOutwardTaken = 0.1f;
constexpr float kInwardKept = 0.5f, kInwardTaken = 0.5f;
constexpr float kEyeAcrossTaken = 0.8f, kEyeAcrossKept = 0.2f;
constexpr float kEyeHeightTaken = 0.5f, kEyeHeightKept = 0.5f;
constexpr float kNormalKept = 0.8f, kNormalTaken = 0.2f;

struct Hit {
    bool hit = false;
    CCustomCamera::vector3df point;
    CCustomCamera::vector3df normal;
};

/// Where a ray first meets a box: its distance along the ray and the normal of the face it enters; a ray that starts
/// inside meets it at once, facing back along the ray.
bool rayMeetsBox(const CCustomCamera::vector3df& start, const CCustomCamera::vector3df& direction, float length,
                 const kelvor::core::aabbox3df& box, float& distance, CCustomCamera::vector3df& normal) {
    const float from[] = {start.x, start.y, start.z}, way[] = {direction.x, direction.y, direction.z};
    const float low[] = {box.minEdge.x, box.minEdge.y, box.minEdge.z};
    const float high[] = {box.maxEdge.x, box.maxEdge.y, box.maxEdge.z};
    float enter = 0, leave = length;
    int face = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (way[axis] == 0) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) return false;
            continue;
        }
        float a = (low[axis] - from[axis]) / way[axis], b = (high[axis] - from[axis]) / way[axis];
        if (a > b) std::swap(a, b);
        if (a > enter) enter = a, face = axis;
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    distance = enter;
    normal = -direction;
    if (face >= 0) {
        normal = {};
        const float outward = way[face] > 0 ? -1.0f : 1.0f;
        (face == 0 ? normal.x : face == 1 ? normal.y : normal.z) = outward;
    }
    return true;
}

/// The level's walls, and the solid things that stand in it as they are drawn (`things`): the player sees those as
/// much as a wall.
Hit castRay(CPhysicalWorld* world, std::span<const kelvor::core::aabbox3df> things,
            const CCustomCamera::vector3df& start, const CCustomCamera::vector3df& direction, float length) {
    Hit result;
    if (!world) return result;
    result.hit = world->GetRayCollisionResult(start, direction, result.point, length, &result.normal) != 0;
    float nearest = result.hit ? (result.point - start).getLength() : length;
    for (const kelvor::core::aabbox3df& thing : things) {
        float distance = 0;
        CCustomCamera::vector3df normal;
        if (!rayMeetsBox(start, direction, nearest, thing, distance, normal)) continue;
        nearest = distance;
        result = {true, start + direction * distance, normal};
    }
    return result;
}

/// How far inside the view's top and bottom edges the points of the leader that it frames stay, as a share of half
/// its height.
constexpr float kInsideEdges = 0.85f;

/// The views from an eye that face across the ground the way a line does, each tilted by an angle below the level.
class TiltedViews {
public:
    TiltedViews(const CCustomCamera::vector3df& line, const CCustomCamera::vector3df& eye)
        : m_eye(eye),
          m_across(line.x, line.y, 0),
          m_level(m_across.getLength()),
          m_lineDown(std::atan2(-line.z, m_level)) {
        if (m_level != 0) m_across /= m_level;
    }
    /// The line runs across the ground at all: one straight up or down faces no way across it.
    bool facesAWay() const { return m_level != 0; }
    /// How far the line itself tilts below the level.
    float lineDown() const { return m_lineDown; }
    /// How far below the level the view tilts to look at `point`; straight down where the point lies behind the eye.
    float downTo(const CCustomCamera::vector3df& point) const {
        const CCustomCamera::vector3df to = point - m_eye;
        return std::atan2(-to.z, std::max(to.x * m_across.x + to.y * m_across.y, 0.0f));
    }
    CCustomCamera::vector3df view(float down) const {
        return m_across * std::cos(down) - CCustomCamera::vector3df(0, 0, std::sin(down));
    }

private:
    CCustomCamera::vector3df m_eye;
    CCustomCamera::vector3df m_across;
    float m_level;
    float m_lineDown;
};

/// The view along `line` (from the eye towards the followed point), tilted where it must be: down to look at
/// `target` from an eye that has risen over its line, and so that `feet` and `head` stand inside the edges of a view
/// `halfHeight` high (his head and `target` where it is not high enough for both, `target` before his head), never
/// more steeply than `steepest` below the level. It faces across the ground the way the line does, whatever the
/// eye's place: only the player turns it round.
CCustomCamera::vector3df facing(const CCustomCamera::vector3df& line, const CCustomCamera::vector3df& eye,
                                const CCustomCamera::vector3df& target, bool risen,
                                const CCustomCamera::vector3df& feet, const CCustomCamera::vector3df& head,
                                float halfHeight, float steepest) {
    const TiltedViews views(line, eye);
    if (!views.facesAWay()) return line;
    float down = views.lineDown();
    if (risen) down = std::max(down, views.downTo(target));
    if (halfHeight > 0) {
        // Feet to head where the view is high enough for both. Else, right beside him, his head just inside the top
        // edge and as much of him under it as the view holds, down to the followed point on him at least; where not
        // even those two fit, that point, his middle, just inside the bottom edge, with as much of him over it as the
        // view holds.
        const float reach = halfHeight * kInsideEdges;
        const float least = views.downTo(feet) - reach, most = views.downTo(head) + reach;
        const float middle = views.downTo(target) - reach;
        if (least <= most)
            down = std::clamp(std::max(down, least), least, most);
        else
            down = std::max(most, middle);
    }
    return views.view(std::min(down, steepest));
}

/// The views from `eye` that tilt from the framed one back towards `line` (a view tilted down towards a wall's top
/// may reach across it) no further than keeps `target`, the followed point in his middle, in view: first the one
/// that keeps his head as well, where both fit, then the one that keeps his middle alone. With no lens known, the
/// line itself.
std::vector<CCustomCamera::vector3df> towardsTheLine(const CCustomCamera::vector3df& line,
                                                     const CCustomCamera::vector3df& eye,
                                                     const CCustomCamera::vector3df& target,
                                                     const CCustomCamera::vector3df& head, float halfHeight) {
    const TiltedViews views(line, eye);
    if (!views.facesAWay() || halfHeight <= 0) return {line};
    const float reach = halfHeight * kInsideEdges;
    const float middle = views.downTo(target), top = views.downTo(head);
    std::vector<CCustomCamera::vector3df> tilted;
    // The head lies above the middle, so a view that keeps both lies between these two.
    if (const float least = middle - reach, most = top + reach; least <= most)
        tilted.push_back(views.view(std::clamp(views.lineDown(), least, most)));
    tilted.push_back(views.view(std::clamp(views.lineDown(), middle - reach, middle + reach)));
    return tilted;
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

void CBoundCamera::findFeet(CPhysicalWorld* world) {
    // Where his figure sinks a little into the ground under him, the player sees it from where it leaves the ground:
    // no eye sees what lies under the floor, and looking for it would bring the eye in to stand over him.
    m_feetDepth = std::max(m_below - kInsideFigure, 0.0f);
    const Hit ground = castRay(world, {}, m_goalTarget, vector3df(0, 0, -1), m_below + kInsideFigure);
    if (ground.hit)
        m_feetDepth = std::min(m_feetDepth, std::max(m_goalTarget.z - ground.point.z - kInsideFigure, 0.0f));
}

float CBoundCamera::headHeight() const {
    return std::max(m_above - kInsideFigure, 0.0f);
}

bool CBoundCamera::seesLeader(CPhysicalWorld* world, const vector3df& eye) const {
    return seesLeader(world, eye, kEyeWallGap);
}

bool CBoundCamera::seesLeader(CPhysicalWorld* world, const vector3df& eye, float gap) const {
    // Feet to head: a low wall that hides his legs hides him as much as one over his head. The points lie just
    // inside his figure's ends, so that a wall's edge that grazes the line from the eye hides nothing of him. A thing
    // lower than his head (a lever, a chest by his feet) hides at most what stands under his head, and he is seen over
    // it: only the things that rise to his head count for the rest of him.
    const std::span<const kelvor::core::aabbox3df> all = m_solidThings;
    const std::span<const kelvor::core::aabbox3df> tall = all.first(m_thingsToHisHead);
    // The feet first: a low wall hides them before anything else of him.
    const struct {
        float height;
        std::span<const kelvor::core::aabbox3df> things;
    } points[] = {{-m_feetDepth, tall}, {headHeight(), all}, {0, tall}};
    for (const auto& point : points) {
        const vector3df at = m_goalTarget + vector3df(0, 0, point.height);
        const vector3df toEye = eye - at;
        const float length = toEye.getLength();
        if (length == 0) continue;
        // Both ways: a wall meets a ray on its front face only, and may face either of them.
        const vector3df way = toEye / length;
        if (castRay(world, point.things, at, way, length + gap).hit ||
            castRay(world, point.things, eye, -way, length).hit)
            return false;
    }
    return true;
}

bool CBoundCamera::lensClear(CPhysicalWorld* world, const vector3df& eye, const vector3df& front,
                             vector3df* push) const {
    if (m_near <= 0) return true;
    vector3df right = front.crossProduct(vector3df(0, 0, 1));
    if (right.getLength() == 0) return true;
    right.normalize();
    const vector3df up = right.crossProduct(front);
    // A little wider than the plane itself, so that the next frame's small move does not bring a face across it.
    constexpr float kMargin = 1.5f;
    const float high = m_near * std::tan(m_halfHeight) * kMargin, wide = high * m_aspect;
    const vector3df middle = eye + front * (m_near * kMargin);
    bool clear = true;
    for (const vector3df& corner : {middle, middle + right * wide + up * high, middle + right * wide - up * high,
                                    middle - right * wide + up * high, middle - right * wide - up * high}) {
        vector3df way = corner - eye;
        const float length = way.getLength();
        way /= length;
        // One way: from an eye outside every solid, a face across the plane faces the eye; an eye inside one is
        // seen to be by the sight of the leader, whose rays from him meet the solid's outer face.
        const Hit hit = castRay(world, m_solidThings, eye, way, length);
        if (!hit.hit) continue;
        clear = false;
        if (!push) return false;
        // How far the corner lies behind the face, along its normal.
        const float behind = (length - (hit.point - eye).getLength()) * std::fabs(way.dotProduct(hit.normal));
        const vector3df out = hit.normal * behind;
        if (out.getLengthSQ() > push->getLengthSQ()) *push = out;
    }
    return clear;
}

CCustomCamera::vector3df CBoundCamera::offTheFaces(CPhysicalWorld* world, const vector3df& eye, const vector3df& front,
                                                   bool& clear) const {
    // A wall beside the eye, along which its line runs, reaches across the side of the near plane: the eye steps off
    // it, the view still facing the same way.
    constexpr int kSteps = 2;
    constexpr float kClearance = 5;
    vector3df at = eye;
    for (int step = 0; step < kSteps; ++step) {
        vector3df push;
        if (lensClear(world, at, front, &push)) break;
        const float length = push.getLength();
        if (length == 0) break;
        at += push * ((length + kClearance) / length);
    }
    clear = lensClear(world, at, front) && seesLeader(world, at);
    return clear ? at : eye;
}

float CBoundCamera::clearSight(CPhysicalWorld* world, float distance) const {
    // What the player must see is the leader himself, not the point beside him that the view follows: where a wall
    // stands between him and the eye's place on its line, the eye comes in along that line until it stands clear.
    const auto seen = [&](float along) { return seesLeader(world, m_target + m_direction * along); };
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
    if (m_halfHeight <= 0) return true;
    const float middle = m_goalTarget.z + (m_above - m_below) / 2;
    const float across = std::hypot(eye.x - m_goalTarget.x, eye.y - m_goalTarget.y);
    return std::atan2(eye.z - middle, across) <= SteepestTilt + m_halfHeight * kInsideEdges;
}

CCustomCamera::vector3df CBoundCamera::clearOfBody(CPhysicalWorld* world, const vector3df& eye) const {
    // Where its line brings the eye into the leader's body, or just behind his head, it rises straight up over him
    // until it stands clear, rather than turn or come round.
    const vector3df fromLeader = eye - m_goalTarget;
    const float across = std::hypot(fromLeader.x, fromLeader.y);
    if (across >= BodyClearance) return eye;
    const auto risenAt = [&](const vector3df& at, float reach) {
        vector3df over = at;
        over.z = std::max(at.z, m_goalTarget.z + std::sqrt(BodyClearance * BodyClearance - reach * reach));
        // Not through a roof over it.
        if (const Hit roof = castRay(world, m_solidThings, at, vector3df(0, 0, 1), over.z - at.z + kEyeWallGap);
            roof.hit)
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
        if (lift > 0 && castRay(world, m_solidThings, over, vector3df(0, 0, 1), lift + kEyeWallGap).hit) break;
        vector3df from = m_goalTarget;
        from.z = over.z + lift;
        float room = LeastAcross;
        if (const Hit wall = castRay(world, m_solidThings, from, back, LeastAcross + kBackWallGap); wall.hit)
            room = std::min(room, (wall.point - from).getLength() - kBackWallGap);
        if (room < LeastDrawnAcross) continue;
        // The wall stands a hand's breadth behind it: the eye keeps that far off it, not the usual gap.
        const vector3df out = from + back * room;
        if (!framesFrom(out)) break;
        if (seesLeader(world, out, kBackWallGap)) return out;
    }
    return over;
}

CCustomCamera::vector3df CBoundCamera::aimed(CPhysicalWorld* world, const vector3df& risen, vector3df& front) const {
    // The view faces the way the player turned it, whatever the leader does; it tilts down to keep his feet in view,
    // and an eye that has risen over him tilts down to look at him, as far as the bound.
    const vector3df feet = m_goalTarget - vector3df(0, 0, m_below), head = m_goalTarget + vector3df(0, 0, m_above);
    const auto aim = [&](const vector3df& eye) {
        return facing(-m_direction, eye, m_goalTarget, eye != m_viewEye, feet, head, m_halfHeight, SteepestTilt);
    };
    front = aim(risen);
    if (lensClear(world, risen, front)) return risen;
    bool clear = false;
    if (risen != m_viewEye) {
        // Risen just over a wall's top, the near plane would cut into it: the eye rises on, under any roof, until the
        // plane clears the top.
        constexpr float kLifts[] = {60, 120, 200};
        for (const float lift : kLifts) {
            if (castRay(world, m_solidThings, risen, vector3df(0, 0, 1), lift + kEyeWallGap).hit) break;
            const vector3df higher = risen + vector3df(0, 0, lift);
            // No higher than the steepest view still frames him from.
            if (!framesFrom(higher)) break;
            const vector3df view = aim(higher);
            if (lensClear(world, higher, view) && seesLeader(world, higher)) {
                front = view;
                return higher;
            }
        }
        // Else it steps off the faces that the plane reaches behind, or comes in along its line.
        if (const vector3df off = offTheFaces(world, risen, front, clear); clear) return off;
        return inAlongTheLine(world, risen, front);
    }
    // On its line, just over a wall's top that the line cleared, or beside a wall along which the line runs: the eye
    // steps off the faces, looking the same way; tilted down towards a wall's top, it tilts back towards its line as
    // far as keeps his middle in view.
    if (const vector3df off = offTheFaces(world, risen, front, clear); clear) return off;
    const vector3df framed = front;
    for (const vector3df& view : towardsTheLine(-m_direction, risen, m_goalTarget, head, m_halfHeight)) {
        front = view;
        if (const vector3df off = offTheFaces(world, risen, front, clear); clear) return off;
    }
    front = framed;
    return inAlongTheLine(world, risen, front);
}

CCustomCamera::vector3df CBoundCamera::inAlongTheLine(CPhysicalWorld* world, const vector3df& eye,
                                                      vector3df& front) const {
    // Where a wall's edge stands right before the lens and a step off its faces loses sight of the leader, the eye
    // comes in along its line towards him, as far as it must for the plane to clear, his figure framed from there.
    constexpr int kSteps = 8;
    const vector3df feet = m_goalTarget - vector3df(0, 0, m_below), head = m_goalTarget + vector3df(0, 0, m_above);
    for (int step = kSteps - 1; step >= 0; --step) {
        const float along = std::max(m_distance * static_cast<float>(step) / kSteps, kNearestEye);
        const vector3df onLine = m_target + m_direction * along;
        const vector3df nearer = clearOfBody(world, onLine);
        const vector3df view =
            facing(-m_direction, nearer, m_goalTarget, nearer != onLine, feet, head, m_halfHeight, SteepestTilt);
        if (lensClear(world, nearer, view) && seesLeader(world, nearer)) {
            front = view;
            return nearer;
        }
    }
    return eye;
}

void CBoundCamera::placeFollowedPoint(CPhysicalWorld* world, const vector3df& side) {
    m_target = m_goalTarget + side * m_easedOffset.x;
    m_target.z += m_easedOffset.z;

    // A wall beside the leader pulls the followed point in; one nearer than the gap pushes it to his other side.
    const vector3df shift = m_target - m_goalTarget;
    const float length = shift.getLength();
    const vector3df way = length > 0 ? shift / length : shift;
    if (const Hit wall = castRay(world, m_solidThings, m_goalTarget, way, length + kRayReach); wall.hit && length > 0) {
        const float kept = std::min(((wall.point - m_goalTarget).getLength() - kFollowWallGap) / length, 1.0f);
        m_target = m_goalTarget + (m_target - m_goalTarget) * kept;
    }
}

void CBoundCamera::bringFollowedPointIn(CPhysicalWorld* world, const vector3df& side) {
    // The shift beside him shrinks with the eye's distance as the easing would have it over the next frames: from
    // a point beside him, an eye brought in at once would look past him.
    const vector3df most = shrunkOffset(m_distance);
    const auto within = [](float value, float bound) { return std::clamp(value, -std::fabs(bound), std::fabs(bound)); };
    const vector3df offset{within(m_easedOffset.x, most.x), m_easedOffset.y, within(m_easedOffset.z, most.z)};
    if (offset == m_easedOffset) return;
    m_easedOffset = offset;
    placeFollowedPoint(world, side);
    // The eye's line now starts from there.
    if (const Hit view = castRay(world, m_solidThings, m_target, m_direction, m_distance + kEyeWallGap); view.hit)
        m_distance = std::max((view.point - m_target).getLength() - kEyeWallGap, kNearestEye);
}

void CBoundCamera::gatherSolidThings(CPhysicalWorld* world) {
    // People walk, and one may pass between the camera and the leader; the things that stand still are walls to it.
    m_solidThings.clear();
    m_lowThings.clear();
    m_thingsToHisHead = 0;
    if (!world) return;
    // Those that rise to the top of his figure first, each kind in the order that they were made.
    const float head = m_goalTarget.z + m_above;
    for (const auto& body : world->GetBodies()) {
        auto* thing = dynamic_cast<CMapObject*>(body.get());
        if (!thing || thing->IsCharacter() || !thing->HasFlags(CPhysicsObject::Solid)) continue;
        const kelvor::scene::ISceneNode* mesh = thing->GetMeshNode();
        kelvor::core::aabbox3df drawn;
        if (mesh && DrawnBox(*mesh, drawn)) (drawn.maxEdge.z >= head ? m_solidThings : m_lowThings).push_back(drawn);
    }
    m_thingsToHisHead = m_solidThings.size();
    m_solidThings.insert(m_solidThings.end(), m_lowThings.begin(), m_lowThings.end());
}

void CBoundCamera::easeOffset() {
    // The followed point's shift sideways and its raise shrink as the eye comes near.
    if (!m_changed) return;
    m_easedOffset = m_easedOffset * kOffsetKept + shrunkOffset((m_target - m_viewEye).getLength()) * kOffsetTaken;
}

CCustomCamera::vector3df CBoundCamera::shrunkOffset(float eyeDistance) const {
    if (!(eyeDistance < kOffsetFullDistance)) return m_offset;
    const float share = eyeDistance / kOffsetFullDistance;
    return m_offset * (share * share * share);
}

void CBoundCamera::easeDirectionAndDistance() {
    m_direction = (m_direction * kDirectionKept + m_goalDirection * kDirectionTaken).normalize();
    if (m_recovering) {
        m_distance = m_distance < m_goalDistance ? m_distance * kOutwardKept + m_goalDistance * kOutwardTaken
                                                 : m_distance * kInwardKept + m_goalDistance * kInwardTaken;
    }
}

bool CBoundCamera::bringInFrontOfWalls(CPhysicalWorld* world, const vector3df& side, vector3df& wall) {
    // A wall between the followed point and the eye brings the eye in front of it at once.
    const Hit view = castRay(world, m_solidThings, m_target, m_direction, m_goalDistance + kRayReach);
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
    if (const float seen = clearSight(world, m_distance); seen < m_distance) {
        m_distance = seen;
        m_recovering = false;
        blocked = true;
    }
    if (blocked && m_distance < kOffsetFullDistance) bringFollowedPointIn(world, side);
    // Once nothing holds it in, the eye eases back out, whether or not anything has changed since: a wall that has
    // gone (a gate opened, a thing moved away) leaves no close-up behind while the leader stands still.
    if (!blocked && !m_recovering && m_distance < m_goalDistance) m_recovering = true;
    return blocked;
}

void CBoundCamera::easeWallNormal(const vector3df& wall) {
    if (m_wallNormal.dotProduct(wall) > 0) {
        m_wallNormal = (m_wallNormal * kNormalKept + wall * kNormalTaken).normalize();
    } else {
        m_wallNormal = wall;
    }
}

CCustomCamera::vector3df CBoundCamera::easedEye(CPhysicalWorld* world, bool blocked) {
    const vector3df goal = m_target + m_direction * m_distance + m_wallNormal * kWallLift;
    vector3df eye = goal;
    // The eye eases towards its goal, except in front of a wall that has come between it and the leader: there it
    // goes at once, as the distance did, since part of the way back lies behind the wall.
    if (!blocked) {
        eye.x = goal.x * kEyeAcrossTaken + m_viewEye.x * kEyeAcrossKept;
        eye.y = goal.y * kEyeAcrossTaken + m_viewEye.y * kEyeAcrossKept;
        eye.z = goal.z * kEyeHeightTaken + m_viewEye.z * kEyeHeightKept;
    }
    // Nor does it ease round a corner that stands between the leader and the way it comes, nor stand where the
    // followed point's last move has brought such a corner into its sight: it goes to its line, in as far as it must.
    if (!seesLeader(world, eye)) eye = goal;
    if (!seesLeader(world, eye)) {
        m_distance = clearSight(world, m_distance);
        m_recovering = false;
        eye = m_target + m_direction * m_distance;
    }
    return eye;
}

CCustomCamera::vector3df CBoundCamera::follow(CPhysicalWorld* world, vector3df& front) {
    const vector3df side = vector3df(-m_goalDirection.y, m_goalDirection.x, 0).normalize();
    easeOffset();
    placeFollowedPoint(world, side);
    easeDirectionAndDistance();
    vector3df wall;
    const bool blocked = bringInFrontOfWalls(world, side, wall);
    easeWallNormal(wall);
    m_viewEye = easedEye(world, blocked);
    // Where the eye would stand in his body it rises over him; the view then frames him from there.
    return aimed(world, clearOfBody(world, m_viewEye), front);
}

bool CBoundCamera::rightOver(const vector3df& eye) const {
    return std::hypot(eye.x - m_goalTarget.x, eye.y - m_goalTarget.y) < RightOverLeader;
}

CCustomCamera::vector3df CBoundCamera::turnedToFrameHim(CPhysicalWorld* world, const vector3df& eye, vector3df& front) {
    // Where the view's line leaves the eye right over him (a wall behind him that leans in over his head, eaves, a
    // cave's sloping wall), the field would show the ground alone: the view turns at once, the least way round him,
    // to where the eye frames him from far enough off that he is drawn. Where no way does, it stays as it is, and
    // the search waits until he or the view moves.
    vector3df across(m_goalDirection.x, m_goalDirection.y, 0);
    if (across.getLength() == 0) return eye;
    if (m_turnSearched && m_searchedTarget == m_goalTarget && m_searchedDirection == m_goalDirection) return eye;
    constexpr int kTurnSteps = static_cast<int>(180 / TurnStepDegrees);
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
                at = trial.follow(world, view);
                trial.CCustomCamera::SetPos(at);
                frames = std::hypot(at.x - m_goalTarget.x, at.y - m_goalTarget.y) >= LeastDrawnAcross &&
                         trial.lensClear(world, at, view) && trial.seesLeader(world, at);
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

void CBoundCamera::Update(CPhysicalWorld* world) {
    gatherSolidThings(world);
    findFeet(world);
    vector3df front;
    vector3df eye = follow(world, front);
    if (rightOver(eye)) eye = turnedToFrameHim(world, eye, front);
    SetDir(front);
    CCustomCamera::SetPos(eye);
    ResetRot();
    m_changed = false;
}
