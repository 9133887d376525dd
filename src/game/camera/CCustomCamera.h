#pragma once

#include "kelvor/core/math/vector3d.h"

#include <cstdint>

/// A game camera: an eye and an orthonormal basis, copied into the engine's scene camera each frame. World up is +z.
/// Angles are radians.
class CCustomCamera {
public:
    using vector3df = kelvor::core::vector3df;

    enum Kind : std::int32_t { Plain = 0, Follow = 1, Cinematic = 2, BattleKind = 3 };

    CCustomCamera() = default;
    explicit CCustomCamera(Kind kind) : m_kind(kind) {}
    virtual ~CCustomCamera() = default;

    virtual void SetPos(const vector3df& p) { m_position = p; }
    virtual void SetUp(const vector3df& p) { m_up = vector3df(p).normalize(); }
    virtual void SetDir(const vector3df& p) { m_front = vector3df(p).normalize(); }
    virtual void SetTargetPos(const vector3df& p) { m_front = (p - m_position).normalize(); }
    virtual void SetRight(const vector3df& p) { m_right = vector3df(p).normalize(); }
    virtual vector3df GetPos() const { return m_position; }
    virtual vector3df GetFrontVec() const { return m_front; }
    virtual vector3df GetUpVec() const { return m_up; }
    virtual vector3df GetRightVec() const { return m_right; }
    virtual void MoveFrontBack(float d) { m_position += m_front * d; }
    virtual void MoveLeftRight(float d) { m_position += m_right * d; }
    virtual void MoveUpDown(float d) { m_position.z += d; }
    /// The turns change the front alone; follow them with ResetRot.
    virtual void TurnLeftRight(float a);
    virtual void TurnUpDown(float a);

    /// Rebuilds right and up from the front. A front along z leaves them zero.
    void ResetRot();
    Kind GetKind() const { return m_kind; }

protected:
    Kind m_kind = Plain;
    vector3df m_position;
    vector3df m_up{0, 0, 1};
    vector3df m_front{0, 1, 0};
    vector3df m_right{1, 0, 0};
};

/// v rotated by an angle about a unit axis, in the sense of the engine's quaternions (`fromAngleAxis` then `q * v`),
/// which every camera turn shares, the battle camera's included: a positive angle about +z turns +x towards -y and +y
/// towards +x (clockwise seen from above), and a positive angle about a camera's right vector lowers its view. A
/// counter-clockwise turn is the negative angle. In single precision a quarter turn lands within one float step of
/// the axis, not on it.
kelvor::core::vector3df RotateAbout(const kelvor::core::vector3df& v, float radians,
                                    const kelvor::core::vector3df& axis);
