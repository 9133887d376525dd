#pragma once

#include "kelvor/core/math/quaternion.h"
#include "kelvor/ps/SParticle.h"

#include <algorithm>
#include <cmath>

namespace kelvor::ps {

/// The point a generic particle makes of a template vertex: the world matrix's turn of it, then the particle's spin,
/// then the turn of the template's +Z onto the velocity (none at rest or along Z), placed at the particle. Both turns
/// go by their angle: `q * v` turns by minus the angle given to fromAngleAxis.
template <class P>
struct SGenericTurn {
    core::quaternion velocityTurn;
    core::quaternion spin;
    bool turns = false;
    bool spins = false;

    explicit SGenericTurn(const P& p) {
        const vector3df dir = vector3df(p.velocity).normalize();
        const vector3df axis = -vector3df(dir.crossProduct(vector3df(0, 0, 1))).normalize();
        if (axis.getLengthSQ() > 0) {
            velocityTurn.fromAngleAxis(-std::acos(std::clamp(dir.z, -1.0f, 1.0f)), axis);
            turns = true;
        }
        if (p.spinAngle > 0) {
            vector3df spinAxis = vector3df(p.spinAxis).normalize();
            if (p.spinAxis.x > 0) spinAxis = -spinAxis;
            spin.fromAngleAxis(-p.spinAngle, spinAxis);
            spins = true;
        }
    }
    vector3df apply(const vector3df& v) const {
        vector3df out = spins ? spin * v : v;
        return turns ? velocityTurn * out : out;
    }
};

}  // namespace kelvor::ps
