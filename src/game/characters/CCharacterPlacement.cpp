// Where a character stands: its place and turn, which its mesh and its physics body follow, the frame's steps, and the
// shadow kept on the ground under it.

#include "game/characters/CCharacter.h"

#include "game/camera/DrawnBox.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/Angles.h"
#include "game/data/Ports.h"
#include "game/effects/CEffect.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/physics/Collision.h"
#include "game/physics/LevelPlace.h"
#include "game/world/CMapObject.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/WorldPorts.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>

using kelvor::core::aabbox3df;
using kelvor::core::vector3df;
using kelvor::scene::ISceneNode;

namespace {

constexpr float kShadowRayLift = 500;
constexpr float kShadowRayLength = 2000;
constexpr float kShadowLift = 5;

/// How many times a place is moved out of the things around it: each move may bring it against another.
constexpr int kClearingPasses = 4;

/// What is drawn of a figure reaches this share of its body's radius from its middle, across the ground.
constexpr float kDrawnShare = 0.5f;

/// What a thing draws no higher than this over his feet he steps over: a way on, drawn flat on the ground.
constexpr float kKnee = 50;

/// How far past the reach of what he draws a place out of a thing's drawing lies, so that it stays out as the
/// level's sweep takes the step.
constexpr float kDrawnClearance = 0.5f;

/// How far past the reach of what they draw the leader and a foe are put apart: each step is measured against where
/// the other's ends, which the level's sweep then moves by a little.
constexpr float kApartClearance = 4;

/// A foe that roams the field: its touch starts a battle, so that its body stops nobody, but it is drawn as a body.
bool roamingFoe(const CCharacter& character) {
    return character.GetObjectType() == GOBJ_NPC && !character.IsBattle() && character.m_battleInfo &&
           character.m_flags != 0;
}

/// The way out along the ground for one `apart` from a body's middle by `distance`: away from the middle, or, right
/// on it, back from the way he faces (`facing`), or south where he faces no way across the ground.
vector3df wayOut(const vector3df& apart, float distance, const vector3df& facing) {
    vector3df way = distance > 0 ? apart / distance : vector3df(-facing.x, -facing.y, 0);
    if (way.getLength() == 0) way = {0, -1, 0};
    return way.normalize();
}

/// The ways across the ground along which places out of the level's walls are looked for round a place.
constexpr int kWallWays = 16;
/// The rings of places looked at round one in a wall, each this share of the body's radius farther out.
constexpr float kWallRingShare = 0.25f;
constexpr int kWallRings = 24;
/// Nearer than this share of his body's half sizes to the level's walls, a body stands in one: the sweep holds him at
/// them as he walks.
constexpr float kInWallShare = 0.9f;
/// How far past his body a place put out of a wall lies, so that the level's sweep takes it as it stands.
constexpr float kWallClearance = 1;
/// The tops over a body under the level's ground looked at, one over the other, for one that holds him.
constexpr int kWallRises = 8;
/// The level's triangles looked at round one body: more than its sweep takes, so that none is passed over.
constexpr std::size_t kWallTriangles = 512;

vector3df wallWay(int way) {
    const float angle = angles::FullTurn * static_cast<float>(way) / kWallWays;
    return {std::cos(angle), std::sin(angle), 0};
}

/// The first surface of the level straight up from a point, where it is a top met from below: the point lies inside
/// the level's solid or under its ground. None where nothing stands over it, or a floor's upper side does.
std::optional<vector3df> topOver(CPhysicalWorld& world, const vector3df& at) {
    vector3df min, max, top, normal;
    if (!world.GetLevelExtent(min, max) || at.z >= max.z) return std::nullopt;
    if (!world.GetRayCollisionResult(at, {0, 0, 1}, top, max.z - at.z + 1, &normal) || normal.z <= 0)
        return std::nullopt;
    return top;
}

/// Whether the level's walls reach into a body about `middle` (the ellipsoid of its half sizes `radii`, each taken
/// `share` times and then grown by `grown`), anywhere higher than his knee over its feet: what stands lower is the
/// ground he stands on and the edges of the steps he climbs. A middle inside the level's solid, however thick, has the
/// back of a surface over it: straight up, the first that it meets is a top, met from below.
bool inTheWalls(CPhysicalWorld& world, const vector3df& middle, const vector3df& radii, float share, float grown) {
    static std::array<COctree::_Triangle, kWallTriangles> near;
    const vector3df reach = radii * share + vector3df(grown, grown, grown);
    const int count = world.GetTrianglesNear(middle - reach, middle + reach, near);
    const vector3df scale(1 / reach.x, 1 / reach.y, 1 / reach.z);
    const vector3df inside = middle * scale;
    const float knee = middle.z - radii.z + kKnee;
    for (int index = 0; index < count; ++index) {
        const COctree::_Triangle& wall = near[index];
        const vector3df nearest =
            collision::NearestPointOfTriangle(wall.v0 * scale, wall.v1 * scale, wall.v2 * scale, inside);
        if ((nearest - inside).getLength() < 1 && nearest.z * reach.z > knee) return true;
    }
    return topOver(world, middle).has_value();
}

/// Whether the level stands anywhere on the straight way between two middles.
bool wallBetween(CPhysicalWorld& world, const vector3df& from, const vector3df& to) {
    vector3df way = to - from;
    const float length = way.getLength();
    if (length <= 0) return false;
    vector3df hit;
    return world.GetRayCollisionResult(from, way / length, hit, length) != 0;
}

/// A place for the feet at `feet` whose body (middle `radii.z` over them) stands in the level's walls is moved the
/// nearest way out, to where the level's sweep would hold him: on the side of `from`, where he stood, when the level
/// leaves a way open from there, else on the other, and never into the bodies it was put out of (`clearOfBodies`);
/// one with nowhere to go is left as it is. Anywhere else the place is left as it is.
template <class ClearOfBodies>
vector3df outsideTheWalls(CPhysicalWorld& world, vector3df feet, const vector3df& from, const vector3df& radii,
                          const ClearOfBodies& clearOfBodies) {
    const vector3df middle(feet.x, feet.y, feet.z + radii.z);
    if (!(radii.x > 0 && radii.y > 0 && radii.z > 0) || !inTheWalls(world, middle, radii, kInWallShare, 0)) return feet;
    const vector3df before(from.x, from.y, from.z + radii.z);
    std::optional<vector3df> farSide;
    for (int ring = 1; ring <= kWallRings; ++ring) {
        const float distance = radii.x * kWallRingShare * static_cast<float>(ring);
        for (int way = 0; way < kWallWays; ++way) {
            const vector3df there = middle + wallWay(way) * distance;
            vector3df ground;
            if (!clearOfBodies(there) || inTheWalls(world, there, radii, 1, kWallClearance)) continue;
            if (!world.GetRayCollisionResult(there, {0, 0, -1}, ground, radii.z + kKnee)) continue;
            if (!wallBetween(world, before, there)) return {there.x, there.y, feet.z};
            if (!farSide) farSide = vector3df(there.x, there.y, feet.z);
        }
        if (farSide) return *farSide;
    }
    // Nowhere across the ground: a body under the level's ground (a marker or a script's place below it) comes up
    // on the top over it, the first one that holds him.
    vector3df below = middle;
    for (int rise = 0; rise < kWallRises; ++rise) {
        const std::optional<vector3df> top = topOver(world, below);
        if (!top) break;
        const vector3df there(top->x, top->y, top->z + kWallClearance + radii.z);
        if (clearOfBodies(there) && !inTheWalls(world, there, radii, 1, kWallClearance))
            return {there.x, there.y, there.z - radii.z};
        below = {top->x, top->y, top->z + kWallClearance};
    }
    return feet;
}

/// How far apart the leader and a roaming foe are put: a little past the reach of what they draw, so that the
/// sweep's last nudge leaves them apart.
float apartReach(const CCharacter& one, const CCharacter& other) {
    return (one.m_radii.x + other.m_radii.x) * kDrawnShare + kApartClearance;
}

/// Whether two bodies, `height` from one another, are too far apart in height for either to stand in the
/// other's way.
bool apartInHeight(const CCharacter& one, const CCharacter& other, float height) {
    return std::abs(height) > one.m_radii.z + other.m_radii.z;
}

/// The leader of the party as the field shows him: put in the level, not in a battle.
const CCharacter* fieldLeader() {
    const CPlayer* leader = partyLeader();
    return leader && !leader->IsBattle() && leader->m_flags != 0 ? leader : nullptr;
}

}  // namespace

