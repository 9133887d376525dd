#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/line3d.h"
#include "kelvor/core/math/triangle3d.h"

#include <cstdint>

namespace kelvor::scene {

/// Hands out triangles for picking and collision. Queries are in world space. Each writes at most `capacity`
/// triangles, moved by `transform` when one is given, and sets `count` to the number written.
class ITriangleSelector : public IReferenceCounted {
public:
    virtual std::int32_t getTriangleCount() const = 0;
    virtual void getTriangles(core::triangle3df* out, std::int32_t capacity, std::int32_t& count,
                              const core::matrix4* transform = nullptr) const = 0;
    /// The triangles that may touch the box.
    virtual void getTriangles(core::triangle3df* out, std::int32_t capacity, std::int32_t& count,
                              const core::aabbox3df& box, const core::matrix4* transform = nullptr) const = 0;
    /// The triangles that the segment crosses between its ends.
    virtual void getTriangles(core::triangle3df* out, std::int32_t capacity, std::int32_t& count,
                              const core::line3df& segment, const core::matrix4* transform = nullptr) const = 0;
};

}  // namespace kelvor::scene
