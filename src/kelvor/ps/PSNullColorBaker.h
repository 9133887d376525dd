#pragma once

#include "kelvor/ps/CBakeTarget.h"

#include <cstdint>

namespace kelvor::ps {

/// The template's colours stay.
template <class P>
struct PSNullColorBaker {
    static void bake(const CBakeTarget&, std::uint32_t, const P&) {}
};

}  // namespace kelvor::ps
