#include "support/PlayRuleSight.h"

#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBoundCamera.h"
#include "game/flow/FieldCamera.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CMapObject.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/SViewFrustum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support::rules {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// The camera in the field.

/// Nearer than this across the ground, the field does not draw the leader.
constexpr float kRightOver = 50;

/// The least share of the view's height that the leader's figure fills: less, and the player looks for him.
constexpr float kLeastShare = 0.05f;

/// Seen within this share of the view's height, feet to head, the whole of the leader fits in it with room to frame.
constexpr float kFitsWithin = 0.85f;

/// The middle of what the player sees of the leader: his body's centre, or his figure's middle where that centre lies
/// outside the figure as it is drawn.
/// Riding, his body in the world stands 800 high about the mount, which is drawn about a quarter as high: the camera
/// frames the mount and him on it, not the air over them.
vector3df figureMiddle(const CPlayer& leader) {
    const kelvor::core::aabbox3df drawn = DrawnFigure(leader);
    vector3df middle = centreOf(leader);
    if (middle.z < drawn.minEdge.z || middle.z > drawn.maxEdge.z) middle.z = (drawn.minEdge.z + drawn.maxEdge.z) / 2;
    return middle;
}

/// The top of the leader's figure, where it would be drawn whether or not this frame draws it; his body's top where
/// he has no figure.
float figureTop(const CPlayer& leader) {
    if (const kelvor::scene::ISceneNode* mesh = leader.GetMeshNode())
        return mesh->getTransformedBoundingBox().maxEdge.z;
    return centreOf(leader).z + leader.m_radii.z;
}

/// The field leaves the leader undrawn where the eye stands this near him across the ground.
bool undrawnUnderTheEye(const vector3df& eye, const CPlayer& leader) {
    const vector3df feet = leader.CMovement::m_position;
    return std::hypot(eye.x - feet.x, eye.y - feet.y) < kRightOver;
}

/// The eye that the field may leave him undrawn for stands over the top of his body, so that it sees past him onto
/// the ground about him. One as near him across the ground at his head's height stands in his head, and sees a wall
/// or the street past where he should be.
bool rightOverLeader(const vector3df& eye, const CPlayer& leader) {
    return undrawnUnderTheEye(eye, leader) && eye.z >= figureTop(leader);
}

/// What the player must see of the leader, feet to head, as his figure is drawn: a point just over his feet, his
/// middle, and a point just under the top of his head; his body in the world where nothing of him is drawn.
std::vector<vector3df> wholeLeader(const CPlayer& leader) {
    constexpr float kInside = 10;
    const vector3df centre = figureMiddle(leader);
    const kelvor::core::aabbox3df drawn = DrawnFigure(leader);
    const float low = drawn.minEdge.z, high = drawn.maxEdge.z;
    float feet = std::min(low + kInside, centre.z);
    const float head = std::max(high - kInside, centre.z);
    // Sunk a little into the ground, his feet are seen where they leave it: nothing under the floor is in sight.
    constexpr float kOverGround = 5;
    if (vector3df ground; rayHits(centre, {centre.x, centre.y, low - kInside}, ground))
        feet = std::clamp(ground.z + kOverGround, feet, centre.z);
    return {{centre.x, centre.y, feet}, {centre.x, centre.y, (feet + head) / 2}, {centre.x, centre.y, head}};
}

/// The boxes that the player sees of the solid things standing in the level (a chest, a lever, a save point): what
/// their meshes draw. The people are left out: they walk, and one may pass between the camera and the leader.
std::vector<std::pair<std::string, kelvor::core::aabbox3df>> solidThingsDrawn() {
    std::vector<std::pair<std::string, kelvor::core::aabbox3df>> things;
    for (const auto& body : flowOf()->physics()->GetBodies()) {
        if (!body || !body->HasFlags(CPhysicsObject::Solid) || dynamic_cast<CCharacter*>(body.get())) continue;
        auto* thing = dynamic_cast<CMapObject*>(body.get());
        kelvor::scene::ISceneNode* mesh = thing ? thing->GetMeshNode() : nullptr;
        kelvor::core::aabbox3df box;
        if (mesh && mesh->isVisible() && drawnBox(*mesh, box)) things.emplace_back(thing->GetBaseName(), box);
    }
    return things;
}

/// Where the segment from `from` to `to` first enters the box, if it meets it at all.
std::optional<vector3df> segmentMeets(const vector3df& from, const vector3df& to, const kelvor::core::aabbox3df& box) {
    const vector3df d = to - from;
    float enter = 0, leave = 1;
    const float start[] = {from.x, from.y, from.z}, way[] = {d.x, d.y, d.z};
    const float low[] = {box.minEdge.x, box.minEdge.y, box.minEdge.z};
    const float high[] = {box.maxEdge.x, box.maxEdge.y, box.maxEdge.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (way[axis] == 0) {
            if (start[axis] < low[axis] || start[axis] > high[axis]) return std::nullopt;
            continue;
        }
        float a = (low[axis] - start[axis]) / way[axis], b = (high[axis] - start[axis]) / way[axis];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return std::nullopt;
    }
    return from + d * enter;
}

