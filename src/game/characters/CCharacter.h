#pragma once

#include "game/characters/AnimationNames.h"
#include "game/physics/CPhysicsObject.h"
#include "game/world/CMovement.h"
#include "game/world/IAnimatedObject.h"
#include "game/world/ICombinationActor.h"

#include <cstdint>
#include <string>
#include <vector>

class CEffect;
class CMapObject;
class CWorldMapManager;

namespace kelvor::video {
struct SColor;
}

/// The names of the field and battle animations, and which of them loop.
namespace CharacterDefine {
extern const char* const Animation_CutScene[3];

enum E_ANIMATION : std::uint32_t {
    ANI_ATTACK = 0,
    ANI_BACKDASH = 1,
    ANI_BATTLE_DOBAL = 2,
    ANI_BATTLE_IDLE = 3,
    ANI_BSTEP = 4,
    ANI_DASH = 5,
    ANI_DEFENCE = 6,
    ANI_DIE = 7,
    ANI_EVADE = 8,
    ANI_FSTEP = 9,
    ANI_HURT = 10,
    ANI_LSTEP = 11,
    ANI_MOVE = 12,
    ANI_NORMAL_IDLE = 13,
    ANI_RSTEP = 14,
    ANI_SKILL01 = 15,
    ANI_SKILL02 = 16,
    ANI_TALK = 17,
    ANI_ATTACK_READY_IDLE = 18,
    ANI_RUN = 19,
};

/// "normal_idle" for an index of 20 or more.
const char* GetAnimationName(std::uint32_t index);
/// ANI_NORMAL_IDLE for a name that is not in the table.
std::uint32_t GetAnimationEnum(const char* name);
std::uint32_t GetCutSCutAniNameToNum(const char* name);
bool AutoSetLoop(const char* name);
/// "Bip01_L_Forearm" for zirid, "Bone05" for dudod, else "Bip01_R_Hand".
const char* WeaponBone(const char* wielder);
}  // namespace CharacterDefine

