/*
 * Carries the effects of battle actions from the caster to a target or a point, and turns their
 * clip events into hits. The manager builds a CFlyingObject for each target, or one for a whole
 * cast; its Init works out the path, starts the effect and hooks the effect's events back to
 * itself. Update then moves the object through its states until Finish, after which the manager
 * drops it on a later visit and replaces a finished flight or throw with an explosion. Object and
 * effect point at each other, so both links have to be undone together.
 */
#include "game/battle/logic/CFlyingObjectManager.h"

#include "game/battle/CCharacterManager.h"
#include "game/battle/SkillFamilies.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/Angles.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/ClipEvents.h"
#include "game/data/Ports.h"
#include "game/data/SkillNumbers.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <cmath>
#include <cstring>

namespace {

using vector3df = kelvor::core::vector3df;

// Throws always leave at 30 degrees, and these are the matching tangent, cosine and inverse
// cosine. The sine is the 0.5f in the throw branch of Update, so a change of angle must reach that
// line too.
constexpr float Tan30 = 0.57735026f, Cos30 = 0.8660254f, InvCos30 = 1.1547005f;
// Flights and throws stop this far short of their goal.
constexpr float PullBack = 200;
// Skill numbers with special handling: the first keeps its last flight position at the end and
// strikes twice as melee, the second reverses the direction of its explosion.
constexpr int DoubleSlash = 149, ReversedExplosion = 21;

// A null result is an ordinary case: callers take it to mean that the effect is not bound to a
// bone and place it from the caster's position.
kelvor::scene::ISceneNode* Bone(CCharacterLogic* who, const std::string& name) {
    if (!who || name.empty()) return nullptr;
    return who->PlacedBone(name.c_str());
}

/// The turn about the vertical axis that faces a horizontal direction, or NaN.
float Heading(const vector3df& direction) {
    // Expects a direction of unit length, since acos gives NaN outside -1 to 1. The four branches
    // measure the clockwise angle from the x axis, and about three quarters of a turn is added at
    // the end. For (0, -1) that is a quarter plus three quarters, a full turn, so the effect keeps
    // its original heading.
    const float x = direction.x, y = direction.y;
    float a = 0;
    if (x >= 0 && y >= 0) {
        a = std::acos(y) + 3 * angles::Pi / 2;
    } else if (x > 0) {
        a = std::acos(x);
    } else if (y >= 0) {
        a = std::acos(-x) + angles::Pi;
    } else {
        a = std::acos(-y) + angles::Pi / 2;
    }
    return static_cast<float>(static_cast<double>(a) + 4.71238911151886);
}

}  // namespace

// The effect can outlive this object, so its link back here must be cut before the memory goes.
CFlyingObject::~CFlyingObject() {
    Release();
}

// Looked up by slot on each use instead of being held as a pointer, so a caster that is gone shows
// up as null.
CCharacterLogic* CFlyingObject::Caster() const {
    return CCharacterManager::GetInstance()->GetCharacterLogic(m_nCaster);
}

void CFlyingObject::Release() {
    if (!m_pEffect) return;
    // Clears the link only while it still names this object, as the effect may have passed to
    // another one. It is cleared before Stop, so the effect no longer refers here while it is
    // being stopped. With m_pEffect set to null afterwards, a second Release does nothing, as when
    // the destructor follows Finish.
    if (m_pEffect->m_flyingObject == this) m_pEffect->m_flyingObject = nullptr;
    m_pEffect->Stop();
    m_pEffect = nullptr;
}

void CFlyingObject::Finish() {
    // Must be saved before the state is overwritten: the manager reads it to decide whether an
    // explosion follows.
    m_nFinishedKind = m_nState;
    m_nState = OBJ_FINISHED;
    Release();
}

void CFlyingObject::MoveEffect(const vector3df& position) {
    if (m_pEffect && m_pEffect->GetMeshNode()) m_pEffect->GetMeshNode()->setPosition(position);
}

// Resets what both Init versions share and copies the strings, with null becoming empty. It
// reports whether the caster exists, which is why both versions can use Caster() afterwards
// without a check.
bool CFlyingObject::Begin(const GameCommon::SSKILL_USE& action, unsigned short hits, OBJ_STATE kind, IEngine* app,
                          const char* file, const char* bone) {
    m_Action = action;
    m_strFile = file ? file : "";
    m_strBone = bone ? bone : "";
    m_nCaster = action.userSlot;
    m_nHitMultiplier = hits;
    m_nState = kind;
    m_nElapsed = 0;
    m_ScheduledHits.clear();
    m_pApp = app;
    m_nSkillID = action.skillId;
    return Caster() != nullptr;
}

