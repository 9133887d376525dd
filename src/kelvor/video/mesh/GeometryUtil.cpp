/*
 * Picks the template for a run-time value type and converts only the finished corners to float, so
 * the comparisons run on the exact stored values; large 32-bit integers may round in that last
 * step.
 */
#include "kelvor/video/mesh/GeometryUtil.h"

namespace kelvor::core {
namespace {

template <class T>
vector3df toFloats(const vector3d<T>& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

}  // namespace

void computeBoundingBox(const void* data, video::E_VERTEX_ATTRIBUTE_VALUE_TYPE type, std::uint32_t componentCount,
                        std::uint32_t stride, std::uint32_t vertexCount, aabbox3df& box) {
    visitValueType(type, [&]<class T>(T) {
        aabbox3d<T> stored(vector3d<T>{});
        computeBoundingBox(static_cast<const T*>(data), componentCount, stride, vertexCount, stored);
        box = {toFloats(stored.minEdge), toFloats(stored.maxEdge)};
    });
}

}  // namespace kelvor::core
