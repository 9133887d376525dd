#pragma once

#include "kelvor/core/math/vector3d.h"

#include <cstdint>
#include <string>
#include <string_view>

class CCharacter;
class CCustomCamera;
class CMovement;
class CPhysicalWorld;
class IGameBase;
struct RaiseTrigger;

/// What the world's objects ask of the rest of the game: the field, the game state, the scripts, the quests and the
/// menus (the engine's services are the application's: IEngine). A port of the running application:
/// the game lends its own at global loading; until then, and in tests that lend none, every question has a neutral
/// answer and every request is dropped. Game thread only.
class IWorldServices {
public:
    using vector3df = kelvor::core::vector3df;
    using PopupButton = void (*)();

    virtual ~IWorldServices() = default;

    // The field.
    virtual CCustomCamera* CurrentCamera() const { return nullptr; }
    virtual CPhysicalWorld* Physics() const { return nullptr; }
    /// The party leader's steering, for those who know no characters.
    virtual const CMovement* FieldCharacterSteering() const { return nullptr; }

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
    /// The weapon kept for a roster member who is not in the party; 0 when there is none.
    virtual std::uint32_t StoredWeapon(unsigned /*rosterIndex*/) const { return 0; }
    virtual void Set3DRenderEnable(bool) {}

    // Scripts and quests.
    virtual void ScriptAniEvent(const IGameBase&, std::string_view) {}
    virtual void ScriptCameraEvent(std::string_view) {}
    virtual void ScriptMoveFinished(const IGameBase&) {}
    /// With the script host held, so that no script runs meanwhile.
    virtual int RaiseQuestTrigger(const RaiseTrigger&) { return 0; }

    // Menus.
    virtual void SinglePopup(const std::string&, const std::string&, PopupButton) {}
    /// A single popup whose one button, "OK" in the current language, only closes it.
    void Notice(const std::string& text);
    virtual void CloseShopFromPopup() {}
    virtual void PostMenuEvent(int) {}
};

/// The running application's answer (a port: ports::get), or the neutral one; never null.
IWorldServices& WorldServices();
/// Lends `services` to the running application's ports until it is cleared; null puts the neutral one back. Not
/// owned.
void SetWorldServices(IWorldServices* services);