// Without an application or scene the effect is started with no parent node. Init gives up when
// this fails, so the steps after it can rely on m_pEffect.
bool CFlyingObject::PlayEffect() {
    kelvor::scene::CSceneManager* scene = m_pApp ? m_pApp->getSceneMgr() : nullptr;
    m_pEffect = CEffectManager::GetInstance()->PlayEffect(
        m_strFile.c_str(), scene ? scene->getRootSceneNode() : nullptr, nullptr, 1, false);
    return m_pEffect != nullptr;
}

// Solves for the speed at which a 30 degree throw comes down the given distance away and height
// below its start. The square root yields the horizontal speed, and InvCos30 turns it into the
// speed along the launch direction. The divisor must stay positive: at a distance of 100, height
// must be above about -57.7. Flight time is in milliseconds.
void CFlyingObject::LaunchBallistic(float distance, float height) {
    const float d = distance;
    m_fGravity = Gravity;
    m_fSpeed = std::sqrt(d * d * Gravity / ((d * Tan30 + height) * 2)) * InvCos30;
    m_fFlightTime = d / (m_fSpeed * Cos30) * 1000;
    m_vDirection = (m_vEnd - m_vLaunch).normalize();
}

// Speed is in units per second and flight time in milliseconds, so 500 units at 1000 take 500 ms.
// Explosions are started with speed 0, which gives a flight time of 0 instead of a division by
// zero.
void CFlyingObject::LaunchStraight(const GameCommon::SSKILL_USE& action, OBJ_STATE kind, float speed) {
    m_vDirection = (m_vEnd - m_vLaunch).normalize();
    if (kind == OBJ_EXPLODE && action.skillId == ReversedExplosion) m_vDirection = -m_vDirection;
    m_fSpeed = speed;
    m_fFlightTime = speed > 0 ? m_vLaunch.getDistanceFrom(m_vEnd) / speed * 1000 : 0;
}

// Needs a started effect. A throw is put at its launch point; other kinds are only turned here, as
// Update sets their position.
void CFlyingObject::PlaceUnboundEffect(OBJ_STATE kind) {
    if (kind == OBJ_THROW) {
        MoveEffect(m_vLaunch);
    } else if (kelvor::scene::ISceneNode* node = m_pEffect->GetMeshNode()) {
        const float angle = Heading(vector3df(m_vDirection.x, m_vDirection.y, 0).normalize());
        // A direction without a usable horizontal part can give NaN; the node then keeps the
        // rotation it has.
        if (!std::isnan(angle)) {
            kelvor::core::quaternion turn;
            turn.fromAngleAxis(angle, vector3df(0, 0, 1));
            node->setRotation(turn);
        }
    }
}

// Starts the clip and connects its events. The callback captures nothing and receives the
// projectile from the caller, so m_flyingObject is the one link to this object, and the one that
// Release and Update test.
void CFlyingObject::Aim(unsigned short clip, short loops) {
    m_pEffect->m_loops = loops;
    m_nLoops = loops;
    m_pEffect->SetAnim(static_cast<int32_t>(clip), true);
    m_pEffect->m_forwardToFlyingObject = [](CFlyingObject& projectile, const kelvor::collada::STriggeredEvent& event) {
        projectile.EventsCallback(event);
    };
    m_pEffect->m_flyingObject = this;
}

