#pragma once

#include "kelvor/ps/CBakeTarget.h"
#include "kelvor/ps/SParticle.h"

#include <cstdint>

namespace kelvor::ps {

/// The quad's normal, toward the camera, on each vertex.
template <class P>
struct PSBillboardNormalBaker {
    static void bake(const CBakeTarget& out, std::uint32_t vertex, const vector3df& normal) {
        out.normal(vertex, normal);
    }
};

}  // namespace kelvor::ps
