// CSceneCollisionManager: an ellipsoid sliding along triangles. Space is scaled so that it becomes the unit sphere,
// which is swept to its first contact; what is left of the motion then continues along the plane of that contact.

#include "kelvor/scene/collision/CSceneCollisionManager.h"
#include "kelvor/scene/collision/ITriangleSelector.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelvor::scene {
namespace {

using core::triangle3df;
using core::vector3df;

// The limit on sweeps in one pass. Depths 0 to 5 each sweep once; at depth 6 the motion still left
// is dropped, which ends the recursion in a tight corner.
constexpr std::int32_t MaxSlides = 6;

struct Contact {
    float time;  ///< As a fraction of the motion.
    vector3df point;
};

/// The first root of a·t² + b·t + c in (0, maxRoot).
std::optional<float> getLowestRoot(float a, float b, float c, float maxRoot) {
    const float discriminant = b * b - 4 * a * c;
    // A negative discriminant means that the distance of 1 is never reached. A zero leading
    // coefficient means no motion relative to the feature, and would divide by zero below.
    if (discriminant < 0 || a == 0) return std::nullopt;
    const float spread = std::sqrt(discriminant);
    // Sorting is needed because a negative a swaps the two formulas. With a = -8, b = 6, c = -1
    // the spread is 2, and they give 0.5 and then 0.25.
    const auto [first, second] = std::minmax({(-b - spread) / (2 * a), (-b + spread) / (2 * a)});
    // Both bounds are exclusive, so a contact at time 0 is not reported, nor one that merely ties
    // with the limit.
    for (const float root : {first, second})
        if (root > 0 && root < maxRoot) return root;
    return std::nullopt;
}

/// The unit sphere moving from a centre.
struct Sweep {
    // The velocity is the whole motion of this sweep, so time 0 is the start and time 1 the
    // destination.
    vector3df centre;
    vector3df velocity;

    // Solves for the time when the centre is exactly 1 away from the corner. With the centre at
    // the origin, velocity (4, 0, 0) and corner (3, 0, 0), the equation is 16t² - 24t + 8 = 0; its
    // roots are 0.5 and 1, and at 0.5 the centre is at x = 2.
    std::optional<Contact> hitCorner(const vector3df& corner, float before) const {
        const vector3df away = centre - corner;
        const auto time =
            getLowestRoot(velocity.getLengthSQ(), 2 * velocity.dotProduct(away), away.getLengthSQ() - 1, before);
        if (!time) return std::nullopt;
        return Contact{*time, corner};
    }

    // First finds when the centre is 1 away from the infinite line through the edge, then checks
    // that the touching point lies between the ends. The leading coefficient is never positive in
    // exact arithmetic and is zero for motion along the edge, which then gives no contact here;
    // the corner tests cover the ends.
    std::optional<Contact> hitEdge(const vector3df& start, const vector3df& end, float before) const {
        const vector3df edge = end - start;
        const vector3df toStart = start - centre;
        const float edgeSQ = edge.getLengthSQ();
        const float edgeVelocity = edge.dotProduct(velocity);
        const float edgeToStart = edge.dotProduct(toStart);
        const auto time = getLowestRoot(edgeSQ * -velocity.getLengthSQ() + edgeVelocity * edgeVelocity,
                                        edgeSQ * 2 * velocity.dotProduct(toStart) - 2 * edgeVelocity * edgeToStart,
                                        edgeSQ * (1 - toStart.getLengthSQ()) + edgeToStart * edgeToStart, before);
        if (!time) return std::nullopt;
        // The centre at that time, projected onto the edge as a fraction of its length: 0 is the
        // start and 1 the end.
        const float along = (edgeVelocity * *time - edgeToStart) / edgeSQ;
        // Written as a negation so that a NaN is rejected too.
        if (!(along >= 0 && along <= 1)) return std::nullopt;
        return Contact{*time, start + edge * along};
    }

