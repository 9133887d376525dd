// The animation names, the making and loading of a character, and the clips it plays: on request, at the end of a
// clip, and each frame from the way it moves. Its place and its looks are in CCharacterPlacement.cpp and
// CCharacterAppearance.cpp.

#include "game/characters/CCharacter.h"

#include "game/characters/CharacterPorts.h"
#include "game/data/CharacterNames.h"
#include "game/data/Ports.h"
#include "game/data/RunningState.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/ITimelineController.h"

#include <algorithm>
#include <cstring>

using kelvor::core::vector3df;
using kelvor::scene::ISceneNode;

namespace CharacterDefine {

// Turns requests for clips into blended playback on whichever level-of-detail copy is current, and
// sets up or tears down what a character needs for that. Init loads mesh and animator, starts an
// idle clip, then adds weapon and shadow. Script and scene requests pass through the SetAnimation
// and SetAnimFromCurrentAnim calls, while SyncMovementAnimation picks a clip from velocity and
// facing. The two sides share the bits of m_state, which say who holds the animation at the
// moment. A clip's end comes back through OnLoop and EventsCallback to HandleAnimEnd, which
// releases those bits and starts the follow-up.
const char* const Animation_CutScene[3] = {"test", "normal_idle", "move"};

const char* GetAnimationName(std::uint32_t index) {
    return index < AnimationCount ? Animation_NumToName[index] : Animation_NumToName[ANI_NORMAL_IDLE];
}

// An unknown name and a real "normal_idle" give the same result, so a caller cannot use this to
// test whether a name exists.
std::uint32_t GetAnimationEnum(const char* name) {
    if (!name) return ANI_NORMAL_IDLE;
    for (std::uint32_t i = 0; i < AnimationCount; ++i) {
        if (std::strcmp(Animation_NumToName[i], name) == 0) return i;
    }
    return ANI_NORMAL_IDLE;
}

// "test" gives 0 and any other name, or null, gives 2; PlayCutAnimation uses the result directly
// as a clip index.
std::uint32_t GetCutSCutAniNameToNum(const char* name) {
    return name && std::strcmp(name, "test") == 0 ? 0 : 2;
}

// The match is exact, so "walk" loops and "walk2" does not. Callers also derive NonLoopingField
// from the answer: a clip missing from this list holds back the automatic field animation until it
// ends.
bool AutoSetLoop(const char* name) {
    static const char* const looping[] = {
        "move",  "battle_idle",       "normal_idle", "dash", "skill_braver02", "backdash", "bstep", "fstep", "lstep",
        "rstep", "attack_ready_idle", "walk",        "run"};
    if (!name) return false;
    return std::any_of(std::begin(looping), std::end(looping),
                       [&](const char* n) { return std::strcmp(n, name) == 0; });
}

const char* WeaponBone(const char* wielder) {
    // The null test has to come first, since comparing a std::string with a null pointer is
    // undefined.
    if (wielder && characters::kZirid == wielder) return "Bip01_L_Forearm";
    if (wielder && characters::kDudod == wielder) return "Bone05";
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
    // The weapons go before the copies and the mesh: m_weapons holds plain pointers that
    // DetachWeapon dereferences, so the nodes must still be alive here.
    DetachWeapon(0);
    DetachWeapon(1);
    UnInit();
    DeleteDetails();
}

// What depends on the names has to be prepared beforehand: m_resourceName selects the shadow's
// scale and m_weaponName the weapon that InitSetWeapon hangs up, and neither is a parameter.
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
    // Both fields get the same value, so the first PlayFieldAnimation sees no change and does not
    // restart the idle that begins just below.
    m_fieldAnimation = m_wantedAnimation = battle ? ANI_BATTLE_IDLE : ANI_NORMAL_IDLE;
    const char* idle = GetAnimationName(m_fieldAnimation);
    SetAnimation(idle, true, 1.0f, kBlend);
    m_setAnimation = idle;
    SetBaseAnimation(m_setAnimation);
    m_secondary = nullptr;
    // The word is shared with the movement, so single bits are cleared instead of the whole word;
    // FieldAnimationOff and ScriptedMoveBit keep their values. ScriptedLoops is raised so that no
    // return to the base clip is due until a script plays a clip that does not loop.
    m_state &= ~(NonLoopingField | Scripted | ClearedByInit | Battle);
    m_state |= ScriptedLoops;
    if (battle) m_state |= Battle;
    m_mounted = false;
    m_controlType = controlType;
    m_weapons[0] = m_weapons[1] = nullptr;
    m_characterName = characterName ? characterName : "";

    // These three carry the stored weapon of another character, so SetCharWeapon is asked with
    // that other name. Everyone else gets the weapon already named in m_weaponName.
    if (m_characterName == characters::kDarkVuvodud) {
        SetCharWeapon(characters::kVuvodud.c_str());
    } else if (m_characterName == characters::kShadowDazev) {
        SetCharWeapon(characters::kDazev.c_str());
    } else if (m_characterName == characters::kRirAdarozBoss) {
        SetCharWeapon(characters::kRirAdaroz.c_str());
    } else {
        InitSetWeapon(battle, true);
    }

