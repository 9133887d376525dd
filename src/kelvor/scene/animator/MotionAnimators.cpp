/*
 * Sets node positions as a function of the scene time, on a circle, a straight way or a closed
 * spline. Each animateNode works from the time since the start time and keeps nothing from frame
 * to frame, so skipped or uneven frames don't change the path. The circle's axes and the straight
 * way's direction and factor are derived values: constructors and deserializeAttributes have to
 * rebuild them after the inputs change. Attributes describe the path but not the start time. Lists
 * of points are stored as numbered entries whose names come from numberedAttributeName.
 */
#include "kelvor/scene/animator/MotionAnimators.h"

#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <cmath>

namespace kelvor::scene {

namespace {
// A direction read from attributes counts as zero when it is within this of the zero vector.
constexpr float ZeroDirectionTolerance = 1e-6f;
}  // namespace

// The number goes in as a raw byte, not as digits: "Point" with 1 ends in the byte 1, and with 65
// it reads "PointA". Numbers must stay within 1 to 255, since 256 would become a zero byte, which
// ends the name early when it is passed on as a C string.
std::string numberedAttributeName(const char* stem, std::uint32_t number) {
    std::string name = stem;
    name.push_back(static_cast<char>(static_cast<unsigned char>(number)));
    return name;
}

// Null options count as an ordinary write.
bool isEditorWrite(const io::SAttributeReadWriteOptions* options) {
    constexpr std::uint32_t EditorFlag = 2;
    return options && (options->flags & EditorFlag) != 0;
}

// Fly circle

CSceneNodeAnimatorFlyCircle::CSceneNodeAnimatorFlyCircle(std::uint32_t startTime, const core::vector3df& centre,
                                                         float radius, float speed, const core::vector3df& direction)
    : m_centre(centre), m_direction(direction), m_radius(radius), m_speed(speed), m_startTime(startTime) {
    init();
}

// Builds two unit axes, m_u and m_v, at right angles to the direction and to each other;
// animateNode combines them by cosine and sine. It must run again whenever m_direction changes.
void CSceneNodeAnimatorFlyCircle::init() {
    m_direction.normalize();
    // The helper must not be parallel to the direction, or the cross product vanishes. A direction
    // with some y is never parallel to the X axis, and one without y is never parallel to the Y
    // axis. For (0, 1, 0) the helper (50, 0, 0) gives m_v = (0, 0, -1) and m_u = (-1, 0, 0). The
    // 50 drops out when normalised.
    const core::vector3df helper = m_direction.y != 0 ? core::vector3df(50, 0, 0) : core::vector3df(0, 50, 0);
    m_v = m_direction.crossProduct(helper).normalize();
    m_u = m_direction.crossProduct(m_v).normalize();
}

void CSceneNodeAnimatorFlyCircle::animateNode(ISceneNode* node, std::uint32_t timeMs) {
    if (!node) return;
    // At speed 0.001 the angle is 1 radian after 1000 ms. A negative speed runs the circle the
    // other way.
    const float angle = static_cast<float>(timeMs - m_startTime) * m_speed;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    node->setPosition({m_radius * (c * m_u.x + s * m_v.x) + m_centre.x, m_radius * (c * m_u.y + s * m_v.y) + m_centre.y,
                       m_radius * (c * m_u.z + s * m_v.z) + m_centre.z});
}

// The clone keeps the start time, so it moves in step with this animator.
boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorFlyCircle::createClone() const {
    return makeRef<CSceneNodeAnimatorFlyCircle>(m_startTime, m_centre, m_radius, m_speed, m_direction);
}

void CSceneNodeAnimatorFlyCircle::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    out->addVector3d("Center", m_centre);
    out->addFloat("Radius", m_radius);
    out->addFloat("Speed", m_speed);
    out->addVector3d("Direction", m_direction);
}