    std::optional<Contact> hitOutline(const triangle3df& triangle) const {
        const vector3df corners[] = {triangle.pointA, triangle.pointB, triangle.pointC};
        std::optional<Contact> first;
        // The limit starts at the full motion and shrinks with each contact found, so a later
        // feature replaces the current one only when it is hit strictly earlier.
        const auto soonest = [&first] { return first ? first->time : 1.0f; };
        for (const vector3df& corner : corners)
            if (const auto contact = hitCorner(corner, soonest())) first = contact;
        for (std::size_t i = 0; i < 3; ++i)
            if (const auto contact = hitEdge(corners[i], corners[(i + 1) % 3], soonest())) first = contact;
        return first;
    }

    /// Back faces are not hit.
    std::optional<Contact> hitTriangle(const triangle3df& triangle) const {
        constexpr float ParallelTolerance = 1e-6f;
        const core::plane3df plane = triangle.getPlane();
        // Speed along the normal. Negative means that the sphere approaches the front side;
        // positive means that it is leaving, and such triangles are ignored.
        const float approach = plane.normal.dotProduct(velocity);
        if (approach > 0) return std::nullopt;

        const float height = plane.getDistanceTo(centre);
        // In near-parallel motion the height hardly changes and the divisions below would blow up.
        // A sphere that already cuts the plane can then meet only the corners or edges.
        if (approach >= -ParallelTolerance) return std::abs(height) < 1 ? hitOutline(triangle) : std::nullopt;

        // The times when the sphere first touches the plane and when it has fully passed through.
        // At height 3 with an approach of -4 they are 0.5 and 1.
        const float entry = (1 - height) / approach;
        const float exit = (-1 - height) / approach;
        if (entry > 1 || exit < 0) return std::nullopt;
        // A sphere that already straddles the plane has a negative entry time, which is taken as
        // contact at the start of the motion.
        const float time = std::max(entry, 0.0f);
        const vector3df point = centre - plane.normal + velocity * time;
        // No corner or edge can be hit before the plane is reached, so a touch inside the face is
        // the earliest contact and the costlier outline tests can be skipped.
        return triangle.isPointInsideFast(point) ? Contact{time, point} : hitOutline(triangle);
    }
};

}  // namespace

// Carries one request through the recursion. The world position and velocity stay fixed during a
// pass and are replaced before the gravity pass, while the sweep and the nearest contact are
// renewed at each slide.
struct CSceneCollisionManager::SCollisionData {
    // The request
    const ITriangleSelector& selector;
    vector3df radius;
    float slidingSpeed;
    vector3df worldPosition;
    vector3df worldVelocity;

    // The current slide, in the sphere's space
    Sweep sweep{};
    bool foundCollision = false;
    // Measured in sphere space, and meaningful only while foundCollision is true; it is not reset
    // between slides.
    float nearestDistance = 0;
    vector3df intersectionPoint{};
    triangle3df intersectionTriangle{};
    // Counts each time a nearer contact is recorded over all slides of a pass, so only zero or
    // non-zero is significant.
    std::int32_t triangleHits = 0;
};

vector3df CSceneCollisionManager::getCollisionResultPosition(ITriangleSelector* selector, const vector3df& position,
                                                             const vector3df& radius, const vector3df& velocity,
                                                             triangle3df& outTriangle, bool& outFalling,
                                                             float slidingSpeed, const vector3df& gravity) {
    // A zero radius cannot be divided by when scaling to the unit sphere. On this early return
    // neither output is written.
    if (!selector || radius.x == 0 || radius.y == 0 || radius.z == 0) return position;
    return collideEllipsoidWithWorld(*selector, position, radius, velocity, slidingSpeed, gravity, outTriangle,
                                     outFalling);
}