/// What solid stands on the way from `from` to `to`: the level (met either way, so that a wall whose back the ray
/// meets counts as well) or a solid thing drawn there. Empty when nothing does.
std::string solidBetween(const vector3df& from, const vector3df& to,
                         const std::vector<std::pair<std::string, kelvor::core::aabbox3df>>& things) {
    vector3df hit;
    if (rayHits(from, to, hit) || rayHits(to, from, hit)) return "the level at " + text(hit);
    for (const auto& [name, box] : things)
        if (const std::optional<vector3df> at = segmentMeets(from, to, box))
            return name + " at " + text(*at) + " (drawn from " + text(box.minEdge) + " to " + text(box.maxEdge) + ")";
    return "";
}

/// What solid hides the leader from `eye`, feet to head: the level, or a thing as the player sees it. A thing lower
/// than his head (a lever, a chest by his feet) hides only what stands under his head, and he is seen over it; it
/// counts only where it hides his head. Empty when nothing does.
std::string hidingLeader(const vector3df& eye, const CPlayer& leader,
                         const std::vector<std::pair<std::string, kelvor::core::aabbox3df>>& things) {
    const std::vector<vector3df> points = wholeLeader(leader);
    const float top = DrawnFigure(leader).maxEdge.z;
    std::vector<std::pair<std::string, kelvor::core::aabbox3df>> toHisHead;
    for (const auto& thing : things)
        if (thing.second.maxEdge.z >= top) toHisHead.push_back(thing);
    for (const vector3df& point : points)
        if (std::string between = solidBetween(eye, point, point == points.back() ? things : toHisHead);
            !between.empty())
            return between + " stands between the eye at " + text(eye) + " and the leader's " + text(point);
    return "";
}

class LeaderInView final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        if (!m_steady.update(sight)) return "";
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        const kelvor::scene::SViewFrustum* frustum = camera ? camera->getViewFrustum() : nullptr;
        if (!frustum) return "";
        // A view that the field draws without him is a view of the ground alone: from right over him, wherever the
        // eye stands, and seen from so far that his figure is a speck.
        const CPlayer& leader = *fieldLeader();
        const vector3df from = camera->getAbsolutePosition(), at = leader.CMovement::m_position;
        if (undrawnUnderTheEye(from, leader))
            return "in " + levelName() + " the eye at " + text(from) + " stands " +
                   std::to_string(int(std::hypot(from.x - at.x, from.y - at.y))) +
                   " across the ground from the leader's feet at " + text(at) +
                   ", so near that the field does not draw him: the view shows the ground alone";
        const kelvor::core::aabbox3df drawn = DrawnFigure(leader);
        const float tall = drawn.maxEdge.z - drawn.minEdge.z;
        const float seen = tall / (2 * (figureMiddle(leader) - from).getLength() * std::tan(camera->getFOV() / 2));
        if (tall > 0 && seen < kLeastShare)
            return "in " + levelName() + " the leader stands " + std::to_string(int(seen * 100)) +
                   " hundredths of the view's height, seen from " + text(from);
        // The whole of his drawn figure, feet to head, wherever it fits in the lens from where the eye stands, near
        // or far: a view that frames his head and his middle from over him, beside a wall right behind him, may still
        // cut off his legs. Right beside him at his height, as with the view zoomed in, he is taller than the view,
        // and his head and his middle are in it.
        std::vector<vector3df> figure = wholeLeader(leader);
        vector3df toFeet = figure.front() - from, toHead = figure.back() - from;
        toFeet.normalize();
        toHead.normalize();
        const float spread = std::acos(std::clamp(toFeet.dotProduct(toHead), -1.0f, 1.0f));
        if (spread > camera->getFOV() * kFitsWithin) figure.erase(figure.begin());
        constexpr const char* kParts[] = {"feet", "middle", "head"};
        const std::size_t first = 3 - figure.size();
        for (std::size_t part = first; part < 3; ++part) {
            const vector3df& point = figure[part - first];
            for (const auto& plane : frustum->planes) {
                if (plane.getDistanceTo(point) > 0)
                    return "in " + levelName() + " the leader's " + kParts[part] + " at " + text(point) +
                           " are out of the view from " + text(camera->getAbsolutePosition()) + " towards " +
                           text(camera->getTarget());
            }
        }
        return "";
    }

private:
    Steady m_steady;
};

class CameraClearOfLeader final : public PlayRule {
public:
    /// The eye keeps this far outside the leader's body, or the player sees the inside of his head.
    static constexpr float kClearance = 60;