vector3df CCharacter::ClearOfSolidThings(vector3df p) const {
    // A body that yields is pushed out of the solid things it walks into (CPhysicsObject::OnAfterDynamciCollide): it
    // is never put inside one either, wherever it is put (an arrival, a loaded game, a script, the way back from a
    // battle), but just outside, measured as the push measures, the nearest way. The level's people are pushed by
    // nothing, so that one put inside a thing would stand in it for good: they are put outside them as well.
    // Characters give way to each other by walking, and are left where they are put; but the leader, whom the player
    // sees, and the people who stand in his way are put outside one another, whichever of them is put. In the field
    // the player sees the things as they are drawn, which may reach past their bodies: both are put outside that too.
    CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
    if (!world) return p;
    const bool leader = GetObjectType() == GOBJ_PLAYER;
    const bool person = GetObjectType() == GOBJ_NPC && !IsBattle();
    if (!HasFlags(Pushable | Yields) && !person) return p;
    const auto keptApart = [&](const CPhysicsObject& body) {
        if (&body == this || !body.HasFlags(Solid)) return false;
        const auto* other = dynamic_cast<const CCharacter*>(&body);
        return !other || (leader && other->GetObjectType() == GOBJ_NPC) ||
               (person && HasFlags(Solid) && other->GetObjectType() == GOBJ_PLAYER);
    };
    const auto clearOfBodies = [&](const vector3df& at) {
        for (const auto& body : world->GetBodies()) {
            if (!body || !keptApart(*body)) continue;
            const vector3df apart(at.x - body->m_boxCentre.x, at.y - body->m_boxCentre.y, 0);
            if (apart.getLength() < body->GetRadius() + GetRadius()) return false;
        }
        return true;
    };
    for (int pass = 0; pass < kClearingPasses; ++pass) {
        bool moved = false;
        for (const auto& body : world->GetBodies()) {
            if (!body || !keptApart(*body)) continue;
            vector3df apart = p - body->m_boxCentre;
            apart.z = 0;
            const float reach = body->GetRadius() + GetRadius();
            const float distance = apart.getLength();
            if (distance >= reach) continue;
            const vector3df out = body->m_boxCentre + wayOut(apart, distance, m_facing) * reach;
            p.x = out.x;
            p.y = out.y;
            moved = true;
        }
        if ((leader || person) && !IsBattle()) {
            vector3df out = OutsideLeaderOrFoes(OutsideWhatThingsDraw(p, p.z + m_radii.z));
            // Nor is he put in the level's walls (a script's place on a wall's line, a marker beside one, or the
            // way out of a thing or a person): the sweep that holds him out of them as he walks cannot bring out a
            // body that stands in one, which then comes up on its top or out on its far side.
            out = outsideTheWalls(*world, out, CMovement::m_position, m_radii, clearOfBodies);
            moved = moved || out.x != p.x || out.y != p.y;
            p = out;
        }
        if (!moved) break;
    }
    return p;
}