void CSceneNodeAnimatorFlyCircle::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    m_centre = in->getVector3d("Center");
    m_radius = in->getFloat("Radius");
    m_speed = in->getFloat("Speed");
    m_direction = in->getVector3d("Direction");
    m_startTime = 0;
    // This has to come before init(): a zero direction defines no plane, and its cross products
    // would leave both axes zero.
    if (m_direction.equals({0, 0, 0}, ZeroDirectionTolerance)) m_direction = {0, 1, 0};
    init();
}

// Fly straight

CSceneNodeAnimatorFlyStraight::CSceneNodeAnimatorFlyStraight(const core::vector3df& start, const core::vector3df& end,
                                                             std::uint32_t timeForWay, bool loop,
                                                             std::uint32_t startTime)
    : m_start(start), m_end(end), m_startTime(startTime), m_timeForWay(timeForWay), m_loop(loop) {
    recalculateImidiateValues();
}

// Derives what animateNode needs from the start, the end and the time. For a way of 10 units in
// 2000 ms the factor is 0.005 units per ms, so 500 ms after the start the node is 2.5 units along.
void CSceneNodeAnimatorFlyStraight::recalculateImidiateValues() {
    m_direction = m_end - m_start;
    // The length must be taken before the direction is normalised.
    m_wayLength = static_cast<float>(std::sqrt(double{m_direction.getLengthSQ()}));
    m_direction.normalize();
    // The factor 0 only avoids a division by zero; animateNode returns before using it in that
    // case.
    m_timeFactor = m_timeForWay ? m_wayLength / static_cast<float>(m_timeForWay) : 0;
}

void CSceneNodeAnimatorFlyStraight::animateNode(ISceneNode* node, std::uint32_t timeMs) {
    if (!node) return;
    const std::uint32_t elapsed = timeMs - m_startTime;
    // Without a time for the way there is nothing to travel: the node is at once where the way ends.
    if (m_timeForWay == 0 || (!m_loop && elapsed >= m_timeForWay)) {
        // The end point itself is used, so a finished flight carries no rounding error from the
        // factor.
        node->setPosition(m_end);
        return;
    }
    // While looping, 2500 ms into a way of 2000 ms becomes 500 ms, and the node jumps back to the
    // start at each full round. Without looping the elapsed time is already below the time for the
    // way and stays as it is.
    const float along = std::fmod(static_cast<float>(elapsed), static_cast<float>(m_timeForWay));
    node->setPosition({m_timeFactor * (along * m_direction.x) + m_start.x,
                       m_timeFactor * (along * m_direction.y) + m_start.y,
                       m_timeFactor * (along * m_direction.z) + m_start.z});
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorFlyStraight::createClone() const {
    return makeRef<CSceneNodeAnimatorFlyStraight>(m_start, m_end, m_timeForWay, m_loop, m_startTime);
}

void CSceneNodeAnimatorFlyStraight::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    out->addVector3d("Start", m_start);
    out->addVector3d("End", m_end);
    // Stored as a signed number; the cast in deserializeAttributes turns it back.
    out->addInt("TimeForWay", static_cast<std::int32_t>(m_timeForWay));
    out->addBool("Loop", m_loop);
}

// Leaves m_startTime as it was, unlike the circle, which goes back to 0.
void CSceneNodeAnimatorFlyStraight::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    m_start = in->getVector3d("Start");
    m_end = in->getVector3d("End");
    m_timeForWay = static_cast<std::uint32_t>(in->getInt("TimeForWay"));
    m_loop = in->getBool("Loop");
    // Direction and factor still belong to the old end points until this runs.
    recalculateImidiateValues();
}

// Follow spline

CSceneNodeAnimatorFollowSpline::CSceneNodeAnimatorFollowSpline(std::uint32_t startTime,
                                                               const std::vector<core::vector3df>& points, float speed,
                                                               float tightness)
    : m_points(points), m_speed(speed), m_tightness(tightness), m_startTime(startTime) {}

