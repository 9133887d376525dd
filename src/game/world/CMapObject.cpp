/*
 * Gives field objects their body size, velocity damping and animation events. Create loads the
 * mesh and derives the radii from its box; Update advances the animation and damps the velocity,
 * while the mesh is placed only when a collision result comes in. Animation events, the end of a
 * loop included, pass through EventsCallback to the script port.
 */
#include "game/world/CMapObject.h"

#include "game/data/Ports.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>
#include <cmath>

using kelvor::core::vector3df;

namespace {

/// The damping of a map object's velocity, per update.
constexpr float kDamping = 0.9f;
constexpr float kFastestFall = -30;

vector3df halfExtentsOf(const kelvor::scene::ISceneNode& node) {
    const kelvor::core::aabbox3df& box = node.getBoundingBox();
    return (box.maxEdge - box.minEdge) * 0.5f;
}

}  // namespace

CMapObject::CMapObject() {
    SetObjectType(GOBJ_MAPOBJECT);
}

CMapObject::~CMapObject() = default;

void CMapObject::SetKind(GAME_OBJECT_TYPE type, std::uint32_t clearedFlags) {
    SetObjectType(type);
    m_flags &= ~clearedFlags;
}

// Half extents (3, 5, 2) give radii (3, 5, 5), while (3, 5, 8) stay as they are.
void CMapObject::SetRadiiFromBox(const vector3df& halfExtents) {
    m_radii = halfExtents;
    if (m_radii.x > m_radii.z || m_radii.y > m_radii.z) m_radii.z = std::max(m_radii.x, m_radii.y);
}

void CMapObject::Create(const char* file, kelvor::video::IVideoDriver* driver,
                        kelvor::collada::CColladaFactory* factory) {
    LoadMeshAndAnimator(driver, factory, file, nullptr);
    if (m_mesh) SetRadiiFromBox(halfExtentsOf(*m_mesh));
}

// A steady acceleration of 2 along x brings the velocity towards 18, where (18 + 2) * 0.9 = 18.
// The impulse counts for one update only.
void CMapObject::DampVelocity() {
    const float ax = m_impulse.x + m_acceleration.x;
    const float ay = m_impulse.y + m_acceleration.y;
    m_velocity.x = (m_velocity.x + ax) * kDamping;
    m_velocity.y = (m_velocity.y + ay) * kDamping;
    m_velocity.z = std::max((m_velocity.z + m_impulse.z + m_acceleration.z) * kDamping, kFastestFall);
    // Damping alone would never quite reach zero, so slow sideways drift is cut off here. Height
    // is left out, so a fall goes on.
    if (std::fabs(ax) < 1 && std::fabs(ay) < 1 && m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y < 0.5f) {
        m_velocity.x = m_velocity.y = 0;
    }
    m_impulse = {};
}

void CMapObject::Update(int dt) {
    UpdateAnim(static_cast<std::uint32_t>(std::max(dt, 0)));
    DampVelocity();
}

void CMapObject::OnCollideUpdateResult(const vector3df& position, int, const vector3df& normal) {
    CPhysicsObject::OnCollideUpdateResult(position, 0, normal);
    if (m_mesh) m_mesh->setPosition(m_position - vector3df(0, 0, m_radii.z));
}

void CMapObject::OnLoop() {
    // The virtual call lets a class that overrides EventsCallback, as CFlag does, also decide what
    // the end of a loop does.
    const kelvor::collada::STriggeredEvent end{0, kAnimEndEvent};
    EventsCallback(end);
}

void CMapObject::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    ports::get<IScriptEvents>().AniEvent(*this, event.name ? event.name : "");
}
