#pragma once

namespace kelvor::ps {

/// Each particle is a quad facing the camera.
template <class P>
struct PSBillboardPositionBaker {
    static constexpr bool Billboard = true;
};

}  // namespace kelvor::ps