// The path is worked out twice: first from the positions of the two combatants, then, if there is
// a launch bone, from that bone once the effect exists. The second pass changes end points and
// direction, but the speed and flight time of the first pass stay, except that a boomerang gets a
// new flight time.
bool CFlyingObject::Init(const GameCommon::SSKILL_USE& action, short target, unsigned short hits, OBJ_STATE kind,
                         IEngine* app, float speed, unsigned short clip, short loops, const char* file,
                         const char* bone) {
    if (!Begin(action, hits, kind, app, file, bone)) return false;
    m_nTarget = target;
    CCharacterLogic* caster = Caster();
    CCharacterLogic* aimed = CCharacterManager::GetInstance()->GetCharacterLogic(target);
    if (!aimed) return false;
    const SSkillInfo& skill = CCharacterManager::GetInstance()->MutableSkillInfo()[action.skillId];
    kelvor::scene::ISceneNode* launchBone = Bone(caster, m_strBone);
    m_vLaunch = caster->GetPos();
    m_vEnd = aimed->GetPos();
    if (kind == OBJ_THROW) {
        // The throw falls short by the target's body radius plus the pull-back: 1000 apart with
        // radius 50 gives 750. At close range the result could reach zero or below, so it is held
        // at 100 or more.
        const float distance = m_vLaunch.getDistanceFrom(m_vEnd) - (aimed->m_Info.m_fBodyRadius + PullBack);
        const float d = std::max(distance, 100.0f);
        float h = 0;
        if (launchBone) {
            h = launchBone->getAbsolutePosition().z - caster->GetPos().z;
        } else {
            h = caster->GetHeight() * 2 / 3;
            // Without a bone the start itself is raised to two thirds of the caster's height. With
            // a bone only the height is needed here, because m_vLaunch is replaced by the bone's
            // position further down.
            m_vLaunch.z += h;
        }
        LaunchBallistic(d, h);
    } else {
        LaunchStraight(action, kind, speed);
    }
    if (!PlayEffect()) return false;
    if (launchBone) {
        m_vLaunch = launchBone->getAbsolutePosition();
        if (m_pEffect->GetMeshNode())
            m_pEffect->GetMeshNode()->setAbsoluteTransformation(launchBone->getAbsoluteTransformation());
        // Height 0 aims at the target's position and -1 at its spine bone, or level with the
        // launch if that bone is absent. Any other value is an offset from the launch height: 50
        // with a launch at 120 aims at 170.
        if (skill.nProjectileHeight == 0) {
            m_vEnd = aimed->GetPos();
        } else if (skill.nProjectileHeight == -1) {
            if (kelvor::scene::ISceneNode* spine = Bone(aimed, "Bip01_Spine1")) {
                m_vEnd = spine->getAbsolutePosition();
            } else {
                m_vEnd = vector3df(aimed->GetPos().x, aimed->GetPos().y, m_vLaunch.z);
            }
        } else {
            m_vEnd = vector3df(aimed->GetPos().x, aimed->GetPos().y,
                               m_vLaunch.z + static_cast<float>(skill.nProjectileHeight));
        }
        m_vDirection = (m_vEnd - m_vLaunch).normalize();
        if (kind == OBJ_EXPLODE) {
            if (action.skillId == ReversedExplosion) m_vDirection = -m_vDirection;
        } else if (kind == OBJ_BOOMERANG) {
            // The boomerang flies 1.3 times the distance to the target and back, with a fifth more
            // time allowed. For 1000 units at speed 1000 the turning point is at 1300 and the
            // flight lasts 3120 ms, with hits due at about 1000 and 2120 ms. m_vCurrent is set
            // here because Update reads it before first computing it.
            m_bReturning = 0;
            const vector3df v = m_vEnd - m_vLaunch;
            const float toTarget = v.getLength();
            m_vEnd = m_vLaunch + v.getNormalized() * (toTarget * 1.3f);
            m_vCurrent = m_vLaunch;
            m_fFlightTime = speed > 0 ? m_vEnd.getDistanceFrom(m_vLaunch) * 2 / speed * 1000 * 1.2f : 0;
            const int32_t t1 = speed > 0 ? platform::toInt(toTarget / speed * 1000) : 0;
            m_ScheduledHits = {t1, platform::toInt(m_fFlightTime - static_cast<float>(t1))};
        } else if (action.skillId != skills::kUseItem) {
            // Shortens the path so that the effect stops in front of the target: from 1000 units
            // away it ends at 800. Item use keeps the full path.
            m_vEnd = m_vLaunch + m_vDirection * (m_vLaunch.getDistanceFrom(m_vEnd) - PullBack);
        }
    } else {
        PlaceUnboundEffect(kind);
    }
    Aim(clip, loops);
    return true;
}

