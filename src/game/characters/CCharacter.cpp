#include "game/characters/CCharacter.h"

#include "game/characters/CPartySystem.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/items/CItemManager.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CResourceDic.h"
#include "game/world/SceneAssets.h"
#include "game/world/WorldServices.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/core/SColor.h"
#include "kelvor/core/quaternion.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/ITimelineController.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using kelvor::core::vector3df;
using kelvor::scene::ISceneNode;

namespace CharacterDefine {

const char* const Animation_CutScene[3] = {"test", "normal_idle", "move"};

const char* GetAnimationName(std::uint32_t index) {
    return index < AnimationCount ? Animation_NumToName[index] : Animation_NumToName[ANI_NORMAL_IDLE];
}

std::uint32_t GetAnimationEnum(const char* name) {
    if (!name) return ANI_NORMAL_IDLE;
    for (std::uint32_t i = 0; i < AnimationCount; ++i) {
        if (std::strcmp(Animation_NumToName[i], name) == 0) return i;
    }
    return ANI_NORMAL_IDLE;
}

std::uint32_t GetCutSCutAniNameToNum(const char* name) {
    return name && std::strcmp(name, "test") == 0 ? 0 : 2;
}

bool AutoSetLoop(const char* name) {
    static const char* const looping[] = {
        "move",  "battle_idle",       "normal_idle", "dash", "skill_braver02", "backdash", "bstep", "fstep", "lstep",
        "rstep", "attack_ready_idle", "walk",        "run"};
    if (!name) return false;
    return std::any_of(std::begin(looping), std::end(looping),
                       [&](const char* n) { return std::strcmp(n, name) == 0; });
}

std::string ConvertItemName_BlankToUnderbar(const char* name) {
    std::string key = name ? name : "";
    std::replace(key.begin(), key.end(), ' ', '_');
    return key;
}

const char* WeaponBone(const char* wielder) {
    if (wielder && std::strcmp(wielder, "zirid") == 0) return "Bip01_L_Forearm";
    if (wielder && std::strcmp(wielder, "dudod") == 0) return "Bone05";
    return "Bip01_R_Hand";
}

}  // namespace CharacterDefine

namespace {

using namespace CharacterDefine;

constexpr std::int32_t kBlend = 250;
constexpr std::int32_t kFieldBlend = 500;
constexpr std::int32_t kReturnBlend = 1000;
constexpr std::int32_t kBlendMode = IAnimatedWithBlenderObject::AdvanceBoth;
/// A goal this near is reached where the character stands.
constexpr float kNearGoal = 11;
constexpr float kShadowRayLift = 500;
constexpr float kShadowRayLength = 2000;
constexpr float kShadowLift = 5;

constexpr const char* kCyborgNodes[] = {"electronic_claw_l",     "electronic_claw_r", "electronic_claw_l_kal",
                                        "electronic_claw_r_kal", "light_blade_l",     "light_blade_r",
                                        "light_blade_l_kal",     "light_blade_r_kal", "tgsuzangchi_l",
                                        "tgsuzangchi_r",         "tgsuzangchi_l_kal", "tgsuzangchi_r_kal"};

float horizontalDistance(const vector3df& a, const vector3df& b) {
    return vector3df(a.x - b.x, a.y - b.y, 0).getLength();
}

void setNodeVisible(ISceneNode* root, const char* name, bool visible) {
    if (!root || !name) return;
    if (ISceneNode* node = root->getSceneNodeFromName(name)) node->setVisible(visible);
}

}  // namespace

CCharacter::CCharacter() {
    SetObjectType(GOBJ_CHARACTER);
}

CCharacter::CCharacter(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                       kelvor::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile)
    : CCharacter() {
    Init(driver, factory, sceneManager, meshFile, animFile, false, 0, "");
}

