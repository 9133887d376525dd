#pragma once

#include "game/battle/CBattleManager.h"
#include "game/camera/CBattleCamera.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/M_State.h"
#include "game/data/MenuEvent.h"
#include "game/data/Ports.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/WorldPorts.h"
#include "support/LentBattleField.h"
#include "support/LentRunning.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tests/game/battle/BattleTables.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelvor::scene {
class ICameraSceneNode;
}

namespace battletest {

/// The application and the world as a battle sees them: a null driver and scene, a flat floor, the current camera,
/// and the menu events it was sent. The engine's, the world's answers and the screens' events are installed while it
/// lives; the battle is handed it as its engine.
class ArenaApp : public IEngine, public ICurrentCamera, public ILevelPhysics, public IScreenEvents {
public:
    ArenaApp(support::NullDevice& device, CPhysicalWorld& world) : m_device(device), m_world(world) {
        ports::lend<IEngine>(*this);
        ports::lend<ICurrentCamera>(*this);
        ports::lend<ILevelPhysics>(*this);
        ports::lend<IScreenEvents>(*this);
    }
    ~ArenaApp() override {
        ports::takeBack<IEngine>(*this);
        ports::takeBack<IScreenEvents>(*this);
        ports::takeBack<ICurrentCamera>(*this);
        ports::takeBack<ILevelPhysics>(*this);
    }
    ArenaApp(const ArenaApp&) = delete;
    ArenaApp& operator=(const ArenaApp&) = delete;
    kelvor::video::IVideoDriver* getDriver() const override;
    kelvor::scene::CSceneManager* getSceneMgr() const override;
    CPhysicalWorld* Physics() const override { return &m_world; }
    CCustomCamera* CurrentCamera() const override { return currentCamera; }
    void onQzMenuEvent(const _QzMenuEvent&) override { ++actionsEnded; }

    int actionsEnded = 0;
    CCustomCamera* currentCamera = nullptr;

private:
    support::NullDevice& m_device;
    CPhysicalWorld& m_world;
};

/// The world as an arena answers it, for a test that answers more of its questions: the floor and the current camera
/// stay the arena's. Installed while it lives, and the arena's own answers after.
class ArenaWorld : public ICurrentCamera, public ILevelPhysics {
public:
    explicit ArenaWorld(ArenaApp& app) : m_app(app) {
        ports::lend<ICurrentCamera>(*this);
        ports::lend<ILevelPhysics>(*this);
    }
    ~ArenaWorld() override {
        ports::lend<ICurrentCamera>(m_app);
        ports::lend<ILevelPhysics>(m_app);
    }
    ArenaWorld(const ArenaWorld&) = delete;
    ArenaWorld& operator=(const ArenaWorld&) = delete;
    CPhysicalWorld* Physics() const override { return m_app.Physics(); }
    CCustomCamera* CurrentCamera() const override { return m_app.CurrentCamera(); }

private:
    ArenaApp& m_app;
};

/// The game-state machine as a battle sees it: the state it is in, and the states it was asked to switch to.
class ArenaState : public M_State {
public:
    void Initialize() override {}
    void Finalize() override {}
    void Set_Child_State(StateCode next) override { requested.push_back(next); }
    void Update() override {}
    void Render() override {}
    StateCode getState() const override { return current; }

    StateCode current = GAME_BATTLE;
    std::vector<StateCode> requested;
};

/// Runs a chunk on the battle's Lua state; its first result as text, "nil", or "error: " and the message.
std::string RunLua(const std::string& chunk);

/// The game's values as a test lends them to a battle: plain fields that the battle reads when it needs them.
struct LentValues final : CBattleManager::IGameValues {
    bool fullPartyControl = false;
    float gaugeSpeedFactor = 1.0f;
    bool battleIdle = false;
    bool shadows = false;
    CBattleManager::SLevelFog fog;
    float viewDistance = CBattleManager::DefaultViewDistance;
    kelvor::scene::ISceneNode* light = nullptr;
    kelvor::video::SColor ambient{255, 255, 255, 255};

    bool FullPartyControl() const override { return fullPartyControl; }
    void SetFullPartyControl(bool on) override { fullPartyControl = on; }
    float GaugeSpeedFactor() const override { return gaugeSpeedFactor; }
    bool BattleIdle() const override { return battleIdle; }
    bool ShadowsOn() const override { return shadows; }
    CBattleManager::SLevelFog LevelFog() const override { return fog; }
    float ViewDistance() const override { return viewDistance; }
    kelvor::scene::ISceneNode* LevelLight() const override { return light; }
    kelvor::video::SColor Ambient() const override { return ambient; }
};

/// One side's member: a row of the character table.
struct Fighter {
    std::string name;
    int hp = 100;
    float gaugeSpeed = 50;
    int attack = 10;
};

/// A battle ground: the sample figure as every combatant's model, a floor, the battle tables, the battle scripts with
/// the formulas below, and the state clips a melee attack runs through. "CalculateDamage" records each hit it is asked
/// for in the Lua table "ledger" as {target team, target index, damage}.
class Arena {
public:
    /// `damageLua` is the body of "CalculateDamage"(at, ai, tt, ti, skill, crit, hits), which returns the damage.
    explicit Arena(const std::vector<Fighter>& heroes, const std::vector<Fighter>& enemies,
                   const std::string& damageLua = "return 11 + (ai * 7 + ti * 3 + #ledger) % 9",
                   const std::string& evadeLua = "return 0");
    ~Arena();

    /// Starts the battle; the controlled hero fights on its own.
    void Start(GameCommon::ENCOUNT_TYPE encounter = GameCommon::ENCOUNT_NORMAL, bool escapeAllowed = true);
    /// Steps frames until the battle phase is the end (closing the result screen as its command would), or until
    /// `limitMs` of battle time; the frames stepped.
    int RunToEnd(uint32_t limitMs = 30 * 60 * 1000, uint32_t frameMs = 33);
    /// One frame of the battle; its frame steps the physical world and the camera as the game state's would.
    void Frame(uint32_t ms = 33);
    /// What the game state's camera step does: the battle camera eases, and the scene's camera takes the current one.
    void StepCamera(uint32_t dt);

    /// The ledger's damage summed by global slot.
    std::map<int, long> LedgerBySlot() const;
    size_t LedgerSize() const;

    CCharacterLogic* At(int slot) const;
    CBattleManager& Battle() { return *m_battle; }

    support::NullDevice device;
    support::TempDataFolder data;
    CPhysicalWorld world;
    ArenaApp app{device, world};
    /// The game state the battle runs in, the battle state unless a test says otherwise.
    ArenaState gameState;
    /// The game state's battle camera, made current by the set-up; the scene's camera follows it each frame.
    CBattleCamera camera;
    kelvor::scene::ICameraSceneNode* sceneCamera = nullptr;

private:
    std::vector<Fighter> m_heroes, m_enemies;
    /// The field as the battle asks it: the switch makes a camera the arena's current one, and the battle's frame
    /// steps the world and the camera as the game state's would.
    support::LentBattleField m_field{[this](CCustomCamera* next) { app.currentCamera = next; },
                                     [this](uint32_t dt) { world.UpdateWorld(dt); },
                                     [this](uint32_t dt) { StepCamera(dt); }};
    std::unique_ptr<CBattleManager> m_battle;
    /// The arena's battle is the running one while the arena lives.
    std::unique_ptr<support::LentBattle> m_lentBattle;
};

}  // namespace battletest