    std::string check(const RuleSight& sight) override {
        if (!m_steady.update(sight)) return "";
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!camera) return "";
        const CPlayer& leader = *fieldLeader();
        const vector3df eye = camera->getAbsolutePosition();
        const vector3df off = eye - centreOf(leader);
        // Right over him, the leader is not drawn, so that the eye sees past him; anywhere else he is, and the eye
        // keeps clear of him.
        kelvor::scene::ISceneNode* body = leader.GetMeshNode();
        const bool drawn = body && body->isVisible();
        if (rightOverLeader(eye, leader)) {
            if (!drawn) return "";
            return "in " + levelName() + " the eye at " + text(eye) + " stands right over the leader, " + text(off) +
                   " from his middle, and he is drawn";
        }
        if (undrawnUnderTheEye(eye, leader))
            return "in " + levelName() + " the eye at " + text(eye) + " stands " + text(off) +
                   " from the leader's middle, as near him across the ground as leaves him undrawn, and below the " +
                   "top of his body";
        // What the player would see the inside of is his figure as it is drawn, feet to head, and, riding, the
        // mount and him on it; his body in the world reaches well over his drawn head, and is never seen.
        kelvor::core::aabbox3df figure = DrawnFigure(leader);
        figure.minEdge -= vector3df(kClearance, kClearance, kClearance);
        figure.maxEdge += vector3df(kClearance, kClearance, kClearance);
        if (!figure.isPointInside(eye)) return "";
        return "in " + levelName() + " the eye at " + text(eye) + " stands within " + std::to_string(int(kClearance)) +
               " of the " + (leader.IsMounted() ? "riding " : "") + "leader's figure, drawn from " +
               text(DrawnFigure(leader).minEdge) + " to " + text(DrawnFigure(leader).maxEdge);
    }

private:
    Steady m_steady;
};

class CameraStandsBack final : public PlayRule {
public:
    /// An eye nearer the leader than this share of the camera's distance is a close-up.
    static constexpr float kNearShare = 0.5f;
    /// Frames of a close-up that nothing forces, three seconds, before the player reads it as stuck on: the eye
    /// eases out to its distance in well under a second.
    static constexpr int kStuckFrames = 180;

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        const CBoundCamera* follow = game && game->cameraSet().follow ? game->cameraSet().follow.get() : nullptr;
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!m_steady.update(sight) || !follow || !camera || game->pause().any()) {
            m_close = 0;
            return "";
        }
        const CPlayer& leader = *fieldLeader();
        const vector3df eye = camera->getAbsolutePosition(), middle = figureMiddle(leader);
        const float goal = follow->GetGoalDistance(), near = (eye - middle).getLength();
        if (near >= goal * kNearShare || !backClear(*follow, leader, *camera)) {
            m_close = 0;
            return "";
        }
        if (sight.gameRan) ++m_close;
        if (m_close != kStuckFrames) return "";
        return "in " + levelName() + " the eye at " + text(eye) + " has stood " + std::to_string(int(near)) +
               " from the leader's middle for " + std::to_string(m_close) + " frames, though its line is clear to " +
               std::to_string(int(goal)) + ", where it would see him whole";
    }

private:
    /// Nothing keeps the eye in: the camera's line from its followed point runs clear to its distance and a little
    /// past, and from there nothing solid stands between the eye and the leader nor across its lens.
    static bool backClear(const CBoundCamera& follow, const CPlayer& leader,
                          const kelvor::scene::ICameraSceneNode& camera) {
        constexpr float kBeyond = 60;
        const vector3df from = follow.GetCurrentTarget(), way = follow.GetGoalDirection();
        const vector3df back = from + way * follow.GetGoalDistance();
        const auto things = solidThingsDrawn();
        if (!solidBetween(from, back + way * kBeyond, things).empty()) return false;
        if (!hidingLeader(back, leader, things).empty()) return false;
        vector3df front = figureMiddle(leader) - back;
        front.normalize();
        return acrossTheNearPlane(back, front, vector3df(0, 0, 1), camera.getNearValue(), camera.getFOV(),
                                  camera.getAspectRatio())
            .empty();
    }

    Steady m_steady;
    int m_close = 0;
};

class NoWallBeforeLeader final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        if (!m_steady.update(sight)) return "";
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!camera) return "";
        const vector3df eye = camera->getAbsolutePosition();
        // Nothing solid hides any of him, feet to head: a low wall that hides his legs hides him as well as a high
        // one, and a chest that rises to his head as much as a wall.
        if (const std::string hiding = hidingLeader(eye, *fieldLeader(), solidThingsDrawn()); !hiding.empty())
            return "in " + levelName() + " " + hiding;
        return "";
    }

private:
    Steady m_steady;
};

}  // namespace

std::string acrossTheNearPlane(const vector3df& eye, const vector3df& front, const vector3df& up, float near, float fov,
                               float aspect) {
    // The near plane's corners and middle, where the engine cuts what it draws: a solid that reaches across it is cut
    // open before the player's eyes, or covers the view from right in front of the lens.
    vector3df right = front.crossProduct(up);
    right.normalize();
    const vector3df upward = right.crossProduct(front);
    const float high = near * std::tan(fov / 2), wide = high * aspect;
    const auto things = solidThingsDrawn();
    for (const auto& [name, box] : things)
        if (box.isPointInside(eye)) return "in " + levelName() + " the eye at " + text(eye) + " stands in " + name;
    const vector3df middle = eye + front * near;
    for (const vector3df& corner :
         {middle, middle + right * wide + upward * high, middle + right * wide - upward * high,
          middle - right * wide + upward * high, middle - right * wide - upward * high}) {
        if (const std::string across = solidBetween(eye, corner, things); !across.empty())
            return "in " + levelName() + " " + across + " stands across the near plane of the eye at " + text(eye) +
                   ", looking " + text(front * 100);
    }
    return "";
}

