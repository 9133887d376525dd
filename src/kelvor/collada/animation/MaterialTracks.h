#pragma once

#include "kelvor/collada/animation/CApplicatorInfo.h"
#include "kelvor/collada/animation/TrackPieces.h"
#include "kelvor/video/material/CMaterial.h"

#include <array>
#include <cstdint>
#include <type_traits>

// The tracks of a material's shader parameter: one to four floats, or a colour of three or four bytes, whole or one
// component at a time. The target is the material; the info, a CMaterialApplicatorInfo, names the parameter. Keys
// are read as stored. A component track's value is the whole parameter, the rest from the default value.

namespace kelvor::collada::animation_track {

/// What a material track animates, V, and the parameter type that it is written to the material as, P.
template <class V, class P>
struct SAnimationTypes {
    using Value = V;
    using Parameter = P;
};

/// The parameter type of N elements of E: a colour for bytes, a float or a vector of floats.
template <class E, int N>
using ParameterOf = std::conditional_t<
    std::is_same_v<E, std::uint8_t>, video::SColor,
    std::conditional_t<N == 1, float,
                       std::conditional_t<N == 2, core::vector2d<float>,
                                          std::conditional_t<N == 3, core::vector3d<float>, core::vector4d<float>>>>>;

/// How a value reaches the material.
template <class Types>
struct SMaterialSetParam {
    using Value = typename Types::Value;
    using Parameter = typename Types::Parameter;
    static constexpr int N = static_cast<int>(std::tuple_size_v<Value>);

    static Parameter toParameter(const Value& v) {
        if constexpr (std::is_same_v<Parameter, video::SColor>) {
            return video::SColor(v[0], v[1], v[2], N == 4 ? v[N - 1] : 255);
        } else if constexpr (N == 1) {
            return v[0];
        } else if constexpr (N == 2) {
            return Parameter(v[0], v[1]);
        } else if constexpr (N == 3) {
            return Parameter(v[0], v[1], v[2]);
        } else {
            return Parameter(v[0], v[1], v[2], v[3]);
        }
    }
    static void set(const Value& v, void* material, CApplicatorInfo* info) {
        if (!material || !info) return;
        const std::uint16_t id = static_cast<CMaterialApplicatorInfo*>(info)->parameterId;
        static_cast<video::CMaterial*>(material)->setParameterCvt(id, 0, toParameter(v));
    }
    /// Material parameters are not read back.
    static void get(const void*, void*) {}
};

/// C is the animated component, -1 for the whole value.
template <class E, int N, int C>
struct CMixin : SMaterialSetParam<SAnimationTypes<Elements<E, N>, ParameterOf<E, N>>> {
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