// Aims at a point on the map instead of a combatant, so there is no body radius or projectile
// height to account for. Otherwise it follows the same two passes as the targeted version.
bool CFlyingObject::Init(const GameCommon::SSKILL_USE& action, OBJ_STATE kind, unsigned short hits, IEngine* app,
                         const vector3df& point, float speed, unsigned short clip, short loops, const char* file,
                         const char* bone) {
    if (!Begin(action, hits, kind, app, file, bone)) return false;
    CCharacterLogic* caster = Caster();
    kelvor::scene::ISceneNode* launchBone = Bone(caster, m_strBone);
    m_vLaunch = caster->GetPos();
    m_vEnd = point;
    // A z of -1 asks for the height to be found. The caster's height is the fallback, a ray cast
    // down from 3000 above it can replace that with the ground, and a launch bone overrides both,
    // which makes the path level. The order of the three assignments decides which one wins.
    if (point.z == -1) {
        m_vEnd.z = caster->GetPos().z;
        CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
        vector3df hit;
        const vector3df start(point.x, point.y, caster->GetPos().z + 3000);
        if (world && world->GetRayCollisionResult(start, vector3df(0, 0, -1), hit, 10000) == 1) m_vEnd.z = hit.z;
        if (launchBone) m_vEnd.z = launchBone->getAbsolutePosition().z;
    }
    if (kind == OBJ_THROW) {
        const float d = vector3df(m_vEnd.x - m_vLaunch.x, m_vEnd.y - m_vLaunch.y, 0).getLength() - PullBack;
        // Without a launch bone the throw leaves from two thirds of the caster's height, as a targeted throw does.
        float launchHeight = 0;
        if (launchBone) {
            // Here launchHeight is an absolute z, unlike in the targeted version, and becomes a
            // height above the landing point only when m_vEnd.z is subtracted in the call below.
            launchHeight = launchBone->getAbsolutePosition().z;
        } else {
            launchHeight = caster->GetPos().z + caster->GetHeight() * 2 / 3;
            m_vLaunch.z = launchHeight;
        }
        LaunchBallistic(d, launchHeight - m_vEnd.z);
    } else {
        LaunchStraight(action, kind, speed);
    }
    if (!PlayEffect()) return false;
    if (launchBone) {
        m_vLaunch = launchBone->getAbsolutePosition();
        if (m_pEffect->GetMeshNode())
            m_pEffect->GetMeshNode()->setAbsoluteTransformation(launchBone->getAbsoluteTransformation());
        m_vDirection = (m_vEnd - m_vLaunch).normalize();
        if (kind == OBJ_EXPLODE && action.skillId == ReversedExplosion) m_vDirection = -m_vDirection;
        if (kind != OBJ_EXPLODE && action.skillId != skills::kUseItem)
            m_vEnd = m_vLaunch + m_vDirection * (m_vLaunch.getDistanceFrom(m_vEnd) - PullBack);
    } else {
        PlaceUnboundEffect(kind);
    }
    Aim(clip, loops);
    return true;
}

