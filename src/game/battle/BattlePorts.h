#pragma once

#include <cstdint>

class CBattleManager;
class CCustomCamera;

// What a battle asks of the game's field above it while it runs. Each is a port (game/data/Ports.h) that the flow
// answers as it links a battle; without one a battle runs as in a program with no field: it switches no camera and
// runs no step of the field. Renderer thread only.

/// Makes a camera the game's current one: the battle's own at set-up, the cinematic one for a staged skill and the
/// battle's again after.
class IBattleCameraSwitch {
public:
    virtual ~IBattleCameraSwitch() = default;
    virtual void SwitchCamera(CCustomCamera* /*camera*/) {}
};

/// The field's steps that the battle's frame runs in the field's place while a battle is on, each by the battle's
/// time step in milliseconds.
class IBattleFieldSteps {
public:
    virtual ~IBattleFieldSteps() = default;
    /// The physical world's step.
    virtual void UpdatePhysics(std::uint32_t /*dt*/) {}
    /// The current camera's step.
    virtual void UpdateCamera(std::uint32_t /*dt*/) {}
    /// The level's drifting effects' step.
    virtual void UpdateEnvironmentEffects(std::uint32_t /*dt*/) {}
};

/// The battle of the running game, which the flow makes at global loading and owns: what the battle's script rows,
/// the screens and the script glue act on. None outside a game, and before global loading: a row or a screen then
/// does nothing.
class IRunningBattle {
public:
    virtual ~IRunningBattle() = default;
    virtual CBattleManager* Battle() const { return nullptr; }
};