namespace {

class NothingAcrossTheNearPlane final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        if (!m_steady.update(sight)) return "";
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!camera) return "";
        const vector3df eye = camera->getAbsolutePosition();
        vector3df front = camera->getTarget() - eye;
        front.normalize();
        return acrossTheNearPlane(eye, front, camera->getUpVector(), camera->getNearValue(), camera->getFOV(),
                                  camera->getAspectRatio());
    }

private:
    Steady m_steady;
};

/// Where each finger that is down went down, and whether that was on something that a screen draws.
class Fingers {
public:
    void update(const RuleSight& sight) {
        m_released.clear();
        for (const PlayInput& input : sight.inputs) {
            if (input.kind == PlayInput::Press) m_down[input.pointer] = controlAt(sight, input.x, input.y);
            if (input.kind == PlayInput::Release && m_down.count(input.pointer)) {
                m_released[input.pointer] = m_down[input.pointer];
                m_down.erase(input.pointer);
            }
        }
    }
    /// Some finger that is down, or was lifted before this frame, went down off every control.
    bool anyOffControls() const {
        for (const auto& [pointer, control] : m_down)
            if (control.empty()) return true;
        for (const auto& [pointer, control] : m_released)
            if (control.empty()) return true;
        return false;
    }
    bool anyDown() const { return !m_down.empty() || !m_released.empty(); }
    /// The controls that the fingers down (or lifted before this frame) went down on, as "screen 12's btn_menu".
    std::string controls() const {
        std::string named;
        for (const auto* fingers : {&m_down, &m_released})
            for (const auto& [pointer, control] : *fingers) named += (named.empty() ? "" : ", ") + control;
        return named;
    }

private:
    /// The control drawn under a finger put down there, named; empty where none is.
    static std::string controlAt(const RuleSight& sight, int x, int y) {
        for (const ShownElement& element : sight.shown())
            if (element.holds(x, y) && !answersNoTouch(element))
                return "screen " + std::to_string(element.screen) + "'s " + element.path + " at " + std::to_string(x) +
                       ", " + std::to_string(y);
        return "";
    }
    /// What is drawn over the field but answers no touch, so that the field leaves the drag of the view to a finger
    /// put down on it: the level's title banner and a transition, which come and go by themselves, a screen that
    /// fades out as it closes (a shop left), and the hand button with nothing before the leader to act on.
    static bool answersNoTouch(const ShownElement& element) {
        if (element.screen == MENU_MAP_TITLE || element.screen == MENU_TRANSITION) return true;
        if (const MenuMgr* menus = menusOf(); menus && menus->isClosing(element.screen)) return true;
        const GameFlow* game = flowOf();
        return element.screen == MENU_GET_ITEM && element.path == "btn_action" && game && !game->focus().object;
    }
    std::map<int, std::string> m_down;
    std::map<int, std::string> m_released;
};

class CameraTurnsByDragOnly final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        // The fingers are read from what the last frame drew, where the player saw the controls.
        m_fingers.update(sight);
        const bool steady = m_steady.update(sight);
        GameFlow* game = flowOf();
        const CBoundCamera* follow = game && game->cameraSet().follow ? game->cameraSet().follow.get() : nullptr;
        if (!follow || !steady) {
            m_last.reset();
            m_lastAcross.reset();
            return "";
        }
        if (std::string seen = shownViewTurns(*follow); !seen.empty()) return seen;
        const vector3df now = follow->GetGoalDirection();
        const std::optional<vector3df> before = std::exchange(m_last, now);
        const unsigned ownTurns = std::exchange(m_ownTurns, follow->GetOwnTurns());
        if (!before || (now - *before).getLength() < 1e-4f || m_fingers.anyOffControls()) return "";
        const float degrees = std::acos(std::clamp(now.dotProduct(*before), -1.0f, 1.0f)) * 57.29578f;
        // The camera turns the view by itself only where its line leaves the eye right over the leader: something
        // solid shuts that line close behind him, or hides him from its far end.
        if (follow->GetOwnTurns() != ownTurns) {
            const std::string shut = lineShut(*before, *fieldLeader());
            if (!shut.empty()) return "";
            return "in " + levelName() + " the camera turned by itself by " +
                   std::to_string(int(std::lround(degrees))) + " degrees, from " + text(*before * 100) + " to " +
                   text(now * 100) + ", though nothing shut the line behind the leader it left";
        }
        return "in " + levelName() + " the camera turned by " + std::to_string(int(std::lround(degrees))) +
               " degrees, from " + text(*before * 100) + " to " + text(now * 100) + ", with " +
               (m_fingers.anyDown() ? "every finger on a control (" + m_fingers.controls() + ")" : "no finger down");
    }

