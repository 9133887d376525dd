/*
 * Binds the generic track pieces to concrete targets. Each mixin joins an interpreter, which
 * decodes and interpolates keys, to a combine() for several weighted values and a set()/get() pair
 * that reaches the target through a void pointer. The aliases at the end wrap a mixin in
 * CApplyValueEx and then CVirtualEx, so a call through the track interface ends in these static
 * functions. Nothing here holds state; each alias instantiation is one shared instance, obtained
 * from getInstance().
 */
#pragma once

#include "kelvor/collada/animation/TrackPieces.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/material/CLight.h"

// The tracks of a scene node's position, rotation and scale, whole or one component at a time, each with float, 16-bit
// or 8-bit keys; and the track of a light's colour. A node track's target is the scene node; the light track's is the
// light. Neither reads the applicator info.

namespace kelvor::collada::animation_track {

/// Vectors combine as weighted sums, so their neutral value is 0, even for scales.
struct SVectorCombination {
    using Value = core::vector3df;
    static Value identity() { return {0, 0, 0}; }
    // A single value is returned unscaled, even with a weight of 0.5. Otherwise the weights are
    // used as given, not normalised: scales 2 and 4 weighted 0.25 and 0.75 give 3.5, while weights
    // that sum to less than 1 shrink the result. A count of 0 gives the zero vector.
    static Value combine(const Value* values, const float* weights, int count, bool /*added*/) {
        if (count == 1) return values[0];
        Value sum(0, 0, 0);
        for (int i = 0; i < count; ++i) sum += values[i] * weights[i];
        return sum;
    }
};

// The interpreter yields an array of three floats, which CApplyValueEx copies bytewise into a
// vector3df; the two must keep the same size and component order.
template <class Policy>
struct CVectorMixin : SVectorCombination {
    using Interpreter = CInterpreter<float, 3, Policy>;
};

struct SSceneNodePosition {
    // The void pointer must have been made from an ISceneNode pointer: the cast back cannot adjust
    // the address of a differently typed base or derived object.
    static void set(const core::vector3df& v, void* node, CApplicatorInfo*) {
        static_cast<scene::ISceneNode*>(node)->setPosition(v);
    }
    static void get(const void* node, void* out) {
        const core::vector3df& v = static_cast<const scene::ISceneNode*>(node)->getPosition();
        std::memcpy(out, &v, sizeof v);
    }
};
struct SSceneNodeScale {
    static void set(const core::vector3df& v, void* node, CApplicatorInfo*) {
        static_cast<scene::ISceneNode*>(node)->setScale(v);
    }
    static void get(const void* node, void* out) {
        const core::vector3df& v = static_cast<const scene::ISceneNode*>(node)->getScale();
        std::memcpy(out, &v, sizeof v);
    }
};

template <class Stored>
struct CSceneNodePositionMixin : CVectorMixin<SUseDefaultLerp<Stored>>, SSceneNodePosition {};
// One number is stored per key, for component C (0 to 2); the other two come from the default
// value. set() still writes all three: with C = 1, default (5, 0, 7) and a key of 2, the node is
// put at (5, 2, 7), replacing whatever x and z it had.
template <int C, class Stored>
struct CSceneNodePositionComponentMixin : CVectorMixin<SUseDefaultValues<C, Stored>>, SSceneNodePosition {};
template <class Stored>
struct CSceneNodeScaleMixin : CVectorMixin<SUseDefaultLerp<Stored>>, SSceneNodeScale {};
// Needs a default value to keep the other axes: without one they are 0, so an x key of 2 sets the
// scale (2, 0, 0).
template <int C, class Stored>
struct CSceneNodeScaleComponentMixin : CVectorMixin<SUseDefaultValues<C, Stored>>, SSceneNodeScale {};

struct SSceneNodeRotation {
    using Value = core::quaternion;
    static Value identity() { return {}; }
    // Blending is a running slerp that normalises as it goes: weights 1 and 3 slerp to the second
    // value by 3/4. Adding composes partial rotations, positive weights before negative ones, so
    // the order of the values matters, and even a single value is scaled by its weight.
    static Value combine(const Value* values, const float* weights, int count, bool added) {
        return added ? CBlender<Value>::getAddedValueEx(values, weights, count)
                     : CBlender<Value>::getBlendedValueEx(values, weights, count);
    }
    static void set(const Value& q, void* node, CApplicatorInfo*) {
        static_cast<scene::ISceneNode*>(node)->setRotation(q);
    }
    static void get(const void* node, void* out) {
        const Value& q = static_cast<const scene::ISceneNode*>(node)->getRotation();
        std::memcpy(out, &q, sizeof q);
    }
};
template <class Stored>
struct CSceneNodeQuaternionMixin : SSceneNodeRotation {
    using Interpreter = CInterpreterQuaternion<Stored>;
};
template <class Stored>
struct CSceneNodeQuaternionAngleMixin : SSceneNodeRotation {
    using Interpreter = CInterpreterQuaternionAngle<Stored>;
};

/// Three bytes, r, g, b.
using SLightColorValue = Elements<std::uint8_t, 3>;
struct SLightColor {
    // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2. Alpha is not animated and is overwritten with
    // 1.
    static void set(const SLightColorValue& c, void* light, CApplicatorInfo*) {
        static_cast<video::CLight*>(light)->setDiffuseColor({c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f});
    }
    static void get(const void* light, void* out) {
        const video::SColorf& c = static_cast<const video::CLight*>(light)->getDiffuseColor();
        const SLightColorValue value{platform::toInt<std::uint8_t>(c.r * 255), platform::toInt<std::uint8_t>(c.g * 255),
                                     platform::toInt<std::uint8_t>(c.b * 255)};
        // size() counts elements, which equals the byte count only because each element is one
        // byte.
        std::memcpy(out, value.data(), value.size());
    }
};
// Stored and decoded types are the same, so keys are read as they are and the animation's scales
// and offsets are never touched.
struct CLightColorMixin : SLightColor {
    using Value = SLightColorValue;
    using Interpreter = CInterpreter<std::uint8_t, 3, SUseDefaultLerp<std::uint8_t>>;
    static Value identity() { return {}; }
    // Sums in float and converts to bytes once at the end, so fractions are not lost value by
    // value.
    static Value combine(const Value* values, const float* weights, int count, bool /*added*/) {
        return CWeightedSum<std::uint8_t, 3>::combine(values, weights, count);
    }
};

template <class Stored>
using CSceneNodePositionEx = CVirtualEx<CApplyValueEx<core::vector3df, CSceneNodePositionMixin<Stored>>>;
template <int C, class Stored>
using CSceneNodePositionComponentEx =
    CVirtualEx<CApplyValueEx<core::vector3df, CSceneNodePositionComponentMixin<C, Stored>>>;
template <class Stored>
using CSceneNodePositionXEx = CSceneNodePositionComponentEx<0, Stored>;
template <class Stored>
using CSceneNodePositionYEx = CSceneNodePositionComponentEx<1, Stored>;
template <class Stored>
using CSceneNodePositionZEx = CSceneNodePositionComponentEx<2, Stored>;
template <class Stored>
using CSceneNodeScaleEx = CVirtualEx<CApplyValueEx<core::vector3df, CSceneNodeScaleMixin<Stored>>>;
template <int C, class Stored>
using CSceneNodeScaleComponentEx = CVirtualEx<CApplyValueEx<core::vector3df, CSceneNodeScaleComponentMixin<C, Stored>>>;
template <class Stored>
using CSceneNodeScaleXEx = CSceneNodeScaleComponentEx<0, Stored>;
template <class Stored>
using CSceneNodeScaleYEx = CSceneNodeScaleComponentEx<1, Stored>;
template <class Stored>
using CSceneNodeScaleZEx = CSceneNodeScaleComponentEx<2, Stored>;
template <class Stored>
using CSceneNodeQuaternionEx = CVirtualEx<CApplyValueEx<core::quaternion, CSceneNodeQuaternionMixin<Stored>>>;
template <class Stored>
using CSceneNodeQuaternionAngleEx = CVirtualEx<CApplyValueEx<core::quaternion, CSceneNodeQuaternionAngleMixin<Stored>>>;
using CLightColorEx = CVirtualEx<CApplyValueEx<SLightColorValue, CLightColorMixin>>;

}  // namespace kelvor::collada::animation_track
