#include "game/camera/LeaderSight.h"

#include "game/camera/DrawnBox.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CMapObject.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace {

using kelvor::core::vector3df;
using Hit = LeaderSight::Hit;

/// Where a ray first meets a box: its distance along the ray and the normal of the face it enters; a ray that starts
/// inside meets it at once, facing back along the ray.
bool rayMeetsBox(const vector3df& start, const vector3df& direction, float length, const kelvor::core::aabbox3df& box,
                 float& distance, vector3df& normal) {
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
Hit castRay(CPhysicalWorld* world, std::span<const kelvor::core::aabbox3df> things, const vector3df& start,
            const vector3df& direction, float length) {
    Hit result;
    if (!world) return result;
    result.hit = world->GetRayCollisionResult(start, direction, result.point, length, &result.normal) != 0;
    float nearest = result.hit ? (result.point - start).getLength() : length;
    for (const kelvor::core::aabbox3df& thing : things) {
        float distance = 0;
        vector3df normal;
        if (!rayMeetsBox(start, direction, nearest, thing, distance, normal)) continue;
        nearest = distance;
        result = {true, start + direction * distance, normal};
    }
    return result;
}

}  // namespace

void LeaderSight::look(CPhysicalWorld* world, const vector3df& target, float below, float above) {
    m_world = world;
    m_target = target;
    m_headHeight = std::max(above - InsideFigure, 0.0f);
    // People walk, and one may pass between the camera and the leader; the things that stand still are walls to it.
    m_things.clear();
    m_lowThings.clear();
    m_thingsToHisHead = 0;
    if (world) {
        // Those that rise to the top of his figure first, each kind in the order that they were made.
        const float head = target.z + above;
        for (const auto& body : world->GetBodies()) {
            auto* thing = dynamic_cast<CMapObject*>(body.get());
            if (!thing || thing->IsCharacter() || !thing->HasFlags(CPhysicsObject::Solid)) continue;
            const kelvor::scene::ISceneNode* mesh = thing->GetMeshNode();
            kelvor::core::aabbox3df drawn;
            if (mesh && DrawnBox(*mesh, drawn)) (drawn.maxEdge.z >= head ? m_things : m_lowThings).push_back(drawn);
        }
        m_thingsToHisHead = m_things.size();
        m_things.insert(m_things.end(), m_lowThings.begin(), m_lowThings.end());
    }
    // Where his figure sinks a little into the ground under him, the player sees it from where it leaves the ground:
    // no eye sees what lies under the floor, and looking for it would bring the eye in to stand over him.
    m_feetDepth = std::max(below - InsideFigure, 0.0f);
    const Hit ground = castRay(world, {}, target, vector3df(0, 0, -1), below + InsideFigure);
    if (ground.hit) m_feetDepth = std::min(m_feetDepth, std::max(target.z - ground.point.z - InsideFigure, 0.0f));
}

LeaderSight::Hit LeaderSight::cast(const vector3df& start, const vector3df& direction, float length) const {
    return castRay(m_world, m_things, start, direction, length);
}

bool LeaderSight::sees(const vector3df& eye, float gap) const {
    // Feet to head: a low wall that hides his legs hides him as much as one over his head. The points lie just
    // inside his figure's ends, so that a wall's edge that grazes the line from the eye hides nothing of him. A thing
    // lower than his head (a lever, a chest by his feet) hides at most what stands under his head, and he is seen over
    // it: only the things that rise to his head count for the rest of him.
    const std::span<const kelvor::core::aabbox3df> all = m_things;
    const std::span<const kelvor::core::aabbox3df> tall = all.first(m_thingsToHisHead);
    // The feet first: a low wall hides them before anything else of him.
    const struct {
        float height;
        std::span<const kelvor::core::aabbox3df> things;
    } points[] = {{-m_feetDepth, tall}, {m_headHeight, all}, {0, tall}};
    for (const auto& point : points) {
        const vector3df at = m_target + vector3df(0, 0, point.height);
        const vector3df toEye = eye - at;
        const float length = toEye.getLength();
        if (length == 0) continue;
        // Both ways: a wall meets a ray on its front face only, and may face either of them.
        const vector3df way = toEye / length;
        if (castRay(m_world, point.things, at, way, length + gap).hit ||
            castRay(m_world, point.things, eye, -way, length).hit)
            return false;
    }
    return true;
}

bool LeaderSight::lensClear(const vector3df& eye, const vector3df& front, const Lens& lens, vector3df* push) const {
    if (lens.near <= 0) return true;
    vector3df right = front.crossProduct(vector3df(0, 0, 1));
    if (right.getLength() == 0) return true;
    right.normalize();
    const vector3df up = right.crossProduct(front);
    // A little wider than the plane itself, so that the next frame's small move does not bring a face across it.
    constexpr float kMargin = 1.5f;
    const float high = lens.near * std::tan(lens.halfHeight) * kMargin, wide = high * lens.aspect;
    const vector3df middle = eye + front * (lens.near * kMargin);
    bool clear = true;
    for (const vector3df& corner : {middle, middle + right * wide + up * high, middle + right * wide - up * high,
                                    middle - right * wide + up * high, middle - right * wide - up * high}) {
        vector3df way = corner - eye;
        const float length = way.getLength();
        way /= length;
        // One way: from an eye outside every solid, a face across the plane faces the eye; an eye inside one is
        // seen to be by the sight of the leader, whose rays from him meet the solid's outer face.
        const Hit hit = cast(eye, way, length);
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