// Advances the clock and then runs the step for the current state. Flights, throws and boomerangs
// end by time; explosions, casts and beams end when their effect does.
void CFlyingObject::Update(unsigned dt) {
    m_nElapsed += dt;
    // The pointer is dropped without Stop, since the effect may already serve another object. This
    // comes before effectDone, which counts a missing effect as finished.
    if (m_pEffect && m_pEffect->m_flyingObject != this) m_pEffect = nullptr;  // ended and handed back to the pool
    // A flight goes on by its clock when its effect played out early (a throw plays its clip once); the kinds that
    // wait for their effect end with it.
    const bool effectDone = !m_pEffect || m_pEffect->m_finished;
    const float t = static_cast<float>(m_nElapsed) / 1000;
    switch (m_nState) {
    case OBJ_FLY:
    case OBJ_THROW:
        if (static_cast<float>(m_nElapsed) > m_fFlightTime) {
            // Puts the object exactly on its end point, since a long step may have carried the
            // clock past it. DoubleSlash keeps the position of its last step.
            if (m_nSkillID != DoubleSlash) m_vCurrent = m_vEnd;
            Finish();
            return;
        }
        if (m_nState == OBJ_FLY) {
            m_vCurrent = m_vLaunch + m_vDirection * (m_fSpeed * t);
        } else {
            // The throw moves along the ground at the cosine share of its speed, while its height
            // follows the sine share, 0.5, less the fall under gravity. The direction is flattened
            // first so that a slope towards the target does not count twice.
            const vector3df flat = vector3df(m_vDirection.x, m_vDirection.y, 0).normalize();
            m_vCurrent = m_vLaunch + flat * (m_fSpeed * Cos30 * t);
            m_vCurrent.z = m_vLaunch.z + m_fSpeed * 0.5f * t - m_fGravity * 0.5f * t * t;
        }
        MoveEffect(m_vCurrent);
        break;
    case OBJ_BOOMERANG: {
        if (static_cast<float>(m_nElapsed) > m_fFlightTime) {
            Finish();
            m_ScheduledHits.clear();
            return;
        }
        // The end point lying behind the direction of motion means that it has been passed. The
        // way back then starts from the current position with a clock of its own, so the object
        // does not jump at the turn.
        if (!m_bReturning && m_vDirection.dotProduct((m_vEnd - m_vCurrent).getNormalized()) < 0) {
            m_bReturning = 1;
            m_vDirection = -m_vDirection;
            m_nReturnStart = m_nElapsed;
            m_vEnd = m_vLaunch;
            m_vLaunch = m_vCurrent;
        }
        const float travelled = m_bReturning ? static_cast<float>(m_nElapsed - m_nReturnStart) / 1000 : t;
        m_vCurrent = m_vLaunch + m_vDirection * (m_fSpeed * travelled);
        MoveEffect(m_vCurrent);
        CCharacterLogic* caster = Caster();
        // Handles every hit whose time has passed, so one long step can deliver both. The entry is
        // erased before the hit is carried out, which lets the check for an empty list below
        // recognise the last one.
        for (auto it = m_ScheduledHits.begin(); it != m_ScheduledHits.end();) {
            if (*it >= static_cast<int32_t>(m_nElapsed)) {
                ++it;
                continue;
            }
            it = m_ScheduledHits.erase(it);
            if (!caster) continue;
            // When EventHit returns false, the caster gets a swoosh event instead.
            if (!caster->EventHit(m_Action, true, 2)) {
                kelvor::collada::STriggeredEvent swoosh{0, clip_events::kSwoosh.c_str()};
                caster->EventsCallback(swoosh);
            }
            if (m_ScheduledHits.empty()) CCharacterLogic::InspectDiedChar();
        }
        break;
    }
    // Places the effect once, slightly above the end point, and leaves the waiting to the next
    // state.
    case OBJ_EXPLODE:
        m_vCurrent = m_vEnd + vector3df(0, 0, 10);
        MoveEffect(m_vCurrent);
        m_nState = OBJ_EXPLODING;
        break;
    case OBJ_EXPLODING:
        if (Caster()) CCharacterLogic::InspectDiedChar();
        if (effectDone) Finish();
        break;
    // Both kinds stay at the launch point. The bone is read after the effect is placed, so a beam
    // starts from the bone position taken in the previous step, while a cast takes over the bone's
    // whole transformation at once.
    case OBJ_CAST:
    case OBJ_BEAM: {
        m_vCurrent = m_vLaunch;
        kelvor::scene::ISceneNode* node = m_pEffect ? m_pEffect->GetMeshNode() : nullptr;
        if (m_nState == OBJ_BEAM && node) {
            const vector3df path = m_vEnd - m_vLaunch;
            const vector3df direction = path.getNormalized();
            node->setPosition(m_vLaunch);
            // The beam is turned from the negative y axis onto its path. When the path already
            // lies along that axis the cross product has almost no length and gives no usable
            // axis, so the turn is left out.
            if (-direction.y < 0.99999f) {
                const vector3df axis = direction.crossProduct(vector3df(0, -1, 0)).getNormalized();
                kelvor::core::quaternion turn;
                turn.fromAngleAxis(std::acos(-direction.y), axis);
                node->setRotation(turn);
            }
            // The scale along y stretches the beam to the target: a path of 2500 gives 2.5.
            node->setScale(vector3df(1, path.getLength() / 1000, 1));
            m_vDirection = direction;
        }
        if (kelvor::scene::ISceneNode* bone = Bone(Caster(), m_strBone)) {
            m_vLaunch = bone->getAbsolutePosition();
            if (m_nState == OBJ_CAST && node) node->setAbsoluteTransformation(bone->getAbsoluteTransformation());
        } else {
            MoveEffect(m_vCurrent);
        }
        if (effectDone) Finish();
        break;
    }
    default: break;
    }
}

// Receives the effect's clip events through the hook set in Aim. Sound events are matched by
// prefix and played even without a caster; a hit needs the exact name, a live effect and a caster.
void CFlyingObject::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    const char* name = event.name ? event.name : "";
    if (clip_events::begins(name, clip_events::kSound)) {
        if (KiruSoundManager::instance()) KiruSoundManager::instance()->Ani_PlaySoundName(name);
        return;
    }
    if (name != clip_events::kHit || !m_pEffect) return;
    CCharacterLogic* caster = Caster();
    if (!caster) return;
    if (m_nHitMultiplier == 0) m_nHitMultiplier = 1;
    bool melee = false;
    if (m_nSkillID == DoubleSlash) {
        m_nHitMultiplier = 2;
        melee = true;
    }
    // Each hit event passes on the total for the whole clip: a multiplier of 2 with 3 hit events
    // gives 6. Deaths are looked into only at the event counted as the last.
    const int hits = m_nHitMultiplier * m_pEffect->GetEventCountFromEventName(clip_events::kHit.c_str());
    const bool last = m_pEffect->GetCurEventCountFromEventName(clip_events::kHit.c_str()) == 1;
    caster->EventHit(m_Action, melee, hits);
    if (last) CCharacterLogic::InspectDiedChar();
}