vector3df CCharacter::OutsideWhatThingsDraw(vector3df p, float middle) const {
    const CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
    // A place that is no number (a script's wild one) has no nearest place outside anything.
    if (!world || !std::isfinite(p.x) || !std::isfinite(p.y)) return p;
    const float reach = m_radii.x * kDrawnShare;
    const float feet = middle - m_radii.z;
    for (int pass = 0; pass < kClearingPasses; ++pass) {
        bool moved = false;
        for (const auto& body : world->GetBodies()) {
            if (!body || body.get() == this || !body->HasFlags(Solid) || dynamic_cast<const CCharacter*>(body.get()))
                continue;
            // What the player sees of it: its drawn figure; or, of a solid body that draws nothing (none made, or
            // hidden by a script or a battle, whose body still stands and stops him), the world's box of its body.
            const auto* thing = dynamic_cast<const CMapObject*>(body.get());
            const ISceneNode* mesh = thing ? thing->GetMeshNode() : nullptr;
            aabbox3df box(body->m_position + body->m_cornerMin, body->m_position + body->m_cornerMax);
            aabbox3df drawn;
            if (mesh && DrawnBox(*mesh, drawn)) {
                if (drawn.maxEdge.z <= feet + kKnee) continue;
                box = drawn;
            }
            if (middle + m_radii.z < box.minEdge.z || middle - m_radii.z > box.maxEdge.z) continue;
            const float nearX = std::clamp(p.x, box.minEdge.x, box.maxEdge.x);
            const float nearY = std::clamp(p.y, box.minEdge.y, box.maxEdge.y);
            const float offX = p.x - nearX, offY = p.y - nearY;
            const float distance = std::hypot(offX, offY);
            if (distance >= reach) continue;
            const float out = reach + kDrawnClearance;
            if (distance > 0) {
                p.x = nearX + offX / distance * out;
                p.y = nearY + offY / distance * out;
            } else {
                // His middle within what it draws: out through its nearest side.
                const float sides[] = {p.x - box.minEdge.x, box.maxEdge.x - p.x, p.y - box.minEdge.y,
                                       box.maxEdge.y - p.y};
                const auto nearest = std::min_element(std::begin(sides), std::end(sides)) - std::begin(sides);
                if (nearest == 0) p.x = box.minEdge.x - out;
                if (nearest == 1) p.x = box.maxEdge.x + out;
                if (nearest == 2) p.y = box.minEdge.y - out;
                if (nearest == 3) p.y = box.maxEdge.y + out;
            }
            moved = true;
        }
        if (!moved) break;
    }
    return p;
}

