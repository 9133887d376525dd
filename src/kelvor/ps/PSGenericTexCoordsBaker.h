#pragma once

#include "kelvor/ps/CBakeTarget.h"

#include <cstdint>

namespace kelvor::ps {

/// The template's texture coordinates stay.
template <class P>
struct PSGenericTexCoordsBaker {
    static void bake(const CBakeTarget&, std::uint32_t, int, const P&) {}
};

}  // namespace kelvor::ps
