#pragma once

#include "kelvor/ps/CBakeTarget.h"

#include <cstdint>

namespace kelvor::ps {

/// A particle's colour on each vertex of its quad.
template <class P>
struct PSBillboardColorBaker {
    static void bake(const CBakeTarget& out, std::uint32_t vertex, const P& p) { out.color(vertex, p.color); }
};

}  // namespace kelvor::ps