    if (running::shadowsOn()) {
        if (const _CResourceElement* shadow = CResourceDic::GetInstance()->GetResource("shadow")) {
            ISceneNode* root = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
            m_shadow =
                CEffectManager::GetInstance()->PlayEffect(shadow->file.c_str(), root, nullptr, CEffect::Endless, true);
            const _CResourceElement* own = CResourceDic::GetInstance()->GetResource(m_resourceName);
            // bound1 is a percentage: 150 scales the shadow by 1.5. Zero, a negative value or a
            // missing entry leaves the effect at its own size.
            if (m_shadow && own && own->bound1 > 0) {
                const float scale = static_cast<float>(own->bound1) / 100.0f;
                m_shadow->GetMeshNode()->setScale({scale, scale, scale});
            }
        }
    }
    // A character made again keeps none of its former model's copies: each would stay in the scene, shown.
    DeleteDetails();
    // Slot 0 is the character itself and is not owned by the list, which is why DeleteDetails
    // starts deleting at slot 1.
    m_lods.assign(1, this);
    m_currentLOD = this;
    m_lodLevel = 0;
    m_facing = {1, 0, 0};
}

void CCharacter::DeleteDetails() {
    for (std::size_t i = 1; i < m_lods.size(); ++i) delete m_lods[i];
    m_lods.clear();
    // The current copy may just have been deleted, so requests must be pointed back at the
    // character before the next one arrives.
    m_currentLOD = this;
}

void CCharacter::UnInit() {
    if (m_shadow) m_shadow->Stop();
    // With the pointer cleared a second call does nothing, which is needed because ClearMeshAni
    // and the destructor both come through here.
    m_shadow = nullptr;
}

void CCharacter::LoadAnimation(const char* file) {
    // Has to run before m_secondary is set to null below, because it clears the secondary object's
    // animation as well.
    ClearAnimation();
    LoadAnimator(file);
    SetLoopCallback(&CCharacter::AniLoopCallback);
    m_secondary = nullptr;
    // The clip whose end would have cleared this bit is gone. Left set, it would keep
    // PlayFieldAnimation from changing the clip.
    m_state &= ~NonLoopingField;
    m_state |= ScriptedLoops;
}

std::string CCharacter::FieldAnimationFile(const char* file) {
    std::string name = file ? file : "";
    const std::size_t at = name.rfind("_ani");
    if (at == std::string::npos) return name;
    // The nine characters include "_ani" itself, the length of "_ani.zozi": "hero_ani.zozi"
    // becomes "hero_field_ani.zozi". A shorter tail is replaced whole, so "hero_ani" gives the
    // same result, and anything beyond the nine stays at the end.
    name.replace(at, std::min<std::size_t>(9, name.size() - at), "_field_ani.zozi");
    return name;
}