CFlyingObjectManager::~CFlyingObjectManager() = default;

void CFlyingObjectManager::Init(IEngine* app) {
    m_objects.clear();
    m_pApp = app;
}

void CFlyingObjectManager::UnInit() {
    m_objects.clear();
}

// An empty target list counts as success. A cast makes one object that keeps the full list and is
// aimed at the first target; it reports true even if its Init fails. Other kinds make one object
// per target, and a failure stops the loop with the earlier objects still in place.
bool CFlyingObjectManager::AddFlyingObject(const GameCommon::SSKILL_USE& action, OBJ_STATE kind, unsigned short hits,
                                           float speed, unsigned short clip, short loops, const char* file,
                                           const char* bone) {
    if (action.targets.empty()) return true;
    if (kind == OBJ_CAST) {
        auto projectile = std::make_unique<CFlyingObject>();
        if (projectile->Init(action, action.targets.front(), hits, kind, m_pApp, speed, clip, loops, file, bone))
            m_objects.push_back(std::move(projectile));
        return true;
    }
    for (const int16_t target : action.targets) {
        GameCommon::SSKILL_USE single = action;
        // Each projectile carries only its own target; with the full list every one of them would
        // hit all the targets.
        single.targets = {target};
        auto projectile = std::make_unique<CFlyingObject>();
        if (!projectile->Init(single, target, hits, kind, m_pApp, speed, clip, loops, file, bone)) return false;
        m_objects.push_back(std::move(projectile));
    }
    return true;
}

bool CFlyingObjectManager::AddFlyingObject(const GameCommon::SSKILL_USE& action, OBJ_STATE kind, unsigned short hits,
                                           const kelvor::core::vector3df& point, float speed, unsigned short clip,
                                           short loops, const char* file, const char* bone) {
    auto projectile = std::make_unique<CFlyingObject>();
    if (!projectile->Init(action, kind, hits, m_pApp, point, speed, clip, loops, file, bone)) return false;
    m_objects.push_back(std::move(projectile));
    return true;
}

// An object that finishes during its own Update stays in the list until the next pass, which
// removes it and starts its explosion.
void CFlyingObjectManager::Update(unsigned dt) {
    // Indices, not iterators: explosions are appended during the pass and visited in it.
    for (size_t index = 0; index < m_objects.size();) {
        CFlyingObject& object = *m_objects[index];
        if (!object.IsFinished()) {
            object.Update(dt);
            ++index;
            continue;
        }
        // Ownership is taken out before the slot is erased, because the action and file name are
        // still needed for the explosion. The index does not advance, as the next object has moved
        // into this place.
        std::unique_ptr<CFlyingObject> done = std::move(m_objects[index]);
        m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
        if (done->m_nFinishedKind != OBJ_FLY && done->m_nFinishedKind != OBJ_THROW) continue;
        std::string file = done->m_strFile;
        const size_t slash = file.rfind('/');
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        // Swaps the kind at the start of the file name, 3 letters for a flight and 5 for a throw,
        // and keeps the folder and the rest: "fx/fly_fire" becomes "fx/explode_fire".
        const size_t length = done->m_nFinishedKind == OBJ_FLY ? 3 : 5;
        file.replace(start, std::min(length, file.size() - start), "explode");
        done->m_strFile = file;
        if (!AddFlyingObject(done->m_Action, OBJ_EXPLODE, done->m_nHitMultiplier, 0, 0, 1, file.c_str(),
                             "cast_point01")) {
            // If the matching explosion cannot be started, the general "explode_attack" resource
            // is tried. If that is not found either, the projectile ends without an explosion.
            if (const _CResourceElement* fallback = CResourceDic::GetInstance()->GetResource("explode_attack"))
                AddFlyingObject(done->m_Action, OBJ_EXPLODE, done->m_nHitMultiplier, 0, 0, 1, fallback->file.c_str(),
                                "cast_point01");
        }
    }
}