vector3df CSceneCollisionManager::collideEllipsoidWithWorld(ITriangleSelector& selector, const vector3df& position,
                                                            const vector3df& radius, const vector3df& velocity,
                                                            float slidingSpeed, const vector3df& gravity,
                                                            triangle3df& outTriangle, bool& outFalling) {
    SCollisionData data{selector, radius, slidingSpeed, position, velocity};
    // The division is per axis: with radius (30, 60, 30), the position (60, 120, 0) becomes (2, 2,
    // 0).
    vector3df result = collideWithWorld(0, data, position / radius, velocity / radius);

    outFalling = false;
    if (gravity != vector3df(0, 0, 0)) {
        // The gravity pass starts where the first one ended, so its triangle search box must move
        // there too. Clearing the hit count makes the falling test and the output triangle depend
        // on gravity alone.
        data.worldPosition = result * radius;
        data.worldVelocity = gravity;
        data.triangleHits = 0;
        result = collideWithWorld(0, data, result, gravity / radius);
        // Falling means that the gravity pass met nothing at all; without gravity it is reported
        // as false.
        outFalling = data.triangleHits == 0;
    }
    if (data.triangleHits != 0) {
        const triangle3df& hit = data.intersectionTriangle;
        outTriangle = {hit.pointA * radius, hit.pointB * radius, hit.pointC * radius};
    }
    return result * radius;
}

vector3df CSceneCollisionManager::collideWithWorld(std::int32_t depth, SCollisionData& data, const vector3df& position,
                                                   const vector3df& velocity) {
    if (depth >= MaxSlides) return position;
    data.sweep = {position, velocity};
    data.foundCollision = false;

    // The search box is in world space and covers the pass's whole motion, widened by the radius.
    // On one axis, a start of 0, a motion of 50 and a radius of 30 give -30 to 80.
    core::aabbox3df reach(data.worldPosition);
    reach.addInternalPoint(data.worldPosition + data.worldVelocity);
    reach = {reach.minEdge - data.radius, reach.maxEdge + data.radius};
    core::matrix4 toSphereSpace;
    // Has the selector deliver its triangles in the same scaled space as the sweep.
    toSphereSpace.postScale(vector3df(1, 1, 1) / data.radius);
    for (const triangle3df& triangle : gatherTriangles(data.selector, reach, &toSphereSpace))
        testTriangleIntersection(data, triangle);

    const vector3df destination = position + velocity;
    if (!data.foundCollision) return destination;

    // Stop a little short, so that the next sweep does not start in contact.
    const float gap = data.slidingSpeed;
    vector3df stop = position;
    // When contact is already closer than the gap, the sphere stays put instead of being pushed
    // backwards.
    if (data.nearestDistance >= gap) {
        const vector3df direction = velocity.getNormalized();
        stop += direction * (data.nearestDistance - gap);
        // The contact moves back by the same amount as the sphere, so the direction between them,
        // used as the normal below, is unchanged.
        data.intersectionPoint -= direction * gap;
    }

    const vector3df& contact = data.intersectionPoint;
    // Runs from the contact to the centre, so a hit on a corner or edge slides along the sphere's
    // tangent plane and not along the triangle's own plane.
    const vector3df normal = (stop - contact).getNormalized();
    // Projects the destination onto the sliding plane and takes the offset from the contact. With
    // the contact at the origin, normal (0, 1, 0) and destination (3, -2, 0), the slide is (3, 0,
    // 0).
    const vector3df slide =
        destination - normal * (normal.dotProduct(destination) - normal.dotProduct(contact)) - contact;
    // A remainder shorter than the gap is not worth another sweep.
    return slide.getLength() < gap ? stop : collideWithWorld(depth + 1, data, stop, slide);
}

bool CSceneCollisionManager::testTriangleIntersection(SCollisionData& data, const triangle3df& triangle) {
    const auto contact = data.sweep.hitTriangle(triangle);
    if (!contact) return false;
    const float distance = contact->time * data.sweep.velocity.getLength();
    // Only a strictly nearer contact replaces the stored one, so of two equally near triangles the
    // first tested is kept. Distances are comparable because the velocity is the same for every
    // triangle of a sweep.
    if (data.foundCollision && distance >= data.nearestDistance) return false;

    data.foundCollision = true;
    data.nearestDistance = distance;
    data.intersectionPoint = contact->point;
    data.intersectionTriangle = triangle;
    ++data.triangleHits;
    return true;
}

}  // namespace kelvor::scene
