#pragma once

#include "kelvor/collada/animation/CApplicatorInfo.h"
#include "kelvor/collada/animation/TrackPieces.h"
#include "kelvor/video/material/CMaterial.h"

// The tracks of a material's shader parameter: one to four floats, or a colour of three or four bytes, whole or one
// component at a time. The target is the material; the info, a CMaterialApplicatorInfo, names the parameter. Keys
// are read as stored. A component track's value is the whole parameter, the rest from the default value.

namespace kelvor::collada::animation_track {

/// How a value of N elements of E reaches the material.
template <class E, int N>
struct SMaterialSetParam {
    using Value = Elements<E, N>;
    static void set(const Value& v, void* material, CApplicatorInfo* info) {
        if (!material || !info) return;
        const std::uint16_t id = static_cast<CMaterialApplicatorInfo*>(info)->parameterId;
        auto& m = *static_cast<video::CMaterial*>(material);
        if constexpr (std::is_same_v<E, std::uint8_t>) {
            m.setParameterCvt(id, 0, video::SColor(v[0], v[1], v[2], N == 4 ? v[N - 1] : 255));
        } else if constexpr (N == 1) {
            m.setParameterCvt(id, 0, v[0]);
        } else if constexpr (N == 2) {
            m.setParameterCvt(id, 0, core::vector2d<float>(v[0], v[1]));
        } else if constexpr (N == 3) {
            m.setParameterCvt(id, 0, core::vector3d<float>(v[0], v[1], v[2]));
        } else {
            m.setParameterCvt(id, 0, core::vector4d<float>(v[0], v[1], v[2], v[3]));
        }
    }
    /// Material parameters are not read back.
    static void get(const void*, void*) {}
};

/// C is the animated component, -1 for the whole value.
template <class E, int N, int C>
struct CMixin : SMaterialSetParam<E, N> {
    using Value = Elements<E, N>;
    using Interpreter =
        std::conditional_t < C<0, CInterpreter<E, N, SUseDefaultLerp<E>>, CInterpreter<E, N, SUseDefaultValues<C, E>>>;
    static Value identity() { return {}; }
    static Value combine(const Value* values, const float* weights, int count, bool /*added*/) {
        return CWeightedSum<E, N>::combine(values, weights, count);
    }
};

template <class E, int N, int C = -1>
using CMaterialParameterEx = CVirtualEx<CApplyValueEx<Elements<E, N>, CMixin<E, N, C>>>;

}  // namespace kelvor::collada::animation_track
