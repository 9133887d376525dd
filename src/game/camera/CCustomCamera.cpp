/*
 * Turns the camera's front about its own axes and rebuilds an orthonormal basis from it.
 */
#include "game/camera/CCustomCamera.h"

#include "kelvor/core/math/quaternion.h"

#include <cmath>

using kelvor::core::vector3df;

vector3df RotateAbout(const vector3df& v, float radians, const vector3df& axis) {
    kelvor::core::quaternion q;
    q.fromAngleAxis(radians, axis);
    return q * v;
}

void CCustomCamera::TurnLeftRight(float a) {
    m_front = RotateAbout(m_front, a, m_up);
}

void CCustomCamera::TurnUpDown(float a) {
    m_front = RotateAbout(m_front, a, m_right);
}

void CCustomCamera::ResetRot() {
    const vector3df worldUp(0, 0, 1);
    // Front may have any length, since the cross products settle directions and the lengths are
    // evened out last: front +y gives right +x and up +z.
    m_right = m_front.crossProduct(worldUp);
    m_up = m_right.crossProduct(m_front);
    m_right = m_front.crossProduct(m_up);
    m_up = m_right.crossProduct(m_front);
    m_front.normalize();
    m_right.normalize();
    m_up.normalize();
}