private:
    /// Along the view's line within this much of the top of the leader's body, an eye clear of his body
    /// (`CBoundCamera::BodyClearance`) stands short of the least that it keeps off him across the ground
    /// (`CBoundCamera::LeastAcross`).
    static constexpr float kShutWithin = CBoundCamera::BodyClearance + CBoundCamera::LeastAcross;

    /// What shuts the line from the top of the leader's body along `back`: the solid met on it within
    /// `kShutWithin`, or what hides him from its place there. Empty where nothing does.
    static std::string lineShut(const vector3df& back, const CPlayer& leader) {
        const auto things = solidThingsDrawn();
        const vector3df top = centreOf(leader) + vector3df(0, 0, leader.m_radii.z);
        const vector3df far = top + back * kShutWithin;
        if (std::string met = solidBetween(top, far, things); !met.empty()) return met;
        return hidingLeader(far, leader, things);
    }

    /// The steepest that the view looks down, below the level: whatever a wall does, the view keeps a way across
    /// the ground for the stick to push along, and the player sees where he walks.
    static constexpr float kSteepestDegrees = 60;
    /// What a frame's rounding may turn the view across the ground.
    static constexpr float kRounding = 0.05f;

    static float degreesBetween(const vector3df& a, const vector3df& b) {
        return std::acos(std::clamp(a.dotProduct(b), -1.0f, 1.0f)) * 57.29578f;
    }

    /// The view that the player sees faces a way across the ground, and keeps it from one frame to the next unless
    /// he drags it round: once his finger is off, it may still come round to where he left it, never turn away.
    std::string shownViewTurns(const CBoundCamera& follow) {
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!camera) return "";
        vector3df front = camera->getTarget() - camera->getAbsolutePosition();
        front.normalize();
        vector3df across{front.x, front.y, 0};
        const float length = across.getLength();
        const float down = std::atan2(-front.z, length) * 57.29578f;
        if (down > kSteepestDegrees + kRounding) {
            m_lastAcross.reset();
            return "in " + levelName() + " the view from " + text(camera->getAbsolutePosition()) + " looks down by " +
                   std::to_string(int(std::lround(down))) + " degrees, " + text(front * 100) + ", more steeply than " +
                   std::to_string(int(kSteepestDegrees));
        }
        across /= length;
        const vector3df goal = vector3df(-follow.GetGoalDirection().x, -follow.GetGoalDirection().y, 0).normalize();
        const std::optional<vector3df> before = std::exchange(m_lastAcross, across);
        if (!before || m_fingers.anyOffControls()) return "";
        const float turned = degreesBetween(across, *before);
        const float left = degreesBetween(*before, goal);
        if (turned <= kRounding) return "";
        if (turned <= left + kRounding && degreesBetween(across, goal) <= left + kRounding) return "";
        return "in " + levelName() + " the view turned across the ground by " + std::to_string(turned) +
               " degrees in one frame, from " + text(*before * 100) + " to " + text(across * 100) +
               ", with no finger dragging it, where the player left it facing " + text(goal * 100);
    }

    Steady m_steady;
    Fingers m_fingers;
    std::optional<vector3df> m_last;
    std::optional<vector3df> m_lastAcross;
    unsigned m_ownTurns = 0;
};

class ViewNotHeldOverHead final : public PlayRule {
public:
    /// Tilted down this far or more, the view looks at the ground under the leader: the steepest that the camera
    /// tilts, less what a frame's rounding takes off it.
    static constexpr float kSteepDegrees = 59.5f;
    /// Nearer the leader's feet across the ground than this share of the camera's distance, the eye stands over his
    /// head rather than behind him.
    static constexpr float kOverShare = 0.25f;
    /// Two seconds: long enough for the camera to find a way to frame him once nothing holds it there.
    static constexpr int kHeldFrames = 120;

    std::string check(const RuleSight& sight) override {
        m_fingers.update(sight);
        GameFlow* game = flowOf();
        const CBoundCamera* follow = game && game->cameraSet().follow ? game->cameraSet().follow.get() : nullptr;
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        // A finger that drags the view holds it where the player wants it.
        if (!m_steady.update(sight) || !follow || !camera || game->pause().any() || m_fingers.anyOffControls()) {
            m_held = 0;
            return "";
        }
        const vector3df eye = camera->getAbsolutePosition(), feet = fieldLeader()->CMovement::m_position;
        vector3df front = camera->getTarget() - eye;
        front.normalize();
        const float down = std::atan2(-front.z, std::hypot(front.x, front.y)) * 57.29578f;
        const float across = std::hypot(eye.x - feet.x, eye.y - feet.y);
        if (down < kSteepDegrees || across >= follow->GetGoalDistance() * kOverShare) {
            m_held = 0;
            return "";
        }
        if (sight.gameRan) ++m_held;
        if (m_held != kHeldFrames) return "";
        return "in " + levelName() + " the view from " + text(eye) + " has looked down by " +
               std::to_string(int(std::lround(down))) + " degrees over the leader's head, " +
               std::to_string(int(across)) + " across the ground from his feet at " + text(feet) + ", for " +
               std::to_string(m_held) + " frames with no finger dragging it";
    }

private:
    Steady m_steady;
    Fingers m_fingers;
    int m_held = 0;
};

class BattleCameraClearOfCombatants final : public PlayRule {
public:
    /// The eye keeps this far outside a combatant's drawn box.
    static constexpr float kClearance = 30;

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        if (!game || !camera || game->getState() != GAME_BATTLE || !game->battle() || sight.viewHidden()) return "";
        const vector3df eye = camera->getAbsolutePosition();
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        for (int slot = 0; slot < fighters.GetTotalNum(); ++slot) {
            CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot));
            kelvor::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
            if (!mesh || !mesh->isVisible()) continue;
            kelvor::core::aabbox3df box = mesh->getTransformedBoundingBox();
            box.minEdge -= vector3df(kClearance, kClearance, kClearance);
            box.maxEdge += vector3df(kClearance, kClearance, kClearance);
            if (box.isPointInside(eye))
                return "the battle's eye at " + text(eye) + " stands inside " + fighter->Info().m_strName +
                       "'s drawn box " + text(box.minEdge) + " to " + text(box.maxEdge);
        }
        return "";
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The ground.

