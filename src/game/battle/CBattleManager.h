#pragma once

// The least of the battle that the world objects call. The battle's own work fills this class out.

namespace kelvor::collada {
struct STriggeredEvent;
}

/// Runs a battle: phases, combatants and their commands.
class CBattleManager {
public:
    virtual ~CBattleManager() = default;

    /// Animation events that the battle asked to receive: those of the cinematic camera while it forwards them, and
    /// those of projectiles' effects.
    virtual void EventsCallback(const kelvor::collada::STriggeredEvent&) {}
};

/// A projectile of a battle; its effect hands it the animation events of its clip.
class CFlyingObject {
public:
    virtual ~CFlyingObject() = default;
    virtual void EventsCallback(const kelvor::collada::STriggeredEvent&) {}
};
