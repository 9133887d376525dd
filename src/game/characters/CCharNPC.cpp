#include "game/characters/CCharNPC.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/ClipEvents.h"
#include "game/data/IScriptCalls.h"
#include "game/data/Ports.h"
#include "game/data/RunningState.h"
#include "game/items/CNpcVendor.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/os/Randomizer.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using kelvor::core::vector3df;

namespace {

/// The characters' hooks (footsteps, a level reached) start as scripts of their own, which may wait.
IScriptCalls& scripts() {
    return ports::get<IScriptCalls>();
}

constexpr std::int32_t kBlend = 250;
/// A random amount from half of a difference to all of it.
float halfToAll(float difference) {
    const int half = platform::toInt(difference / 2);
    const int span = platform::toInt(difference) - half;
    return static_cast<float>(half + (span > 0 ? kelvor::os::Randomizer::rand() % span : 0));
}

}  // namespace

CCharNPC::CCharNPC() {
    SetObjectType(GOBJ_NPC);
}

CCharNPC::CCharNPC(bool) : CCharNPC() {}

CCharNPC::~CCharNPC() {
    m_points.clear();
}

void CCharNPC::Init(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                    kelvor::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile, bool battle,
                    bool fieldAnimation) {
    if (battle || !fieldAnimation) {
        CCharacter::Init(driver, factory, sceneManager, meshFile, animFile, battle, 2, "");
    } else {
        const std::string field = FieldAnimationFile(animFile);
        CCharacter::Init(driver, factory, sceneManager, meshFile, field.c_str(), false, 2, "");
        if (!m_animator && field != (animFile ? animFile : "")) LoadAnimation(animFile);
    }
    m_controlType = 2;
    m_npcBusy = Idle;
    SetAnimation(m_setAnimation.c_str(), CharacterDefine::AutoSetLoop(m_setAnimation.c_str()), 1.0f, kBlend);
}

void CCharNPC::SetPos(const vector3df& p) {
    CCharacter::SetPos(p);
    // Home is where it was put: put outside a thing or the leader, it stays there rather than walking back in.
    m_home = CMovement::m_position;
}

void CCharNPC::NpcCreate(const std::vector<vector3df>& points) {
    m_points = points;
    m_currentPoint = 0;
    if (!m_points.empty()) {
        m_activityGoal = m_points.front();
        SetPos(m_points.front());
    } else {
        SetPos(m_home);
    }
    m_kind = WalksRoute;
    m_npcBusy = Idle;
    m_activityClock = m_lastActivityTime = 0;
}

void CCharNPC::ClearActivityPoint() {
    m_points.clear();
    StopMove();
}

CNpcVendor* CCharNPC::InitVendor(std::uint32_t size) {
    if (!m_vendor) m_vendor = std::make_unique<CNpcVendor>();
    m_vendor->SetStoreSize(size);
    return m_vendor.get();
}

CNpcVendor* CCharNPC::InitVendor_SP(std::uint32_t size) {
    if (!m_vendor) m_vendor = std::make_unique<CNpcVendor>();
    m_vendor->SetSPItemSize(size);
    return m_vendor.get();
}

vector3df CCharNPC::GetTargetPos() const {
    const CCharacter* target = partyLeader();
    return target ? target->CMovement::GetPos() : vector3df();
}

float CCharNPC::GetTargetDistance() const {
    return horizontalDistance(GetTargetPos(), CMovement::m_position);
}

bool CCharNPC::NpcPerimeterCheck() const {
    return horizontalDistance(CMovement::m_position, m_home) <= m_territoryRadius;
}

bool CCharNPC::GetZedireDisregard() const {
    const CCharacter* target = partyLeader();
    return m_ignoresMountedLeader && target && target->IsMounted();
}

void CCharNPC::ShowHeldOff(bool heldOff) {
    m_heldOff = heldOff;
    const std::string& shown = heldOff ? BaseAnimation() : m_setAnimation;
    SetAnimation(shown, CharacterDefine::AutoSetLoop(shown.c_str()), 1.0f, kBlend);
}

bool CCharNPC::TimeCehck(std::uint32_t dt) {
    m_activityClock += dt;
    if (m_activityClock - m_lastActivityTime < m_activityInterval) return false;
    m_lastActivityTime = m_activityClock;
    return true;
}

