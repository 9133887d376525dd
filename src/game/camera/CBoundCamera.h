#pragma once

#include "game/camera/CCustomCamera.h"

class CPhysicalWorld;

/// The field camera behind the leader, kept in front of walls by rays into the physical world. It eases towards a
/// goal target, direction (from the target towards the eye) and distance.
class CBoundCamera : public CCustomCamera {
public:
    static constexpr float MinDistance = 150;
    static constexpr float MaxDistance = 2000;

    CBoundCamera() : CCustomCamera(Follow) {}

    void OnChanged() { m_changed = m_recovering = true; }
    void SetTargetPos_Immediate(const vector3df& p);
    void SetViewDirection_Immediate(const vector3df& v);
    void SetTargetPos(const vector3df& p) override;
    void SetViewDirection(const vector3df& v);
    void SetViewDistance(float x);
    void SetViewDistance_Immediate(float x);
    void AddViewDistance(float x);
    void AddDirectionValue(float yaw, float pitch);
    void SetFollowTargetOffset(const vector3df& o) { m_offset = o; }
    const vector3df& GetFollowTargetOffset() const { return m_offset; }
    /// One step; without a world the rays hit nothing.
    void Update(CPhysicalWorld* world);

    const vector3df& GetGoalDirection() const { return m_goalDirection; }
    float GetGoalDistance() const { return m_goalDistance; }
    const vector3df& GetCurrentTarget() const { return m_target; }
    float GetCurrentDistance() const { return m_distance; }
    bool IsRecovering() const { return m_recovering; }
    bool IsChanged() const { return m_changed; }

private:
    vector3df m_goalTarget;
    vector3df m_goalDirection;
    float m_goalDistance = 0;
    vector3df m_target;
    vector3df m_direction;
    float m_distance = 0;
    bool m_recovering = true;
    bool m_changed = true;
    vector3df m_offset{120, 0, 0};
    vector3df m_easedOffset;
    vector3df m_wallNormal;
};
