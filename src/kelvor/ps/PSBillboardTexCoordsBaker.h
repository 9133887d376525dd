#pragma once

#include "kelvor/ps/CBakeTarget.h"
#include "kelvor/ps/SParticle.h"

#include <cstdint>
#include <type_traits>

namespace kelvor::ps {

/// The quad's texture coordinates: the whole texture, or the particle's cell of it.
template <class P>
struct PSBillboardTexCoordsBaker {
    /// Corners in vertex order: (0, 0), (0, 1), (1, 1), (1, 0), or the particle's cell of the texture.
    static void bake(const CBakeTarget& out, std::uint32_t vertex, int corner, const P& p) {
        if constexpr (std::is_same_v<P, KNPSParticle>) {
            const float* r = p.textureRectangle;
            const float u = corner < 2 ? r[0] : r[2];
            const float v = corner == 0 || corner == 3 ? r[1] : r[3];
            out.texCoord(vertex, u, v);
        } else {
            out.texCoord(vertex, corner < 2 ? 0.0f : 1.0f, corner == 0 || corner == 3 ? 0.0f : 1.0f);
        }
    }
};

}  // namespace kelvor::ps
