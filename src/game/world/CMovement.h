#pragma once

#include "kelvor/core/math/vector3d.h"

#include <cstdint>

class CPhysicalWorld;

/// The distance between two points seen from above: heights are left out.
[[nodiscard]] float horizontalDistance(const kelvor::core::vector3df& a, const kelvor::core::vector3df& b);

/// The steering of a character: its logical position (the feet) and facing, a goal point or direction, and the
/// velocity shaped from them each step, which the character hands to its physics body. +z is up; units and
/// milliseconds.
class CMovement {
public:
    using vector3df = kelvor::core::vector3df;

    enum Mode : std::uint32_t {
        Stopped = 1,
        Push = 2,
        MoveTurning = 4,
        MoveKeepingDir = 8,
        Turn = 16,
    };
    /// What a step reports.
    enum StepResult : std::uint32_t { GoalReached = 2, PushEnded = 4, TurnEnded = 8 };
    /// The bit of the shared state word that marks a scripted move; the other bits are the character's.
    static constexpr std::uint32_t ScriptedMove = 32;

    CMovement() = default;
    virtual ~CMovement() = default;

    virtual void SetPos(const vector3df& p);
    virtual void SetPosAdd(const vector3df& v);
    virtual void SetDir(const vector3df& d);
    virtual void StopMove() { m_mode = Stopped; }
    virtual void MoveTo(const vector3df& p, bool unused = false);
    virtual void MoveToKeepDir(const vector3df& p, bool unused = false);
    virtual void DirTo(const vector3df& d);
    virtual void SetMoveStop(const vector3df& p);

    void SetSpeed(float speed, float base);
    /// One steering step; returns StepResult bits.
    std::uint32_t UpdateMovement(std::uint32_t dt, bool battle);

    /// Places this object at talking distance from a talker at (x, y, z), on ground found in the world.
    void SetNpcTalkPos(float x, float y, float z, float distance, CPhysicalWorld* world);
    static vector3df GetNpcTalkPos(const vector3df& start, const vector3df& talker, CPhysicalWorld* world);

    const vector3df& GetPos() const { return m_position; }
    const vector3df& GetGoalPos() const { return m_goal; }
    const vector3df& GetDir() const { return m_facing; }
    const vector3df& GetGoalDir() const { return m_goalDir; }
    const vector3df& GetVelocity() const { return m_velocity; }
    void SetVelocity(const vector3df& v) { m_velocity = v; }
    float GetSpeed() const { return m_speed; }
    float GetBaseSpeed() const { return m_baseSpeed; }
    float GetSpeedRatio() const { return m_speedRatio; }
    std::uint32_t GetModeFlags() const { return m_mode; }

    vector3df m_position;
    vector3df m_goal;
    vector3df m_facing;
    vector3df m_goalDir;
    vector3df m_velocity;
    float m_speed = 1;
    float m_baseSpeed = 1;
    float m_speedRatio = 1;
    float m_turnRate = 0.4f;
    std::uint32_t m_mode = Stopped;
    vector3df m_push;
    float m_requestedSpeed = 0;
    std::uint32_t m_state = 0;  ///< Shared with the owner.

protected:
    /// In battle, at arrival: the owner puts its body and mesh at the goal.
    virtual void OnBattleArrival(const vector3df&) {}
    /// In battle, whether the owner is backing towards its goal after an attack.
    virtual bool IsBackingAfterAttack() const { return false; }

private:
    void TurnHalfWay(const vector3df& towards);
};