void CCharacter::LoadFieldAnimation(const char* file) {
    const std::string field = FieldAnimationFile(file);
    // The field set is tried first, and a null m_animator afterwards means that it did not load,
    // so the plain file is used. A name without "_ani" comes back unchanged and skips the first
    // attempt.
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

// Weapons, shadow and level-of-detail copies stay; ClearMeshAni is the one that takes those away
// too.
void CCharacter::ClearAll() {
    RemoveMesh();
    ClearAnimation();
}

void CCharacter::ClearMeshAni() {
    // Weapons hang under nodes of the mesh, so they are detached while it still exists; removing
    // the mesh first could leave m_weapons pointing at dead nodes.
    DetachWeapon(0);
    DetachWeapon(1);
    UnInit();
    DeleteDetails();
    RemoveMesh();
    ClearAnimation();
}

// Animation requests.

void CCharacter::SetAnimation(std::int32_t index, bool loop, float, std::int32_t blendMs) {
    // The speed argument has no effect for an index; the overload that takes a name passes it on.
    SetAnimFromCurrentAnim(index, loop, false, blendMs, kBlendMode);
}

void CCharacter::SetAnimation(const char* name, bool loop, float speed, std::int32_t blendMs) {
    SetAnimFromCurrentAnim_StringWithSpeed(name, loop, speed, blendMs, kBlendMode);
}

void CCharacter::SetAnimFromCurrentAnim(std::int32_t index, bool loop, bool withMotion, std::int32_t blendMs,
                                        std::int32_t mode) {
    CCinematicAnimatedWithBlenderObject* target = m_currentLOD ? m_currentLOD : this;
    if (target == this) {
        // The qualified call is essential: this function is virtual, and a plain call on the
        // character would come straight back here without end. A copy is a different object, so it
        // can be called normally.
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
    // ScriptedLoops remembers how the clip was asked for. HandleAnimEnd reads it later and goes
    // back to the base animation only when the script wanted a single pass.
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
    // Clips marked as motion data, such as those from Set_RegisterMotionAnim, play with their
    // motion and ignore the speed; other clips play in place at the speed given.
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
    // Keeps PlayFieldAnimation from replacing the clip on the way. Once the movement reports
    // Stopped, SyncMovementAnimation drops the bit and returns to the base clip.
    m_state |= ScriptedMoveBit;
    if (horizontalDistance(position, CMovement::m_position) <= kNearGoal) {
        // The stop clears the scripted move again: there is no way to go, so the clip plays where the character
        // stands and is not cut for the base animation.
        SetMoveStop(position);
    } else if (keepDir) {
        MoveToKeepDir(position);
    } else {
        MoveTo(position);
    }
    // This is the pace of the movement, not of the clip, which plays at 1.0. Zero or less keeps
    // the pace the movement already has.
    if (speed > 0) m_requestedSpeed = speed;
    SetAnimation(name, loop, 1.0f, kBlend);
}

// Here `turn` has the opposite sense to `keepDir` above, and `speed` is the clip's. A null name or
// "none" moves the character without touching its animation.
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
    // "walk" loops and leaves the field animation free to take over; "attack" does not loop and
    // holds it back until HandleAnimEnd.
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
    // The end is made into an event placed at the clip's length, so it takes the same path as the
    // events inside a clip and scripts hear of it too.
    const kelvor::collada::STriggeredEvent end{m_anim.length, kAnimEndEvent};
    EventsCallback(end);
}

void CCharacter::HandleAnimEnd() {
    m_state &= ~NonLoopingField;
    bool idleStarted = false;
    if (!m_anim.loop && m_anim.name[0]) {
        // A finished "skill01" continues with "skill01_idle" when the character has such a clip.
        // In that case the base animation below is not started, as it would replace the follow-up
        // at once.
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
    // The follow-up starts before the script is told, so a clip that the script requests in answer
    // has the last word.
    if (IsAnimEnd(name)) HandleAnimEnd();
    ports::get<IScriptEvents>().AniEvent(*this, name);
}

void CCharacter::Ani_PlaySound(const unsigned& id) {
    if (KiruSoundManager* sound = KiruSoundManager::instance()) sound->Ani_PlaySound(static_cast<int>(id));
}

void CCharacter::Ani_PlaySoundName(const char* name) {
    KiruSoundManager* sound = KiruSoundManager::instance();
    if (name && sound) sound->Ani_PlaySoundName(name);
}

// The field animation, chosen each frame from the way the character moves.

void CCharacter::SyncMovementAnimation() {
    if (m_state & FieldAnimationOff) return;
    // A scripted move has arrived. Velocity and bit are cleared here, and the early return leaves
    // the choice of a field animation to the next frame.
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
        // Control types 1 and 2 also wait until m_npcBusy is zero; types other than 0, 1 and 2 get
        // no field animation.
        if (!(m_state & held) && m_npcBusy == 0) PlayFieldAnimation();
    }
}

void CCharacter::SetBaseAnimation(const std::string& name) {
    if (name == m_baseAnimation) return;
    m_baseAnimation = name;
    m_baseAnimationIndex = GetAnimationEnum(m_baseAnimation.c_str());
}

void CCharacter::PlayFieldAnimation() {
    // Height is dropped so that slopes and falls do not count. Facing (1, 0) with velocity (3, 4)
    // gives the direction (0.6, 0.8) and c = 0.6, which is forward and selects ANI_MOVE.
    const vector3df d = vector3df(CMovement::m_velocity.x, CMovement::m_velocity.y, 0).normalize();
    const float c = m_facing.dotProduct(d);
    const std::uint32_t base = m_baseAnimationIndex;
    if (m_mode == Stopped || !(m_mode & (Push | MoveTurning | MoveKeepingDir))) {
        m_wantedAnimation = base;
    } else if (c > 0) {
        m_wantedAnimation = ANI_MOVE;
    } else if (c < 0) {
        // Outside a battle the earlier choice stands when the character moves against its facing.
        if (running::state() == GAME_BATTLE) m_wantedAnimation = ANI_BSTEP;
    } else {
        m_wantedAnimation = base;
    }
    // m_fieldAnimation changes only once a clip has really been started, so a choice held back by
    // a non-looping clip is tried again each frame and takes effect when that clip ends.
    if (m_wantedAnimation == m_fieldAnimation || (m_state & NonLoopingField)) return;
    const char* name = GetAnimationName(m_wantedAnimation);
    m_state = AutoSetLoop(name) ? m_state & ~NonLoopingField : m_state | NonLoopingField;
    if (m_wantedAnimation == ANI_MOVE) {
        // The walking clip follows m_speedRatio to match the pace. "run" replaces only the name:
        // the recorded animation stays ANI_MOVE, so the clip is not restarted every frame.
        const char* moving = ports::get<IRacing>().IsRacing() ? "run" : name;
        SetAnimation(moving, AutoSetLoop(moving), m_speedRatio, kFieldBlend);
    } else {
        SetAnimation(name, AutoSetLoop(name), 1.0f, kFieldBlend);
    }
    m_fieldAnimation = m_wantedAnimation;
}