class LeaderOnGround final : public PlayRule {
public:
    /// How far under his feet the ground may lie, as on a step down or a slope.
    static constexpr float kFootReach = 60;
    /// The steepest ground that one walks on: its normal's upward part.
    static constexpr float kWalkable = 0.5f;
    /// Frames off the ground, as in a drop from a step, before he counts as fallen.
    static constexpr int kAirborne = 30;

    std::string check(const RuleSight& sight) override {
        CPlayer* leader = m_steady.update(sight) ? fieldLeader() : nullptr;
        if (!leader || leader->IsMounted()) {
            m_off = 0;
            return "";
        }
        GameFlow& game = *flowOf();
        // While the game is paused (a chapter's close, a screen over the field) nothing falls: a leader that a script
        // put in the air meanwhile comes down when the pause ends, and the frames of the pause are not counted.
        if (game.pause().any()) return "";
        const vector3df centre = centreOf(*leader);
        const vector3df down{0, 0, -1};
        vector3df hit, normal;
        const float reach = leader->m_radii.z + kFootReach;
        const bool ground = game.physics()->GetRayCollisionResult(centre, down, hit, reach, &normal) != 0;
        if (ground && normal.z >= kWalkable) {
            m_off = 0;
            return "";
        }
        if (sight.gameRan) ++m_off;
        if (m_off < kAirborne) return "";
        return "in " + levelName() + " the leader's feet at " + text(leader->CMovement::m_position) + " have had " +
               (ground ? "ground too steep to walk on, normal " + text(normal * 100) + "," : "no ground") +
               " under them for " + std::to_string(m_off) + " frames";
    }

private:
    Steady m_steady;
    int m_off = 0;
};