CCharacter::~CCharacter() {
    DetachWeapon(0);
    DetachWeapon(1);
    UnInit();
    for (std::size_t i = 1; i < m_lods.size(); ++i) delete m_lods[i];
    m_lods.clear();
}

void CCharacter::Init(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                      kelvor::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile,
                      bool battle, std::int32_t controlType, const char* characterName) {
    m_driver = driver;
    m_shadow = nullptr;
    LoadMeshAndAnimator(driver, factory, meshFile, animFile);
    SetLoopCallback(&CCharacter::AniLoopCallback);
    if (m_mesh && sceneManager && sceneManager->getRootSceneNode()) {
        sceneManager->getRootSceneNode()->addChild(m_mesh.get());
    }
    SetMotionNode(sceneManager, "Bip01");
    m_fieldAnimation = m_wantedAnimation = battle ? ANI_BATTLE_IDLE : ANI_NORMAL_IDLE;
    const char* idle = GetAnimationName(m_fieldAnimation);
    SetAnimation(idle, true, 1.0f, kBlend);
    m_baseAnimation = m_setAnimation = idle;
    m_secondary = nullptr;
    m_state &= ~(NonLoopingField | Scripted | ClearedByInit | Battle);
    m_state |= ScriptedLoops;
    if (battle) m_state |= Battle;
    m_mounted = false;
    m_controlType = controlType;
    m_weapons[0] = m_weapons[1] = nullptr;
    m_characterName = characterName ? characterName : "";

    if (m_characterName == "dark_vuvodud") {
        SetCharWeapon("vuvodud");
    } else if (m_characterName == "shadow_dazev") {
        SetCharWeapon("dazev");
    } else if (m_characterName == "rir_adaroz_boss") {
        SetCharWeapon("rir_adaroz");
    } else {
        InitSetWeapon(battle, true);
    }

    IWorldServices& services = WorldServices();
    if (services.ShadowsOn()) {
        if (const _CResourceElement* shadow = CResourceDic::GetInstance()->GetResource("shadow")) {
            ISceneNode* root = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
            m_shadow =
                CEffectManager::GetInstance()->PlayEffect(shadow->file.c_str(), root, nullptr, CEffect::Endless, true);
            const _CResourceElement* own = CResourceDic::GetInstance()->GetResource(m_resourceName);
            if (m_shadow && own && own->bound1 > 0) {
                const float scale = static_cast<float>(own->bound1) / 100.0f;
                m_shadow->GetMeshNode()->setScale({scale, scale, scale});
            }
        }
    }
    m_lods.assign(1, this);
    m_currentLOD = this;
    m_lodLevel = 0;
    m_facing = {1, 0, 0};
}

void CCharacter::UnInit() {
    if (m_shadow) m_shadow->Stop();
    m_shadow = nullptr;
}

void CCharacter::LoadAnimation(const char* file) {
    ClearAnimation();
    LoadAnimator(file);
    SetLoopCallback(&CCharacter::AniLoopCallback);
    m_secondary = nullptr;
    m_state &= ~NonLoopingField;
    m_state |= ScriptedLoops;
}

std::string CCharacter::FieldAnimationFile(const char* file) {
    std::string name = file ? file : "";
    const std::size_t at = name.rfind("_ani");
    if (at == std::string::npos) return name;
    name.replace(at, std::min<std::size_t>(9, name.size() - at), "_field_ani.zozi");
    return name;
}

void CCharacter::LoadFieldAnimation(const char* file) {
    const std::string field = FieldAnimationFile(file);
    if (field != (file ? file : "")) {
        LoadAnimation(field.c_str());
        if (m_animator) return;
    }
    LoadAnimation(file);
}

void CCharacter::ClearAnimation() {
    IAnimatedObject::Clear_Animation();
    if (m_secondary) m_secondary->Clear_Animation();
}

void CCharacter::ClearAll() {
    RemoveMesh();
    ClearAnimation();
}