vector3df CCharacter::OutsideLeaderOrFoes(vector3df p, bool stepping) const {
    // The leader and the foes that roam the field walk through each other's bodies, for a foe's touch is a battle.
    // Where the touch starts none (the leader disregarded by them, as while his first words are read, or a battle
    // already asked for), each would stand drawn inside the other: a foe walks up to him, and he up to it, and each
    // is put beside the other, as far as what is drawn of them reaches.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return p;
    const CCharacter* leader = fieldLeader();
    if (!leader) return p;
    const auto keepApartFrom = [&](const CCharacter& other) {
        // A step is measured against where the other's step ends, so that two walking at each other stop apart.
        vector3df at = other.CMovement::m_position;
        if (stepping) {
            at.x = other.CPhysicsObject::m_position.x + other.CPhysicsObject::m_velocity.x;
            at.y = other.CPhysicsObject::m_position.y + other.CPhysicsObject::m_velocity.y;
        }
        if (apartInHeight(*this, other, at.z - p.z)) return;
        const float reach = apartReach(*this, other);
        // Most are farther off than that along one axis or the other, which needs no distance worked out.
        if (std::abs(p.x - at.x) >= reach || std::abs(p.y - at.y) >= reach) return;
        const vector3df apart(p.x - at.x, p.y - at.y, 0);
        const float distance = apart.getLength();
        if (distance >= reach) return;
        const vector3df way = wayOut(apart, distance, m_facing);
        p.x = at.x + way.x * reach;
        p.y = at.y + way.y * reach;
    };
    if (roamingFoe(*this)) {
        keepApartFrom(*leader);
    } else if (leader == this) {
        const CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
        if (!world) return p;
        for (const auto& body : world->GetBodies()) {
            // Only a body that fights as it is touched may be a foe: the others are passed over without a look at
            // what they are.
            if (!body || !body->m_battleInfo) continue;
            const auto* other = dynamic_cast<const CCharacter*>(body.get());
            if (other && other != this && roamingFoe(*other)) keepApartFrom(*other);
        }
    }
    return p;
}