/// The point of a triangle nearest a point, inside it or on its edges.
vector3df nearestOnTriangle(const vector3df& p, const vector3df& a, const vector3df& b, const vector3df& c) {
    const vector3df ab = b - a, ac = c - a, ap = p - a;
    const float d1 = ab.dotProduct(ap), d2 = ac.dotProduct(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const vector3df bp = p - b;
    const float d3 = ab.dotProduct(bp), d4 = ac.dotProduct(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const vector3df cp = p - c;
    const float d5 = ab.dotProduct(cp), d6 = ac.dotProduct(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float whole = va + vb + vc;
    return a + ab * (vb / whole) + ac * (vc / whole);
}

/// Where the level's walls stand in a body (its ellipsoid about `centre`, `radii` its half sizes): empty where they
/// stand outside it. The level's sweep holds a walking body at its radius from every surface, so that what reaches
/// into the inner three quarters of it, in the body's own proportions, was put there; the ground under him and the
/// edges of the steps he climbs touch it below his knee and are the ground's. A middle inside the level's solid
/// (a wall thicker than the body, a house) has the back of a surface over it: a ray straight up meets a top from
/// below before any ceiling.
std::string wallsInBody(const vector3df& centre, const vector3df& radii) {
    constexpr float kCore = 0.75f;
    constexpr float kKnee = 50;
    constexpr std::size_t kTriangles = 1024;
    GameFlow* game = flowOf();
    CPhysicalWorld* world = game ? game->physics() : nullptr;
    if (!world || !(radii.x > 0 && radii.y > 0 && radii.z > 0)) return "";
    static std::vector<COctree::_Triangle> near(kTriangles);
    const int count = world->GetTrianglesNear(centre - radii, centre + radii, near);
    const vector3df core = radii * kCore;
    const auto scaled = [&](const vector3df& v) { return vector3df(v.x / core.x, v.y / core.y, v.z / core.z); };
    const vector3df middle = scaled(centre);
    const float feet = centre.z - radii.z;
    for (int index = 0; index < count; ++index) {
        const COctree::_Triangle& triangle = near[index];
        const vector3df nearest =
            nearestOnTriangle(middle, scaled(triangle.v0), scaled(triangle.v1), scaled(triangle.v2));
        if ((nearest - middle).getLength() >= 1) continue;
        const vector3df at(nearest.x * core.x, nearest.y * core.y, nearest.z * core.z);
        if (at.z < feet + kKnee) continue;
        return "the level's surface at " + text(at) + " stands " +
               std::to_string(int(std::lround(std::hypot(at.x - centre.x, at.y - centre.y)))) +
               " from the middle across the ground, " + std::to_string(int(std::lround(at.z - feet))) +
               " over the feet, inside the body";
    }
    vector3df min, max;
    if (!world->GetLevelExtent(min, max) || centre.z >= max.z) return "";
    vector3df hit, normal;
    if (world->GetRayCollisionResult(centre, {0, 0, 1}, hit, max.z - centre.z + 1, &normal) && normal.z > 0)
        return "the middle stands inside the level's solid, under its surface at " + text(hit);
    return "";
}

class LeaderInsideNothingSolid final : public PlayRule {
public:
    /// Nearer than this share of their two bodies, middle to middle across the ground, the leader and a person of
    /// the level (a townsman, a monster) stand in one another.
    static constexpr float kPeopleShare = 0.5f;

    /// What is drawn of him reaches half as far from his middle as his body does in the world; nearer than that to
    /// what is drawn of a thing, he stands in it.
    static constexpr float kDrawnShare = 0.5f;
    /// What rises no higher than this over his feet he steps over.
    static constexpr float kKnee = 50;
    /// A foe that chases him as he walks along a wall may meet him for a frame or two where the world slides their
    /// steps; one that stands in him longer than this is seen there.
    static constexpr int kFoeFrames = 10;

    std::string check(const RuleSight& sight) override {
        // From the first frame that he stands in the field: wherever he was put (an arrival, a loaded game, a script,
        // the way back from a battle), he was put outside every thing, not left to be pushed out of it.
        CPlayer* leader = fieldLeader();
        if (!leader) {
            m_foeFrames = 0;
            return "";
        }
        const vector3df centre = centreOf(*leader);
        const float feet = leader->CMovement::m_position.z;
        if (const std::string walls = wallsInBody(centre, leader->m_radii); !walls.empty())
            return "in " + levelName() + " the leader, his middle at " + text(centre) + ": " + walls;
        std::string inFoe;
        for (const auto& body : flowOf()->physics()->GetBodies()) {
            if (!body || body.get() == leader) continue;
            if (const auto* person = dynamic_cast<const CCharacter*>(body.get())) {
                std::string inside = insidePerson(*leader, *person);
                if (inside.empty()) continue;
                if (!roamingFoe(*person)) return inside;
                if (inFoe.empty()) inFoe = std::move(inside);
                continue;
            }
            auto* thing = dynamic_cast<CMapObject*>(body.get());
            kelvor::scene::ISceneNode* mesh = thing ? thing->GetMeshNode() : nullptr;
            kelvor::core::aabbox3df drawing;
            const bool drawn = mesh && drawnBox(*mesh, drawing);
            // A thing drawn flat on the ground, as a way on, is walked over.
            const bool standing = drawn && drawing.maxEdge.z > feet + kKnee;
            // What the player sees of a thing standing in the level, or the box that the world keeps for a solid body
            // that draws nothing: one made without a model, or hidden (by a script, by a battle), whose body still
            // stands in the world and stops him.
            std::vector<kelvor::core::aabbox3df> boxes;
            if (standing)
                boxes.push_back(drawing);
            else if (!drawn && body->HasFlags(CPhysicsObject::Solid))
                boxes.emplace_back(body->m_position + body->m_cornerMin, body->m_position + body->m_cornerMax);
            for (const auto& box : boxes) {
                if (centre.z + leader->m_radii.z < box.minEdge.z || centre.z - leader->m_radii.z > box.maxEdge.z)
                    continue;
                const float outX = std::max({box.minEdge.x - centre.x, centre.x - box.maxEdge.x, 0.0f});
                const float outY = std::max({box.minEdge.y - centre.y, centre.y - box.maxEdge.y, 0.0f});
                const float reach = leader->m_radii.x * kDrawnShare;
                if (std::hypot(outX, outY) >= reach) continue;
                return "in " + levelName() + " the leader, his middle at " + text(centre) + ", stands " +
                       std::to_string(int(reach - std::hypot(outX, outY))) + " into " +
                       (thing ? thing->GetBaseName() : std::string("a body")) + ", " + text(box.minEdge) + " to " +
                       text(box.maxEdge);
            }
        }
        m_foeFrames = inFoe.empty() ? 0 : m_foeFrames + (sight.gameRan ? 1 : 0);
        if (m_foeFrames > kFoeFrames) return inFoe + " for " + std::to_string(m_foeFrames) + " frames";
        return "";
    }

private:
    static bool roamingFoe(const CCharacter& person) {
        return person.GetObjectType() == GOBJ_NPC && person.m_battleInfo != nullptr;
    }

    int m_foeFrames = 0;

    /// Whom the field shows of the level's people: those drawn, who touch the world; the leader's party walks in him.
    /// A roaming foe has no solid body, for its touch starts a battle; but it is drawn as a body all the same, and
    /// only in the frame whose touch starts its battle may it reach into him.
    static std::string insidePerson(const CPlayer& leader, const CCharacter& person) {
        kelvor::scene::ISceneNode* mesh = person.GetMeshNode();
        const bool foe = roamingFoe(person);
        if (person.m_flags == 0 || !mesh || !mesh->isVisible()) return "";
        if (!person.HasFlags(CPhysicsObject::Solid) && !foe) return "";
        const GameFlow* game = flowOf();
        if (foe && game->isStateChangePending() && game->encounter().npc == &person) return "";
        const vector3df off = person.CMovement::m_position - leader.CMovement::m_position;
        if (std::abs(off.z) > leader.m_radii.z + person.m_radii.z) return "";
        const float apart = std::hypot(off.x, off.y);
        const float reach = (leader.m_radii.x + person.m_radii.x) * kPeopleShare;
        if (apart >= reach) return "";
        return "in " + levelName() + " the leader at " + text(leader.CMovement::m_position) + " stands " +
               std::to_string(int(reach - apart)) + " into " + person.GetBaseName() + " at " +
               text(person.CMovement::m_position);
    }
};

class PeopleOutsideTheWalls final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        // The level's people as the field shows them: wherever they were put (a marker, a script) or walked.
        if (!fieldLeader()) return "";
        for (const auto& body : flowOf()->physics()->GetBodies()) {
            const auto* person = dynamic_cast<const CCharacter*>(body.get());
            if (!person || person->GetObjectType() != GOBJ_NPC || person->IsBattle() || person->m_flags == 0) continue;
            const kelvor::scene::ISceneNode* mesh = person->GetMeshNode();
            if (!mesh || !mesh->isVisible()) continue;
            if (const std::string walls = wallsInBody(person->CPhysicsObject::m_position, person->m_radii);
                !walls.empty())
                return "in " + levelName() + " " + person->GetBaseName() + ", the middle at " +
                       text(person->CPhysicsObject::m_position) + ": " + walls;
        }
        return "";
    }
};

class LeaderDrawnWhereHisBodyIs final : public PlayRule {
public:
    /// Farther than this across the ground from his body, his figure stands where he is not.
    static constexpr float kApart = 10;

    std::string check(const RuleSight&) override {
        // Wherever the game put him (an arrival, a loaded game, the way back from a battle or a race, a script), the
        // frame draws him where his body stands, from the first frame that draws him there: the way back from a race
        // draws one of its own before the field's. His figure follows an animation of its own only where one drives
        // it.
        const GameFlow* game = flowOf();
        const bool drawsField =
            game && game->level().ready && (game->getState() == GAME_FIELD_SCENE || game->getState() == GAME_RACE_END);
        const CPlayer* leader = drawsField ? game->getLeader() : nullptr;
        const kelvor::scene::ISceneNode* mesh = leader ? leader->GetMeshNode() : nullptr;
        if (!mesh || !mesh->isVisible() || leader->IsBattle() || leader->m_externallyDriven) return "";
        const vector3df drawn = mesh->getAbsolutePosition();
        const vector3df body = centreOf(*leader);
        const float apart = std::hypot(drawn.x - body.x, drawn.y - body.y);
        if (apart <= kApart) return "";
        return "in " + levelName() + " the leader is drawn at " + text(drawn) + ", " +
               std::to_string(int(std::lround(apart))) + " across the ground from his body at " + text(body);
    }
};

class MarkerOnTheMap final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        MenuMgr* menus = menusOf();
        if (!menus || !menus->isEnabled(MENU_MINI_MAP)) return "";
        // The map marks a leader who stands in a level; opened where none stands (a screen's own test at the title),
        // it has no one to mark.
        const GameFlow* game = flowOf();
        if (!game || game->getState() != GAME_FIELD_SCENE || !game->level().ready) return "";
        const ShownElement* hero = shownAt(sight, MENU_MINI_MAP, "hero");
        const ShownElement* plan = shownAt(sight, MENU_MINI_MAP, "plans");
        if (!hero || !plan) return "";
        const int x = (hero->left + hero->right) / 2, y = (hero->top + hero->bottom) / 2;
        if (x >= plan->left && x <= plan->right && y >= plan->top && y <= plan->bottom) return "";
        return "the map of " + levelName() + " draws the leader's mark at " + std::to_string(x) + ", " +
               std::to_string(y) + ", off its plan from " + std::to_string(plan->left) + ", " +
               std::to_string(plan->top) + " to " + std::to_string(plan->right) + ", " + std::to_string(plan->bottom);
    }
};

}  // namespace

