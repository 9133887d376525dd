#pragma once

namespace kelvor::ps {

/// Each particle is a copy of the template mesh, turned and placed by the particle.
template <class P>
struct PSGenericPositionBaker {
    static constexpr bool Billboard = false;
};

}  // namespace kelvor::ps