bool CCharacter::HeldOffByLeader() const {
    // A little farther than the reach at which they are put apart, so that a foe held there by the leader's step
    // counts as held.
    constexpr float kHeldMargin = 8;
    const CCharacter* leader = fieldLeader();
    if (!leader || leader == this || !roamingFoe(*this)) return false;
    const vector3df off = CMovement::m_position - leader->CMovement::m_position;
    if (apartInHeight(*this, *leader, off.z)) return false;
    const float reach = apartReach(*this, *leader) + kHeldMargin;
    return std::hypot(off.x, off.y) <= reach;
}

void putCharactersOutOf(CMapObject& thing) {
    const CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
    if (!world || !thing.HasFlags(CPhysicsObject::Solid)) return;
    // What it draws, and its body, are where it now stands before anyone is measured against them.
    if (ISceneNode* mesh = thing.GetMeshNode()) mesh->updateAbsolutePosition(true);
    thing.PlaceBox(thing.m_position);
    for (const auto& body : world->GetBodies()) {
        auto* character = dynamic_cast<CCharacter*>(body.get());
        if (!character || character->IsBattle()) continue;
        const vector3df at = character->CMovement::GetPos();
        const vector3df out = character->OutsideWhatThingsDraw(at, character->CPhysicsObject::m_position.z);
        if (out.x != at.x || out.y != at.y) character->SetPos(at);
    }
}

void putCharactersOutOfThings(const CWorldMapManager& level, unsigned kind) {
    for (CMapObject* thing : level.MapObjects()) {
        if (thing && (kind == 0 || static_cast<unsigned>(thing->GetObjectType()) == kind)) putCharactersOutOf(*thing);
    }
}

void CCharacter::SetPos(const vector3df& wanted) {
    // A place that is no number (a script's row handed 0/0 or an infinity, or a place worked out from one) puts the
    // character nowhere: he stays where he stands, where the level's walls, things and people still hold him. One
    // beyond every level is held at its edge.
    const std::optional<vector3df> place = levelPlace(wanted);
    if (!place) return;
    const vector3df p = ClearOfSolidThings(*place);
    CMovement::SetPos(p);
    if (ISceneNode* mesh = GetMeshNode()) mesh->setPosition(p);
    CPhysicsObject::m_position = p + vector3df(0, 0, m_radii.z);
    // The world moves a body's box at its next step; the next placement in this frame (a script's next row) is
    // measured against the box, so it stands where the body now stands.
    PlaceBox(CPhysicsObject::m_position);
    m_resting = false;
}

void CCharacter::OnAfterDynamciCollide() {
    CPhysicsObject::OnAfterDynamciCollide();
    // The push out of the things he walks into is soft (a share of the overlap at each step), so that a body held
    // against one by the stick settles in it by about twice its step: at an angle, towards a corner of what a thing
    // draws, the player saw the leader stand in it. Where his step would bring what is drawn of him into what a thing
    // draws, it is cut to end outside, the nearest way (he stops at its edge, and slides round it as he walks on at
    // an angle), before the level's walls and floors take it, so that it never ends in a wall either. Anywhere else
    // his step is left as the push made it.
    // A foe that roams the field, and the leader, stop where what is drawn of them would meet.
    const bool leader = GetObjectType() == GOBJ_PLAYER && !IsBattle() && HasFlags(Pushable | Yields);
    if (!leader && !roamingFoe(*this)) return;
    const vector3df from = CPhysicsObject::m_position;
    vector3df& step = CPhysicsObject::m_velocity;
    const vector3df wanted(from.x + step.x, from.y + step.y, from.z);
    const vector3df feet(wanted.x, wanted.y, from.z - m_radii.z);
    const vector3df clear = OutsideLeaderOrFoes(leader ? OutsideWhatThingsDraw(feet, from.z) : feet, true);
    const vector3df to(clear.x, clear.y, wanted.z);
    if (to.x == wanted.x && to.y == wanted.y) return;
    step.x = to.x - from.x;
    step.y = to.y - from.y;
}

void CCharacter::OnCollideUpdateResult(const vector3df& position, int, const vector3df& normal) {
    CPhysicsObject::m_position = position;
    m_contactNormal = normal;
    CMovement::m_position = position - vector3df(0, 0, m_radii.z);
    CMovement::m_velocity = {CPhysicsObject::m_velocity.x, CPhysicsObject::m_velocity.y, 0};
    RefreshVisual_Pos();
}