std::unique_ptr<PlayRule> leaderInView() {
    return std::make_unique<LeaderInView>();
}

std::unique_ptr<PlayRule> cameraClearOfLeader() {
    return std::make_unique<CameraClearOfLeader>();
}

std::unique_ptr<PlayRule> cameraStandsBack() {
    return std::make_unique<CameraStandsBack>();
}

std::unique_ptr<PlayRule> noWallBeforeLeader() {
    return std::make_unique<NoWallBeforeLeader>();
}

std::unique_ptr<PlayRule> nothingAcrossTheNearPlane() {
    return std::make_unique<NothingAcrossTheNearPlane>();
}

std::unique_ptr<PlayRule> cameraTurnsByDragOnly() {
    return std::make_unique<CameraTurnsByDragOnly>();
}

std::unique_ptr<PlayRule> viewNotHeldOverHead() {
    return std::make_unique<ViewNotHeldOverHead>();
}

std::unique_ptr<PlayRule> battleCameraClearOfCombatants() {
    return std::make_unique<BattleCameraClearOfCombatants>();
}

std::unique_ptr<PlayRule> leaderOnGround() {
    return std::make_unique<LeaderOnGround>();
}

std::unique_ptr<PlayRule> leaderInsideNothingSolid() {
    return std::make_unique<LeaderInsideNothingSolid>();
}

std::unique_ptr<PlayRule> peopleOutsideTheWalls() {
    return std::make_unique<PeopleOutsideTheWalls>();
}

std::unique_ptr<PlayRule> leaderDrawnWhereHisBodyIs() {
    return std::make_unique<LeaderDrawnWhereHisBodyIs>();
}

std::unique_ptr<PlayRule> markerOnTheMap() {
    return std::make_unique<MarkerOnTheMap>();
}

}  // namespace support::rules