void CSceneNodeAnimatorFollowSpline::animateNode(ISceneNode* node, std::uint32_t timeMs) {
    const auto count = static_cast<std::int64_t>(m_points.size());
    if (!node || count == 0) return;
    // One point needs its own case: the wrap below corrects an index by one count only, so index +
    // 2 would still be out of range with a single point. From two points on, one correction is
    // enough.
    if (count == 1) {
        node->setPosition(m_points.front());
        return;
    }
    // The whole part picks the segment and the fraction the place in it. At speed 2, 1250 ms give
    // 2.5: halfway from point 2 to point 3, counted from 0.
    const float along = static_cast<float>(timeMs - m_startTime) * m_speed * 0.001f;
    const float whole = std::floor(along);
    const float u = along - whole;
    // A negative speed, or a huge one, saturates as the phone's conversion does.
    const auto index = static_cast<std::int64_t>(platform::toInt<std::uint32_t>(whole) % count);
    // Closes the curve by wrapping over either end. With four points and index 3 the neighbours
    // are 2, 3, 0 and 1.
    const auto point = [&](std::int64_t at) -> const core::vector3df& {
        if (at < 0) at += count;
        if (at >= count) at -= count;
        return m_points[static_cast<std::size_t>(at)];
    };
    const core::vector3df& p0 = point(index - 1);
    const core::vector3df& p1 = point(index);
    const core::vector3df& p2 = point(index + 1);
    const core::vector3df& p3 = point(index + 2);

    // The Hermite weights. At u = 0 only h1 is 1 and the rest are 0, at u = 1 only h2 is, so the
    // curve passes through its points. At u = 0.5 they are 0.5, 0.5, 0.125 and -0.125.
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h1 = 2 * u3 - 3 * u2 + 1;
    const float h2 = -2 * u3 + 3 * u2;
    const float h3 = u3 - 2 * u2 + u;
    const float h4 = u3 - u2;
    // The tangent at a point runs between its two neighbours. The next segment uses t2 as its own
    // t1, which keeps the curve free of kinks. A tightness of 0 gives straight lines between the
    // points.
    const core::vector3df t1 = (p2 - p0) * m_tightness;
    const core::vector3df t2 = (p3 - p1) * m_tightness;
    node->setPosition(p1 * h1 + p2 * h2 + t1 * h3 + t2 * h4);
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorFollowSpline::createClone() const {
    return makeRef<CSceneNodeAnimatorFollowSpline>(m_startTime, m_points, m_speed, m_tightness);
}

void CSceneNodeAnimatorFollowSpline::serializeAttributes(io::IAttributes* out,
                                                         io::SAttributeReadWriteOptions* options) const {
    out->addFloat("Speed", m_speed);
    out->addFloat("Tightness", m_tightness);
    // In an editor write, three points give four entries, the last one at the origin.
    const auto count = static_cast<std::uint32_t>(m_points.size()) + (isEditorWrite(options) ? 1 : 0);
    for (std::uint32_t number = 1; number <= count && number <= MaxNumberedAttributes; ++number)
        out->addVector3d(numberedAttributeName("Point", number).c_str(),
                         number <= m_points.size() ? m_points[number - 1] : core::vector3df(0, 0, 0));
}

// Replaces the points and keeps the start time. Under the editor flag, up to two points at the
// origin are taken off the end, but never so that fewer than two points remain.
void CSceneNodeAnimatorFollowSpline::deserializeAttributes(io::IAttributes* in,
                                                           io::SAttributeReadWriteOptions* options) {
    m_speed = in->getFloat("Speed");
    m_tightness = in->getFloat("Tightness");
    m_points.clear();
    for (std::uint32_t number = 1; number <= MaxNumberedAttributes; ++number) {
        const std::string name = numberedAttributeName("Point", number);
        // The first missing number ends the list, so entries have to be numbered without gaps.
        if (!in->existsAttribute(name.c_str())) break;
        m_points.push_back(in->getVector3d(name.c_str()));
    }
    // The editor's empty entries come back as points at the origin.
    if (isEditorWrite(options))
        for (int round = 0; round < 2; ++round)
            if (m_points.size() >= 3 && m_points.back() == core::vector3df(0, 0, 0)) m_points.pop_back();
}

}  // namespace kelvor::scene