void CCharacter::ClearMeshAni() {
    DetachWeapon(0);
    DetachWeapon(1);
    UnInit();
    for (std::size_t i = 1; i < m_lods.size(); ++i) delete m_lods[i];
    m_lods.clear();
    m_currentLOD = this;
    RemoveMesh();
    ClearAnimation();
}

// Animation requests.

void CCharacter::SetAnimation(std::int32_t index, bool loop, float, std::int32_t blendMs) {
    SetAnimFromCurrentAnim(index, loop, false, blendMs, kBlendMode);
}

void CCharacter::SetAnimation(const char* name, bool loop, float speed, std::int32_t blendMs) {
    SetAnimFromCurrentAnim_StringWithSpeed(name, loop, speed, blendMs, kBlendMode);
}

void CCharacter::SetAnimFromCurrentAnim(std::int32_t index, bool loop, bool withMotion, std::int32_t blendMs,
                                        std::int32_t mode) {
    CCinematicAnimatedWithBlenderObject* target = m_currentLOD ? m_currentLOD : this;
    if (target == this) {
        IAnimatedWithBlenderObject::SetAnimFromCurrentAnim(index, loop, withMotion, blendMs, mode);
    } else {
        target->SetAnimFromCurrentAnim(index, loop, withMotion, blendMs, mode);
    }
}

void CCharacter::SetAnimFromCurrentAnimWithSpeed(std::int32_t index, float speed, bool loop, std::int32_t blendMs,
                                                 std::int32_t mode) {
    CCinematicAnimatedWithBlenderObject* target = m_currentLOD ? m_currentLOD : this;
    if (target == this) {
        IAnimatedWithBlenderObject::SetAnimFromCurrentAnimWithSpeed(index, speed, loop, blendMs, mode);
    } else {
        target->SetAnimFromCurrentAnimWithSpeed(index, speed, loop, blendMs, mode);
    }
}

bool CCharacter::IsAnimationName(const char* name) const {
    return IAnimatedWithBlenderObject::IsAnimationName(name);
}

void CCharacter::PlayAnimation_Script(std::int32_t index, bool loop) {
    m_state = loop ? m_state | ScriptedLoops : m_state & ~ScriptedLoops;
    m_state |= Scripted;
    SetAnimation(index, loop, 1.0f, kBlend);
}

void CCharacter::PlayAnimation_Script(const char* name, bool loop) {
    m_state = loop ? m_state | ScriptedLoops : m_state & ~ScriptedLoops;
    m_state |= Scripted;
    SetAnimation(name, loop, 1.0f, kBlend);
}

void CCharacter::PlayAnimation(const char* name, bool loop, bool scripted, const vector3df&, float speed) {
    if (scripted) {
        PlayAnimation_Script(name, loop);
        return;
    }
    const std::int32_t index = GetAnimIndexFromName(name);
    if (IsMotionData(index)) {
        SetAnimFromCurrentAnim(index, loop, true, kBlend, kBlendMode);
    } else {
        SetAnimation(name, loop, speed, kBlend);
    }
}

void CCharacter::PlayAnimation(std::int32_t index, bool loop, bool, const vector3df&, float) {
    SetAnimFromCurrentAnim(index, loop, true, kBlend, kBlendMode);
}

void CCharacter::PlayCutAnimation(std::int32_t index) {
    SetAnimFromCurrentAnim(index, false, true, kBlend, kBlendMode);
}

void CCharacter::PlayCutAnimation(const char* name) {
    PlayCutAnimation(static_cast<std::int32_t>(GetCutSCutAniNameToNum(name)));
}

void CCharacter::PlayAnimation_PosDirSpeed(const vector3df& position, const char* name, float speed, bool keepDir,
                                           bool loop) {
    m_state |= ScriptedMoveBit;
    if (horizontalDistance(position, CMovement::m_position) <= kNearGoal) {
        SetMoveStop(position);
        m_state |= ScriptedMoveBit;  // the stop ends a move in progress; this one is just beginning
    } else if (keepDir) {
        MoveToKeepDir(position);
    } else {
        MoveTo(position);
    }
    if (speed > 0) m_requestedSpeed = speed;
    SetAnimation(name, loop, 1.0f, kBlend);
}

