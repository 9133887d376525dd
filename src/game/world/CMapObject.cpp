#include "game/world/CMapObject.h"

#include "game/effects/CEffect.h"
#include "game/quest/QuestSystem.h"
#include "game/world/WorldServices.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using kelvor::core::vector3df;

namespace {

/// The damping of a map object's velocity, per update.
constexpr float kDamping = 0.9f;
constexpr float kFastestFall = -30;
/// Treasure boxes are reached from this far beyond their mesh.
constexpr float kBoxReach = 70;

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

void CMapObject::SetRadiiFromBox(const vector3df& halfExtents) {
    m_radii = halfExtents;
    if (m_radii.x > m_radii.z || m_radii.y > m_radii.z) m_radii.z = std::max(m_radii.x, m_radii.y);
}

void CMapObject::Create(const char* file, kelvor::video::IVideoDriver* driver,
                        kelvor::collada::CColladaFactory* factory) {
    LoadMeshAndAnimator(driver, factory, file, nullptr);
    if (m_mesh) SetRadiiFromBox(halfExtentsOf(*m_mesh));
}

void CMapObject::DampVelocity() {
    const float ax = m_impulse.x + m_acceleration.x;
    const float ay = m_impulse.y + m_acceleration.y;
    m_velocity.x = (m_velocity.x + ax) * kDamping;
    m_velocity.y = (m_velocity.y + ay) * kDamping;
    m_velocity.z = std::max((m_velocity.z + m_impulse.z + m_acceleration.z) * kDamping, kFastestFall);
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
    const kelvor::collada::STriggeredEvent end{0, kAnimEndEvent};
    EventsCallback(end);
}

void CMapObject::ReportToApplication(const kelvor::collada::STriggeredEvent& event) {
    WorldServices().OnAniEvent(event, this, static_cast<std::uint32_t>(GetObjectType()));
}

void CMapObject::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    ReportToApplication(event);
    WorldServices().ScriptAniEvent(*this, event.name ? event.name : "");
}

// The kinds.

CTreasureBox::CTreasureBox() {
    SetKind(GOBJ_TREASUREBOX, Stepped | Pushable);
}

void CTreasureBox::Create(const char* file, kelvor::video::IVideoDriver* driver,
                          kelvor::collada::CColladaFactory* factory) {
    LoadMeshAndAnimator(driver, factory, file, nullptr);
    if (!m_mesh) return;
    vector3df half = halfExtentsOf(*m_mesh);
    half.x += kBoxReach;
    half.y += kBoxReach;
    SetRadiiFromBox(half);
}

CPotal::CPotal() {
    SetKind(GOBJ_POTAL, Stepped | Reserved | Yields | Solid);
}

CTrigger::CTrigger() {
    SetKind(GOBJ_TRIGGER, Stepped | Reserved | Pushable | Yields | Solid);
}

CGenPosition::CGenPosition() {
    SetKind(GOBJ_GENPOSITION, Reserved | Pushable | Yields | Solid);
}

CFlag::CFlag() {
    SetKind(GOBJ_FLAG, Stepped | Pushable);
}

CRaceCheckPoint::CRaceCheckPoint() {
    SetKind(GOBJ_RACECHECKPOINT, Stepped | Pushable);
}

CSavePoint::CSavePoint() {
    SetKind(GOBJ_SAVEPOINT, Stepped | Pushable);
}

CNaviGroupLinker::CNaviGroupLinker() {
    SetKind(GOBJ_NAVIGROUPLINKER, ~0u);
}

// Switches.

CSwitchObject::CSwitchObject() {
    SetKind(GOBJ_SWITCHOBJECT, Stepped | Pushable);
}

CSwitchObject::~CSwitchObject() {
    // The pool takes the glow back.
    if (m_glow) m_glow->Stop();
    m_actions.clear();
}

void CSwitchObject::AddAction(int state, const char* clip) {
    m_actions.emplace(state, clip ? clip : "");
}

int CSwitchObject::DoSwitch(int state) {
    if (state == m_currentState || m_pendingState != 0) return Refused;
    const auto action = m_actions.find(state);
    if (action != m_actions.end()) {
        m_pendingState = state;
        if (action->second.size() >= 2) {
            SetAnimWithSpeed(action->second.c_str(), 1.0f, false);
            return 0;
        }
        m_instant = true;
        return Complete(state);
    }
    if (m_instant) return Complete(m_pendingState);
    return 0;
}

int CSwitchObject::Complete(int state) {
    if (state == 0) return 0;
    m_currentState = state;
    m_pendingState = 0;
    m_instant = false;
    return WorldServices().RaiseQuestTrigger(RaiseTrigger::Named(QT_OBJECT_USED, GetBaseName()));
}

void CSwitchObject::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    if (IsAnimEnd(event.name) && m_pendingState != 0) {
        m_currentState = m_pendingState;
        m_pendingState = 0;
    }
    ReportToApplication(event);
}
