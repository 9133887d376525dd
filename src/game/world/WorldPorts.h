#pragma once

#include <string_view>

class CCustomCamera;
class CPhysicalWorld;
class IGameBase;
struct RaiseTrigger;

// What the world's objects, the cameras and the effects ask of the game that is made above them, one port for each
// question. Each is answered by the running game from its global loading on (ports::get); before that, and in a
// program that lends none, a question has the neutral answer of a game with no level and a message goes nowhere.
// The state of the game (the mode, the level's name, the talk partner, the display's settings) is the ground's
// GameState, which every floor reads. Renderer thread only.

/// The camera that the field is seen through now.
class ICurrentCamera {
public:
    virtual ~ICurrentCamera() = default;
    /// Null while no camera is current.
    virtual CCustomCamera* CurrentCamera() const { return nullptr; }
};

/// The level's physical world, whose ground and bodies every object of the level moves on.
class ILevelPhysics {
public:
    virtual ~ILevelPhysics() = default;
    /// Null while no level world is made.
    virtual CPhysicalWorld* Physics() const { return nullptr; }
};

/// What the scripts hear of an object or of the cinematic camera: an event of its animation, and the end of a move
/// that a script asked for.
class IScriptEvents {
public:
    virtual ~IScriptEvents() = default;
    virtual void AniEvent(const IGameBase& /*object*/, std::string_view /*name*/) {}
    virtual void CameraEvent(std::string_view /*name*/) {}
    virtual void MoveFinished(const IGameBase& /*object*/) {}
};

/// The quests' trigger that an object of the level raises (a switch used).
class IQuestTrigger {
public:
    virtual ~IQuestTrigger() = default;
    /// With the script host held, so that no script runs meanwhile. 0 when no quest took it.
    virtual int Raise(const RaiseTrigger& /*trigger*/) { return 0; }
};