void CCharacter::RefreshVisual_Pos() {
    if (m_externallyDriven) return;
    if (ISceneNode* mesh = GetMeshNode()) mesh->setPosition(CMovement::m_position);
}

void CCharacter::RefreshVisual_Rot() {
    if (m_externallyDriven) return;
    ISceneNode* mesh = GetMeshNode();
    if (!mesh || (m_facing.x == 0 && m_facing.y == 0)) return;
    float theta = std::atan2(m_facing.y, m_facing.x);
    if (theta < 0) theta += angles::FullTurn;
    kelvor::core::quaternion rotation;
    rotation.fromAngleAxis(1.5f * angles::Pi - theta, vector3df(0, 0, 1));
    mesh->setRotation(rotation);
}

float CCharacter::ACOS(float x) {
    if (x <= -1) return angles::Pi;
    if (x >= 1) return 0;
    return std::acos(x);
}

ISceneNode* CCharacter::GetMeshNode() const {
    if (m_currentLOD && m_currentLOD != this) return m_currentLOD->GetMeshNode();
    return m_mesh.get();
}

void CCharacter::OnBattleArrival(const vector3df& goal) {
    CPhysicsObject::m_position.x = goal.x;
    CPhysicsObject::m_position.y = goal.y;
    if (ISceneNode* mesh = GetMeshNode()) mesh->setPosition({goal.x, goal.y, mesh->getPosition().z});
}

// The frame.

void CCharacter::Update(std::uint32_t dt) {
    SyncMovementAnimation();
    if (m_currentLOD && m_currentLOD != this) {
        m_currentLOD->UpdateAnim(dt);
    } else {
        UpdateAnim(dt);
    }
    const std::uint32_t steps = UpdateMovement(dt, IsBattle());
    // A walk ends right on its goal: a foe's chase, on the leader's own place.
    if (!IsBattle()) {
        const vector3df out = OutsideLeaderOrFoes(CMovement::m_position);
        CMovement::m_position.x = out.x;
        CMovement::m_position.y = out.y;
    }
    UpdatePhysics(dt);
    RefreshVisual_Rot();
    if (steps & GoalReached) ports::get<IScriptEvents>().MoveFinished(*this);
    if (ISceneNode* mesh = GetMeshNode()) {
        if ((mesh->isVisible() && !m_resting) || IsBattle()) UpdateShadow();
    }
}

void CCharacter::UpdatePhysics(std::uint32_t dt) {
    const float t = static_cast<float>(dt) * 0.2f;
    const vector3df f = m_impulse + m_acceleration * t;
    vector3df v = (CMovement::m_velocity + f) * 0.9f;
    const float h = vector3df(v.x, v.y, 0).getLength();
    v.z = std::max(v.z, h < 60 ? -60.0f : -h);
    if (std::fabs(f.x) < 1 && std::fabs(f.y) < 1 && v.x * v.x + v.y * v.y < 0.5f) v.x = v.y = 0;
    CPhysicsObject::m_velocity = v;
    CMovement::m_velocity = v;
    m_impulse = {};
}

void CCharacter::UpdateShadow() {
    if (!m_shadow || !m_shadow->GetMeshNode()) return;
    ISceneNode* node = m_shadow->GetMeshNode();
    CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
    vector3df hit;
    vector3df normal;
    const vector3df start = CPhysicsObject::m_position + vector3df(0, 0, kShadowRayLift);
    if (world && world->GetRayCollisionResult(start, {0, 0, -1}, hit, kShadowRayLength, &normal)) {
        kelvor::core::quaternion tilt;
        if (normal.z < 0.99999f) {
            tilt.fromAngleAxis(std::acos(std::clamp(normal.z, -1.0f, 1.0f)),
                               vector3df(normal.y, -normal.x, 0).normalize());
        }
        node->setRotation(tilt);
        node->setPosition(hit + vector3df(0, 0, kShadowLift));
    } else {
        const vector3df p = node->getPosition();
        node->setPosition({CPhysicsObject::m_position.x, CPhysicsObject::m_position.y, p.z});
    }
}
