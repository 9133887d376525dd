#pragma once

#include "kelvor/ps/CBakeTarget.h"
#include "kelvor/ps/SParticle.h"

#include <cstdint>

namespace kelvor::ps {

/// The template's normals stay.
template <class P>
struct PSGenericNormalBaker {
    static void bake(const CBakeTarget&, std::uint32_t, const vector3df&) {}
};

}  // namespace kelvor::ps