void CCharacter::PlayAnimationSet(const vector3df& position, const char* name, bool turn, float speed) {
    if (horizontalDistance(position, CMovement::m_position) <= kNearGoal) {
        SetMoveStop(position);
    } else if (turn) {
        MoveTo(position);
    } else {
        MoveToKeepDir(position);
    }
    if (!name || std::strcmp(name, "none") == 0) return;
    m_setAnimation = name;
    const bool loop = AutoSetLoop(name);
    m_state = loop ? m_state & ~NonLoopingField : m_state | NonLoopingField;
    SetAnimation(name, loop, speed, kBlend);
}

void CCharacter::Set_RegisterMotionAnim() {
    if (!m_timeline) return;
    for (std::int32_t i = 0; i < m_timeline->getClipCount(); ++i) {
        if (GetAnimNameFromIndex(i) == "test") RegisterMotionAnim(i);
    }
}

void CCharacter::OnLoop() {
    const kelvor::collada::STriggeredEvent end{m_anim.length, "AnimEnd"};
    EventsCallback(end);
}

void CCharacter::HandleAnimEnd() {
    m_state &= ~NonLoopingField;
    bool idleStarted = false;
    if (!m_anim.loop && m_anim.name[0]) {
        const std::string idle = std::string(m_anim.name) + "_idle";
        if (IsAnimationName(idle.c_str())) {
            SetAnimation(idle.c_str(), true, 1.0f, kReturnBlend);
            idleStarted = true;
        }
    }
    if ((m_state & Scripted) && !(m_state & ScriptedLoops)) {
        if (!idleStarted) SetAnimation(m_baseAnimation.c_str(), true, 1.0f, kReturnBlend);
        m_state &= ~Scripted;
    }
}

void CCharacter::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    const char* name = event.name ? event.name : "";
    if (std::strcmp(name, "AnimEnd") == 0) HandleAnimEnd();
    WorldServices().ScriptAniEvent(*this, name);
}

void CCharacter::Ani_PlaySound(const unsigned& id) {
    WorldServices().PlaySoundId(static_cast<int>(id));
}

void CCharacter::Ani_PlaySoundName(const char* name) {
    if (name) WorldServices().PlaySoundName(name);
}

// Placement and physics.

void CCharacter::SetPos(const vector3df& p) {
    CMovement::SetPos(p);
    if (ISceneNode* mesh = GetMeshNode()) mesh->setPosition(p);
    CPhysicsObject::m_position = p + vector3df(0, 0, m_radii.z);
    m_resting = false;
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
    if (theta < 0) theta += 2 * std::numbers::pi_v<float>;
    kelvor::core::quaternion rotation;
    rotation.fromAngleAxis(1.5f * std::numbers::pi_v<float> - theta, vector3df(0, 0, 1));
    mesh->setRotation(rotation);
}

float CCharacter::ACOS(float x) {
    if (x <= -1) return std::numbers::pi_v<float>;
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
    UpdatePhysics(dt);
    RefreshVisual_Rot();
    if (steps & GoalReached) WorldServices().ScriptMoveFinished(*this);
    if (ISceneNode* mesh = GetMeshNode()) {
        if ((mesh->isVisible() && !m_resting) || IsBattle()) UpdateShadow();
    }
}