/// Every person of a level and of a battle: party members, NPCs and combatants. It joins the blendable mesh, a
/// physics body with its game-object identity, and the steering. Each frame it picks its field animation from the
/// way it moves, animates, steers, integrates its velocity, turns and places its mesh and keeps its shadow under it.
/// The movement's state word is shared: the bits below are the character's.
class CCharacter : public CCinematicAnimatedWithBlenderObject,
                   public CPhysicsObject,
                   public CMovement,
                   public ICombinationActor {
public:
    using vector3df = kelvor::core::vector3df;

    enum StateBit : std::uint32_t {
        NonLoopingField = 1,  ///< No automatic change until it ends.
        Scripted = 2,
        ScriptedLoops = 4,
        ClearedByInit = 8,
        Battle = 16,
        ScriptedMoveBit = ScriptedMove,  // 32
        FieldAnimationOff = 64,
    };

    CCharacter();
    CCharacter(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
               kelvor::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile);
    ~CCharacter() override;

    using CCinematicObject::Update;
    virtual void Init(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                      kelvor::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile,
                      bool battle, std::int32_t controlType, const char* characterName);
    virtual void UnInit();
    virtual void ResetObject() {}
    virtual void Update(std::uint32_t dt);
    virtual void Draw() {}
    virtual void UpdateShadow();
    virtual void ClearMeshAni();
    bool IsAnimationName(const char* name) const override;
    void OnCollideUpdateResult(const vector3df& position, int contacts, const vector3df& normal) override;
    /// The leader's step in the field is cut where it would bring what is drawn of him into what a thing draws, or
    /// into a foe that roams it; a roaming foe's, where it would bring it into him.
    void OnAfterDynamciCollide() override;
    /// Puts the character there, or, when that lies inside a solid thing or the leader, just outside
    /// (`ClearOfSolidThings`).
    void SetPos(const vector3df& p) override;
    /// The nearest place to `p` (where the feet stand) that is outside every solid thing of the world: for a body
    /// that yields to them, and for the level's people in the field. The leader and the level's people are kept
    /// outside each other as well, and in the field both outside what the things draw (`OutsideWhatThingsDraw`).
    vector3df ClearOfSolidThings(vector3df p) const;
    /// The nearest place to `p`, across the ground, where what is drawn of the character (half its radius from its
    /// middle, at the height `middle`) stays outside what every solid thing standing up to its body draws.
    vector3df OutsideWhatThingsDraw(vector3df p, float middle) const;
    /// The nearest place to `p` (where the feet stand), across the ground, where what is drawn of the field's leader
    /// and of the foes that roam it stay outside each other: for the leader, outside every foe; for a foe, outside
    /// the leader; anyone else's `p` as it is. A step (`stepping`) is measured against where the other's step ends.
    vector3df OutsideLeaderOrFoes(vector3df p, bool stepping = false) const;
    /// Whether this foe that roams the field stands where the leader holds it off (as far as what is drawn of them
    /// reaches, or a little farther): a touch there starts a battle unless the field holds the battle back.
    bool HeldOffByLeader() const;
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;
    void OnLoop() override;
    virtual void Ani_PlaySound(const unsigned& id);
    virtual void Ani_PlaySound(const char*) {}
    virtual void Ani_StopSound() {}
    virtual void Ani_PauseSound() {}
    virtual void Ani_PlaySoundName(const char* name);
    virtual void SetVisibleWeapon(bool visible);
    void SetAnimFromCurrentAnim(std::int32_t index, bool loop, bool withMotion, std::int32_t blendMs,
                                std::int32_t mode) override;
    void SetAnimFromCurrentAnimWithSpeed(std::int32_t index, float speed, bool loop, std::int32_t blendMs,
                                         std::int32_t mode) override;
    kelvor::scene::ISceneNode* GetMeshNode() const override;

    // Set-up.
    void SetCharacterName(const char* name) { m_characterName = name ? name : ""; }
    const std::string& GetCharacterName() const { return m_characterName; }
    void SetResourceName(const char* name) { m_resourceName = name ? name : ""; }
    const std::string& GetResourceName() const { return m_resourceName; }
    void LoadAnimation(const char* file);
    void LoadFieldAnimation(const char* file);
    void ClearAnimation();
    void ClearAll();
    /// The animation file's last "_ani" and up to nine characters after it become "_field_ani.zozi"; the name
    /// unchanged when it holds no "_ani".
    static std::string FieldAnimationFile(const char* file);

    // Animation requests; every blend is of mode 3.
    void SetAnimation(std::int32_t index, bool loop, float speed, std::int32_t blendMs);
    void SetAnimation(const char* name, bool loop, float speed, std::int32_t blendMs);
    void SetAnimation(const std::string& name, bool loop, float speed, std::int32_t blendMs) {
        SetAnimation(name.c_str(), loop, speed, blendMs);
    }
    void PlayAnimation_Script(std::int32_t index, bool loop);
    void PlayAnimation_Script(const char* name, bool loop);
    void PlayAnimation(const char* name, bool loop, bool scripted, const vector3df& position, float speed);
    void PlayAnimation(std::int32_t index, bool loop, bool scripted, const vector3df& position, float speed);
    void PlayCutAnimation(std::int32_t index);
    void PlayCutAnimation(const char* name);
    void PlayAnimation_PosDirSpeed(const vector3df& position, const char* name, float speed, bool keepDir, bool loop);
    void PlayAnimationSet(const vector3df& position, const char* name, bool turn, float speed);
    void Set_RegisterMotionAnim();
    static void AniLoopCallback(IAnimatedObject*, TAnim&) {}

    // Placement.
    void RefreshVisual_Pos();
    void RefreshVisual_Rot();
    static float ACOS(float x);
    void ChangeAnimation() {}
    void ResetMaterial() {}
    void ChangeWeaponDummy() {}

    // Level of detail.
    void InitLOD(const char* name);
    void AddDetails(std::uint32_t level, kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                    kelvor::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile);
    void SetDetails(std::uint32_t level);

    // As a combination animation drives it: shown in full detail with its shadow, placed by its marker node, and let
    // go standing on the ground.
    void StartCombination(const char* clip) override;
    void FollowCombination(const kelvor::core::matrix4& node) override;
    void EndCombination(const vector3df& node) override;
    /// Deletes every level-of-detail copy, which takes its mesh out of the scene; the character itself is current.
    void DeleteDetails();
    CCinematicAnimatedWithBlenderObject* GetCurrentLOD() const { return m_currentLOD; }

    // Appearance and weapons.
    void SetAmbientColor(const kelvor::video::SColor& a, const kelvor::video::SColor& b);
    void InitSetWeapon(bool battle, bool visible);
    void SetWeapon(const char* wielder, bool inHand, const char* text);
    void SetCharWeapon(const char* name);
    void AttachWeapon(bool toHand);
    void SetWeaponName(const char* name) { m_weaponName = name ? name : ""; }
    const std::string& GetWeaponName() const { return m_weaponName; }

    // The per-frame steps.
    void SyncMovementAnimation();
    void PlayFieldAnimation();
    void UpdatePhysics(std::uint32_t dt);

    bool IsBattle() const { return (m_state & Battle) != 0; }
    bool IsMounted() const { return m_mounted; }
    /// The effect that lies under the character; the effect manager owns it, and UnInit stops it.
    CEffect* GetShadow() const { return m_shadow; }
    void SetShadow(CEffect* shadow) { m_shadow = shadow; }
    /// Lets go of the shadow without stopping it: the level that it was played in takes its effects along.
    void ForgetShadow() { m_shadow = nullptr; }

    IAnimatedObject* m_secondary = nullptr;
    bool m_externallyDriven = false;
    std::int32_t m_controlType = 0;
    std::uint32_t m_fieldAnimation = CharacterDefine::ANI_NORMAL_IDLE;
    std::uint32_t m_wantedAnimation = CharacterDefine::ANI_NORMAL_IDLE;
    std::int32_t m_npcBusy = 0;
    bool m_customAnimation = false;  ///< A script loaded an animation set of its own.
    std::string m_setAnimation;
    std::string m_characterName;
    std::string m_resourceName;
    kelvor::video::IVideoDriver* m_driver = nullptr;
    bool m_mounted = false;
    std::string m_weaponName;
    kelvor::scene::ISceneNode* m_weapons[2] = {nullptr, nullptr};

    /// The clip that the character goes back to when it stands still.
    const std::string& BaseAnimation() const { return m_baseAnimation; }
    /// Its index in the table of animation names is found here, once, rather than by comparing names every frame.
    void SetBaseAnimation(const std::string& name);

protected:
    /// The end of a clip: its "_idle" follow-up, or the base animation after a scripted clip that does not loop.
    void HandleAnimEnd();
    void OnBattleArrival(const vector3df& goal) override;

private:
    std::string m_baseAnimation;
    /// `GetAnimationEnum` of the base animation.
    std::uint32_t m_baseAnimationIndex = CharacterDefine::ANI_NORMAL_IDLE;
    CEffect* m_shadow = nullptr;
    /// The level-of-detail copies by level; level 0 is the character itself, and the others are owned here.
    std::vector<CCinematicAnimatedWithBlenderObject*> m_lods;
    CCinematicAnimatedWithBlenderObject* m_currentLOD = nullptr;
    std::uint32_t m_lodLevel = 0;

    /// Builds the weapon entry's mesh and hangs it under a bone of the mesh; null when either is missing.
    kelvor::scene::ISceneNode* AttachWeaponMesh(const std::string& key, const char* bone, std::size_t slot);
    void DetachWeapon(std::size_t slot);
};

/// Whoever stands where a solid thing now is (the leader, one of the level's people) is put outside it, as characters
/// are put outside the things wherever they are put: after a script moved the thing, or showed or hid it, for what
/// stops them is what it draws, and its body where it draws nothing.
void putCharactersOutOf(CMapObject& thing);
/// `putCharactersOutOf` each thing of the level of a kind (every kind for 0), once they are shown or hidden.
void putCharactersOutOfThings(const CWorldMapManager& level, unsigned kind);