void CCharNPC::UpdateAI(std::uint32_t dt) {
    if (m_npcBusy == Chasing) {
        // Come up to the leader where the field holds the battle back (while a notice waits for its answer, while
        // his first words are read), the foe is held off beside him by his body and stands there, drawn standing
        // rather than dashing on the spot with its stride across him, until it may touch him or he walks away. It
        // keeps after him all the while, so that it stands where the chase has brought it and touches him at once.
        if (const bool heldOff = HeldOffByLeader(); heldOff != m_heldOff) ShowHeldOff(heldOff);
        MoveTo(GetTargetPos());
        if (!NpcPerimeterCheck()) {
            // Gives up: back to where the chase began, at the pace it had before.
            m_npcBusy = Idle;
            m_heldOff = false;
            SetSpeed(m_speed * 0.5f, m_baseSpeed * 0.5f);
            MoveTo(m_activityGoal);
        }
        return;
    }
    if (TimeCehck(dt)) {
        switch (m_kind) {
        case WalksRoute: Action_Point_Set(); break;
        case Stands: SetBaseAnimation(m_setAnimation); break;
        case Wanders: Action_Randeom_Set(); break;
        default: break;
        }
        return;
    }
    switch (m_searchMode) {
    case Chases:
    case Flees: SearchPerimeter(); break;
    case Gazes:
    case GazesToo: GazeTarget(); break;
    default: break;
    }
}

void CCharNPC::Action_Point_Set() {
    if (m_points.empty()) return;
    m_currentPoint = (m_currentPoint + 1) % static_cast<std::int32_t>(m_points.size());
    m_activityGoal = m_points[static_cast<std::size_t>(m_currentPoint)];
    MoveTo(m_activityGoal);
}

void CCharNPC::Action_Randeom_Set() {
    const int r = kelvor::os::Randomizer::rand() % 6;
    if (r == 0 || r == 4) {
        SetBaseAnimation(m_setAnimation);
    } else if (r >= 1 && r <= 3) {
        if (horizontalDistance(CMovement::m_position, m_home) < m_homeRadius) {
            // The goal lies in the square of the territory around home, in whole units on each axis.
            const std::int64_t reach = std::max<std::int64_t>(platform::toInt(m_territoryRadius), 0);
            const auto offset = [reach] {
                if (reach == 0) return 0.0f;
                return static_cast<float>(kelvor::os::Randomizer::rand() % (2 * reach) - reach);
            };
            const float x = m_home.x + offset();
            const float y = m_home.y + offset();
            m_activityGoal = {x, y, CMovement::m_position.z};
        } else {
            m_activityGoal = m_home;
        }
        MoveTo(m_activityGoal);
    }
}

void CCharNPC::SearchPerimeter() {
    const CCharacter* field = partyLeader();
    if (!field) return;
    const vector3df t = field->CMovement::GetPos();
    if (m_searchMode == Chases) {
        if (horizontalDistance(t, CMovement::m_position) > m_sightRange) return;
        if (horizontalDistance(t, m_home) > m_territoryRadius) return;
        if (GetZedireDisregard()) return;
        m_activityGoal = CMovement::m_position;
        PlayAnimationSet(t, "dash", true, 1.0f);
        // A chase taken up again beside him, where he held it off, goes on standing.
        if (HeldOffByLeader()) ShowHeldOff(true);
        m_npcBusy = Chasing;
        SetSpeed(m_speed * 2, m_baseSpeed * 2);
        return;
    }
    if (horizontalDistance(t, CMovement::m_position) > m_sightRange) {
        m_npcBusy = Idle;
        m_lastFleeSource = {};
        return;
    }
    if (GetZedireDisregard()) return;
    // Away from the field character on each axis; on an axis where it is not beyond it, away by the same rule
    // mirrored, so that a flight never leads towards it.
    vector3df point = CMovement::m_position;
    const float dx = CMovement::m_position.x - t.x;
    const float dy = CMovement::m_position.y - t.y;
    point.x += dx > 0 ? halfToAll(dx) : -halfToAll(-dx);
    point.y += dy > 0 ? halfToAll(dy) : -halfToAll(-dy);
    if (t == m_lastFleeSource) return;
    m_lastFleeSource = t;
    m_activityGoal = CMovement::m_position;
    PlayAnimationSet(point, "dash", true, 1.0f);
    m_npcBusy = Fleeing;
}

void CCharNPC::GazeTarget() {
    const vector3df t = GetTargetPos();
    const float d = horizontalDistance(t, CMovement::m_position);
    if (d <= m_talkRange) {
        if (m_kind == WalksRoute || m_kind == Wanders) {
            SetMoveStop(CMovement::m_position);
            m_gazing = true;
        }
        DirTo(vector3df(t.x - CMovement::m_position.x, t.y - CMovement::m_position.y, 0).normalize());
        return;
    }
    if (m_kind == WalksRoute || m_kind == Wanders) {
        if (m_gazing) {
            MoveTo(m_activityGoal);
            m_gazing = false;
        }
        return;
    }
    const CCharacter* talking = ports::get<ITalkTarget>().TalkTarget();
    if (talking && talking != this) return;
    if (talking == this && running::state() == GAME_CINEMATIC) return;
    DirTo(m_restDirection);
}

void CCharNPC::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    const char* name = event.name ? event.name : "";
    if (IsAnimEnd(name)) {
        HandleAnimEnd();
    } else if (clip_events::begins(name, clip_events::kCloakStep)) {
        scripts().CallFunction_va("NpcStepSound", true, "ss>", running::levelName().c_str(), name);
    }
    ports::get<IScriptEvents>().AniEvent(*this, name);
}