void CCharacter::SyncMovementAnimation() {
    if (m_state & FieldAnimationOff) return;
    if ((m_state & ScriptedMoveBit) && (m_mode & Stopped)) {
        SetMoveStop(CMovement::m_position);
        SetAnimation(m_baseAnimation.c_str(), true, 1.0f, kReturnBlend);
        CMovement::m_velocity = {};
        m_state &= ~ScriptedMoveBit;
        return;
    }
    const std::uint32_t held = Battle | ScriptedMoveBit | FieldAnimationOff;
    if (m_controlType == 0) {
        if (!(m_state & held)) PlayFieldAnimation();
    } else if (m_controlType == 1 || m_controlType == 2) {
        if (!(m_state & held) && m_npcBusy == 0) PlayFieldAnimation();
    }
}

void CCharacter::PlayFieldAnimation() {
    const vector3df d = vector3df(CMovement::m_velocity.x, CMovement::m_velocity.y, 0).normalize();
    const float c = m_facing.dotProduct(d);
    const std::uint32_t base = GetAnimationEnum(m_baseAnimation.c_str());
    if (m_mode == Stopped || !(m_mode & (Push | MoveTurning | MoveKeepingDir))) {
        m_wantedAnimation = base;
    } else if (c > 0) {
        m_wantedAnimation = ANI_MOVE;
    } else if (c < 0) {
        if (WorldServices().IsBattleState()) m_wantedAnimation = ANI_BSTEP;
    } else {
        m_wantedAnimation = base;
    }
    if (m_wantedAnimation == m_fieldAnimation || (m_state & NonLoopingField)) return;
    const char* name = GetAnimationName(m_wantedAnimation);
    m_state = AutoSetLoop(name) ? m_state & ~NonLoopingField : m_state | NonLoopingField;
    if (m_wantedAnimation == ANI_MOVE) {
        const char* moving = WorldServices().IsRacing() ? "run" : name;
        SetAnimation(moving, AutoSetLoop(moving), m_speedRatio, kFieldBlend);
    } else {
        SetAnimation(name, AutoSetLoop(name), 1.0f, kFieldBlend);
    }
    m_fieldAnimation = m_wantedAnimation;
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
    CPhysicalWorld* world = WorldServices().Physics();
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

// Level of detail.

void CCharacter::InitLOD(const char* name) {
    const std::vector<_CResourceElement>* lods = CResourceDic::GetInstance()->GetLODs(name ? name : "");
    if (!lods || lods->size() < 2) return;
    IWorldServices& services = WorldServices();
    for (std::size_t level = 1; level < lods->size(); ++level) {
        AddDetails(static_cast<std::uint32_t>(level), services.Driver(), services.Factory(), services.SceneManager(),
                   (*lods)[level].file.c_str(), (*lods)[level].animationFile.c_str());
    }
}

void CCharacter::AddDetails(std::uint32_t level, kelvor::video::IVideoDriver* driver,
                            kelvor::collada::CColladaFactory* factory, kelvor::scene::CSceneManager* sceneManager,
                            const char* meshFile, const char* animFile) {
    if (level == 0) return;
    auto* copy = new CCinematicAnimatedWithBlenderObject();
    copy->LoadMeshAndAnimator(driver, factory, meshFile, animFile);
    if (ISceneNode* mesh = copy->GetMeshNode()) {
        if (sceneManager && sceneManager->getRootSceneNode()) sceneManager->getRootSceneNode()->addChild(mesh);
        mesh->setVisible(false);
    }
    if (m_lods.empty()) m_lods.push_back(this);
    if (m_lods.size() <= level) m_lods.resize(level + 1, nullptr);
    if (m_lods[level] == m_currentLOD) m_currentLOD = this;
    delete m_lods[level];
    m_lods[level] = copy;
}

void CCharacter::SetDetails(std::uint32_t level) {
    if (level == m_lodLevel) return;
    m_lodLevel = level;
    if (m_lods.empty()) return;
    CCinematicAnimatedWithBlenderObject* target = m_lods[std::min<std::size_t>(level, m_lods.size() - 1)];
    if (!target || target == m_currentLOD) return;
    CCinematicAnimatedWithBlenderObject* old = m_currentLOD ? m_currentLOD : this;
    ISceneNode* oldMesh = old->GetMeshNode();
    ISceneNode* newMesh = target == this ? m_mesh.get() : target->GetMeshNode();
    if (oldMesh) oldMesh->setVisible(false);
    if (newMesh) {
        newMesh->setVisible(true);
        if (oldMesh) {
            newMesh->setAbsoluteTransformation(oldMesh->getAbsoluteTransformation());
            newMesh->setRelativeTransformation(oldMesh->getRelativeTransformation());
        }
    }
    const TAnim playing = old->GetAnim();
    target->SetAnim(playing.name, playing.loop);
    target->GetAnim().time = playing.time;
    target->GetAnim().speed = playing.speed;
    target->GetAnim().reverse = false;
    m_currentLOD = target;
}

// Appearance.

void CCharacter::SetAmbientColor(const kelvor::video::SColor& a, const kelvor::video::SColor& b) {
    ISceneNode* mesh = GetMeshNode();
    if (!mesh) return;
    const float c[3] = {static_cast<float>(a.r) * static_cast<float>(b.r) / (255.0f * 255.0f),
                        static_cast<float>(a.g) * static_cast<float>(b.g) / (255.0f * 255.0f),
                        static_cast<float>(a.b) * static_cast<float>(b.b) / (255.0f * 255.0f)};
    std::vector<ISceneNode*> pending{mesh};
    while (!pending.empty()) {
        ISceneNode* node = pending.back();
        pending.pop_back();
        for (ISceneNode* child : node->getChildren()) pending.push_back(child);
        if (!kelvor::collada::NodeType::isMesh(node->getType())) continue;
        boost::intrusive_ptr<kelvor::video::CMaterial> material;
        if (node->getType() == kelvor::collada::NodeType::SkinnedMesh) {
            // A skin's colours live in its mesh, whose buffers are prepared for the driver once more first.
            const auto* meshNode = dynamic_cast<const kelvor::scene::IMeshSceneNode*>(node);
            auto* skin = meshNode ? dynamic_cast<kelvor::collada::CSkinnedMesh*>(meshNode->getMesh().get()) : nullptr;
            if (!skin) continue;
            skin->init(m_driver, skin->isTransientOutput());
            if (skin->getMeshBufferCount() > 0) material = skin->getMaterial(0);
        } else if (node->getMaterialCount() > 0) {
            material = node->getMaterial(0);
        }
        if (!material || !material->getMaterialRenderer()) continue;
        const kelvor::video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
        const std::uint16_t ambient = renderer.getParameterID("Ambient");
        const std::uint16_t diffuse = renderer.getParameterID("diffuse-color");
        material->setParameterCvt(ambient, 0, kelvor::video::SColorf{c[0], c[1], c[2], 1.0f});
        material->setParameterCvt(diffuse, 0, kelvor::video::SColorf{c[0], c[1], c[2], 1.0f});
    }
}

void CCharacter::SetVisibleWeapon(bool visible) {
    if (!GetMeshNode() || m_weaponName.empty()) return;
    for (ISceneNode* weapon : m_weapons) {
        if (weapon) weapon->setVisible(visible);
    }
}

void CCharacter::DetachWeapon(std::size_t slot) {
    if (ISceneNode* weapon = m_weapons[slot]) {
        if (weapon->getParent()) weapon->remove();
    }
    m_weapons[slot] = nullptr;
}

ISceneNode* CCharacter::AttachWeaponMesh(const std::string& key, const char* bone, std::size_t slot) {
    ISceneNode* mesh = GetMeshNode();
    const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(key);
    if (!mesh || !entry) return nullptr;
    ISceneNode* target = mesh->getSceneNodeFromName(bone);
    const SceneAssets& builders = SceneAssetBuilders();
    if (!target || !builders.constructScene) return nullptr;
    SceneAssets::Node weapon = builders.constructScene(m_driver, entry->file.c_str(), WorldServices().Factory());
    if (!weapon) return nullptr;
    DetachWeapon(slot);
    target->addChild(weapon.get());
    m_weapons[slot] = weapon.get();
    return weapon.get();
}

void CCharacter::InitSetWeapon(bool, bool visible) {
    ISceneNode* mesh = GetMeshNode();
    if (!mesh || m_weaponName.empty()) return;
    const std::string key = ConvertItemName_BlankToUnderbar(m_weaponName.c_str());
    const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(key);
    if (!entry) return;
    const std::string& wielder = entry->animationFile;
    if (wielder == "vuvodud") {
        DetachWeapon(0);
        if (AttachWeaponMesh(key, "Bip01_Spine1", 0)) setNodeVisible(mesh, "Bip01_Spine1", visible);
    } else if (wielder == "zavada") {
        DetachWeapon(0);
        DetachWeapon(1);
    } else if (wielder == "cyborg") {
        for (const char* node : kCyborgNodes) setNodeVisible(mesh, node, false);
        for (const char* side : {"_l", "_r"}) {
            if (const _CResourceElement* part = CResourceDic::GetInstance()->GetResource(key + side)) {
                setNodeVisible(mesh, part->file.c_str(), true);
                setNodeVisible(mesh, (part->file + "_kal").c_str(), true);
            }
        }
    } else {
        const char* bone = WeaponBone(wielder.c_str());
        if (AttachWeaponMesh(key, bone, 0)) setNodeVisible(mesh, bone, visible);
    }
}

void CCharacter::SetWeapon(const char* wielder, bool inHand, const char*) {
    ISceneNode* mesh = GetMeshNode();
    if (!mesh || !wielder) return;
    const std::string key = ConvertItemName_BlankToUnderbar(m_weaponName.c_str());
    if (std::strcmp(wielder, "cyborg") == 0) {
        for (const char* node : kCyborgNodes) setNodeVisible(mesh, node, false);
        if (m_weaponName.empty()) {
            for (int i = 0; i < 4; ++i) setNodeVisible(mesh, kCyborgNodes[i], true);
            return;
        }
        for (const char* side : {"_l", "_r"}) {
            if (const _CResourceElement* part = CResourceDic::GetInstance()->GetResource(key + side)) {
                setNodeVisible(mesh, part->file.c_str(), true);
                setNodeVisible(mesh, (part->file + "_kal").c_str(), true);
            }
        }
        return;
    }
    if (m_weaponName.empty()) return;
    if (std::strcmp(wielder, "vuvodud") == 0) {
        if (inHand) {
            AttachWeaponMesh(key + "_hand", "Bip01_R_Hand", 0);
        } else {
            AttachWeaponMesh(key + "_back", "Bip01_Spine1", 0);
        }
    } else if (std::strcmp(wielder, "zavada") == 0) {
        if (!inHand) {
            DetachWeapon(0);
            DetachWeapon(1);
        } else {
            AttachWeaponMesh(key + "_Left", "Bip01_L_Hand", 0);
            AttachWeaponMesh(key + "_Right", "Bip01_R_Hand", 1);
        }
    } else {
        AttachWeaponMesh(key, WeaponBone(wielder), 0);
    }
}

void CCharacter::SetCharWeapon(const char* name) {
    const int index = CPartySystem::GetCharIndex(name ? name : "");
    if (index < 0) return;
    const std::uint32_t id = WorldServices().StoredWeapon(static_cast<unsigned>(index));
    if (id == 0) return;
    const CItem weapon = CItemManager::GetInstance()->GetItem(id);
    if (weapon.IsEmpty()) return;
    m_weaponName = weapon.m_name;
    SetWeapon(name, true, "");
}

void CCharacter::AttachWeapon(bool toHand) {
    const std::string key = ConvertItemName_BlankToUnderbar(m_weaponName.c_str());
    AttachWeaponMesh(key, toHand ? "Bip01_R_Hand" : "ground", 0);
}
