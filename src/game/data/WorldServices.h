#pragma once

#include "game/data/SCharStat.h"
#include "kelvor/core/math/vector3d.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CBattleManager;
class CCharacter;
class CCustomCamera;
class CMovement;
class CPhysicalWorld;
class IAnimatedObject;
class IGameBase;
struct RaiseTrigger;

namespace kelvor::collada {
class CColladaFactory;
struct STriggeredEvent;
}  // namespace kelvor::collada
namespace kelvor::scene {
class CSceneManager;
}
namespace kelvor::video {
class IVideoDriver;
}

/// What the world's objects ask of the rest of the game: the game state, the application, the scripts, the quests,
/// the menus and the sound. The game installs its own at global loading; until then, and in tests that install
/// none, every question has a neutral answer and every request is dropped. Game thread only.
class IWorldServices {
public:
    using vector3df = kelvor::core::vector3df;
    using PopupButton = void (*)();

    virtual ~IWorldServices() = default;

    // The application.
    virtual kelvor::video::IVideoDriver* Driver() const { return nullptr; }
    virtual kelvor::scene::CSceneManager* SceneManager() const { return nullptr; }
    virtual kelvor::collada::CColladaFactory* Factory() const { return nullptr; }
    virtual CCustomCamera* CurrentCamera() const { return nullptr; }
    virtual CPhysicalWorld* Physics() const { return nullptr; }
    /// The party's leader as the NPCs see it.
    virtual CCharacter* FieldCharacter() const { return nullptr; }
    /// The same leader's steering, for those who know no characters.
    virtual const CMovement* FieldCharacterSteering() const { return nullptr; }
    virtual void OnAniEvent(const kelvor::collada::STriggeredEvent&, IAnimatedObject*, std::uint32_t) {}

    // The game state.
    virtual bool IsBattleState() const { return false; }
    virtual bool IsCinematicState() const { return false; }
    /// In the race state, racing and not paused.
    virtual bool IsRacing() const { return false; }
    virtual bool ShadowsOn() const { return false; }
    virtual std::string LevelName() const { return {}; }
    virtual const CCharacter* TalkTarget() const { return nullptr; }
    virtual vector3df SafeZPos(const vector3df& p) const { return p; }
    virtual bool CheckRideEnable(const CCharacter*) const { return true; }
    virtual CBattleManager* Battle() const { return nullptr; }
    /// The weapon kept for a roster member who is not in the party; 0 when there is none.
    virtual std::uint32_t StoredWeapon(unsigned /*rosterIndex*/) const { return 0; }
    virtual void Set3DRenderEnable(bool) {}

    // The battle's data of the characters.
    /// The base record of a character; false for a name the battle data does not know.
    virtual bool BaseAbility(std::string_view, GameCommon::SCharStat&) const { return false; }
    virtual std::vector<int> BaseSkills(std::string_view) const { return {}; }
    /// -1 for a name the skill table does not know.
    virtual int SkillId(std::string_view) const { return -1; }
    virtual std::string SkillName(int) const { return {}; }

    // Scripts and quests.
    virtual void ScriptAniEvent(const IGameBase&, std::string_view) {}
    virtual void ScriptCameraEvent(std::string_view) {}
    virtual void ScriptMoveFinished(const IGameBase&) {}
    /// With the script host held, so that no script runs meanwhile.
    virtual int RaiseQuestTrigger(const RaiseTrigger&) { return 0; }

    // Menus and sound.
    virtual std::string Text(std::uint32_t) const { return {}; }
    virtual void SinglePopup(const std::string&, const std::string&, PopupButton) {}
    virtual void CloseShopFromPopup() {}
    virtual void PostMenuEvent(int) {}
    virtual void PlaySoundName(std::string_view) {}
    virtual void PlaySoundId(int) {}
};

/// Never null.
IWorldServices& WorldServices();
/// Null puts the neutral one back. Not owned.
void SetWorldServices(IWorldServices* services);
