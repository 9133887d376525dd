#pragma once

#include "kelvor/collada/animation/IAnimationTrackEx.h"
#include "kelvor/core/math/quaternion.h"
#include "platform/Numbers.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The stateless pieces that tracks are made of. A mixin fixes the value, how its keys are stored and how it reaches
// its target; CApplyValueEx puts the pieces together as static functions, and CVirtualEx is the one polymorphic layer
// over them. Nothing here decides by type at run time.

namespace kelvor::collada::animation_track {

/// Whole values: every component is stored with each key.
template <class Stored>
struct SUseDefaultLerp {
    using StoredType = Stored;
    static constexpr int Component = -1;
};
/// One component is stored with each key; the others come from the animation's default value.
template <int C, class Stored>
struct SUseDefaultValues {
    using StoredType = Stored;
    static constexpr int Component = C;
};

/// Reads the components of keys, turning quantised ones back into values: stored * scale + offset.
template <class Stored, class Decoded, int N>
struct CInputReader {
    const Stored* stored;
    const float* scales;
    const float* offsets;

    explicit CInputReader(const SAnimationAccessor& acc)
        : stored(acc.getOutputAs<Stored>(0)), scales(acc.getScales()), offsets(acc.getOffsets()) {}
    Decoded get(int key, int i) const {
        return static_cast<Decoded>(static_cast<float>(stored[key * N + i]) * scales[i] + offsets[i]);
    }
};
/// Floats, and bytes of colours, are read as they are stored.
template <class Decoded, int N>
struct CPlainReader {
    const Decoded* stored;

    explicit CPlainReader(const SAnimationAccessor& acc) : stored(acc.getOutputAs<Decoded>(0)) {}
    Decoded get(int key, int i) const { return stored[key * N + i]; }
};
template <class Stored, class Decoded, int N>
using ReaderOf =
    std::conditional_t<std::is_same_v<Stored, Decoded>, CPlainReader<Decoded, N>, CInputReader<Stored, Decoded, N>>;

/// Components of type E, W of them to a value.
template <class E, int W>
using Elements = std::array<E, W>;

template <class E>
E fromFloat(float value) {
    if constexpr (std::is_same_v<E, float>) {
        return value;
    } else {
        return platform::toInt<E>(value);
    }
}

/// Key values of W components of type E, whole or one component at a time (Policy).
template <class E, int W, class Policy>
struct CInterpreter {
    static constexpr int C = Policy::Component;
    static constexpr int Stored = C < 0 ? W : 1;
    using Value = Elements<E, W>;
    using Reader = ReaderOf<typename Policy::StoredType, E, Stored>;

    /// The components that a component track does not animate. Without a default value they are 0.
    static Value base(const SAnimationAccessor& acc) {
        Value value{};
        if (const void* defaults = acc.getDefaultValue()) std::memcpy(value.data(), defaults, sizeof(Value));
        return value;
    }

    static Value key(const SAnimationAccessor& acc, int k) {
        const Reader reader(acc);
        if constexpr (C < 0) {
            Value value;
            for (int i = 0; i < W; ++i) value[i] = reader.get(k, i);
            return value;
        } else {
            Value value = base(acc);
            value[C] = reader.get(k, 0);
            return value;
        }
    }
    static Value between(const SAnimationAccessor& acc, int k0, int k1, float t) {
        const Reader reader(acc);
        if constexpr (C < 0) {
            Value value;
            // Whole values read the key stored after k0, which is what callers give as k1.
            static_cast<void>(k1);
            for (int i = 0; i < W; ++i) {
                const float a = static_cast<float>(reader.get(k0, i));
                const float b = static_cast<float>(reader.get(k0 + 1, i));
                value[i] = fromFloat<E>(((1 - t) * a + 0) + t * b);
            }
            return value;
        } else {
            Value value = base(acc);
            const float a = static_cast<float>(reader.get(k0, 0));
            const float b = static_cast<float>(reader.get(k1, 0));
            value[C] = fromFloat<E>(a + t * (b - a));
            return value;
        }
    }
    static Value relative(const SAnimationAccessor& acc, int ref, int k) {
        const Reader reader(acc);
        Value value = C < 0 ? Value{} : base(acc);
        for (int i = C < 0 ? 0 : C; i < (C < 0 ? W : C + 1); ++i) {
            const int stored = C < 0 ? i : 0;
            value[i] = static_cast<E>(reader.get(k, stored) - reader.get(ref, stored));
        }
        return value;
    }
    static Value relativeBetween(const SAnimationAccessor& acc, int ref, int k0, int k1, float t) {
        const Reader reader(acc);
        Value value = C < 0 ? Value{} : base(acc);
        for (int i = C < 0 ? 0 : C; i < (C < 0 ? W : C + 1); ++i) {
            const int stored = C < 0 ? i : 0;
            const float a = static_cast<float>(reader.get(k0, stored));
            const float b = static_cast<float>(reader.get(k1, stored));
            const float r = static_cast<float>(reader.get(ref, stored));
            if constexpr (std::is_same_v<E, float>) {
                value[i] = C < 0 ? a + t * (b - a) - r : (a - r) + t * ((b - r) - (a - r));
            } else {
                // Bytes: the interpolated byte, then the difference modulo 256.
                value[i] = static_cast<E>(fromFloat<E>(a + t * (b - a)) - fromFloat<E>(r));
            }
        }
        return value;
    }
};

inline core::quaternion toQuaternion(const Elements<float, 4>& e) {
    return {e[0], e[1], e[2], e[3]};
}
inline core::quaternion slerped(const core::quaternion& a, const core::quaternion& b, float t) {
    core::quaternion q;
    q.slerp(a, b, t);
    return q;
}

/// Blends and adds rotations.
template <class Value>
struct CBlender;
template <>
struct CBlender<core::quaternion> {
    using Q = core::quaternion;

    /// A running slerp over the values whose weight is not 0.
    static Q getBlendedValueEx(const Q* values, const float* weights, int count) {
        int first = 0;
        while (first < count && weights[first] == 0) ++first;
        if (first >= count) return {};
        Q accumulator = values[first];
        float sum = weights[first];
        if (sum == 1) return accumulator;
        for (int i = first + 1; i < count; ++i) {
            if (weights[i] == 0) continue;
            sum += weights[i];
            accumulator = slerped(accumulator, values[i], weights[i] / sum);
        }
        return accumulator;
    }
    /// The running slerp of two values weighted 1 - t and t, step for step, without its loop.
    static Q getBlendedPair(const Q& a, const Q& b, float t) {
        const float first = 1 - t;
        if (first == 0) return t == 0 ? Q{} : b;
        if (first == 1 || t == 0) return a;
        return slerped(a, b, t / (first + t));
    }
    /// Partial rotations composed in order; a negative weight turns the other way.
    static Q getAddedValueEx(const Q* values, const float* weights, int count) {
        Q accumulator;
        for (int i = 0; i < count; ++i) {
            if (weights[i] > 0) accumulator = accumulator * slerped({}, values[i], weights[i]);
        }
        for (int i = 0; i < count; ++i) {
            if (weights[i] < 0) accumulator = accumulator * slerped({}, values[i].getConjugate(), -weights[i]);
        }
        return accumulator;
    }
};

/// Whole quaternions: relative forms lead from the reference rotation to the key's.
template <class Stored>
struct CInterpreterQuaternion {
    using Components = CInterpreter<float, 4, SUseDefaultLerp<Stored>>;
    using Q = core::quaternion;

    static Q key(const SAnimationAccessor& acc, int k) { return toQuaternion(Components::key(acc, k)); }
    static Q read(const typename Components::Reader& reader, int k) {
        return {reader.get(k, 0), reader.get(k, 1), reader.get(k, 2), reader.get(k, 3)};
    }
    static Q between(const SAnimationAccessor& acc, int k0, int k1, float t) {
        const typename Components::Reader reader(acc);
        // Whole quaternions read the key stored after k0, which is what callers give as k1.
        static_cast<void>(k1);
        return CBlender<Q>::getBlendedPair(read(reader, k0), read(reader, k0 + 1), t);
    }
    static Q relative(const SAnimationAccessor& acc, int ref, int k) {
        return key(acc, ref).getConjugate() * key(acc, k);
    }
    static Q relativeBetween(const SAnimationAccessor& acc, int ref, int k0, int k1, float t) {
        return key(acc, ref).getConjugate() * slerped(key(acc, k0), key(acc, k1), t);
    }
};

/// An angle per key about the axis of the default value (axis x, y, z, angle).
template <class Stored>
struct CInterpreterQuaternionAngle {
    using Components = CInterpreter<float, 4, SUseDefaultValues<3, Stored>>;
    using Q = core::quaternion;

    static Q rotation(const Elements<float, 4>& e) {
        Q q;
        q.fromAngleAxis(e[3], {e[0], e[1], e[2]});
        return q;
    }
    static Q key(const SAnimationAccessor& acc, int k) { return rotation(Components::key(acc, k)); }
    static Q between(const SAnimationAccessor& acc, int k0, int k1, float t) {
        return rotation(Components::between(acc, k0, k1, t));
    }
    static Q relative(const SAnimationAccessor& acc, int ref, int k) {
        return key(acc, ref).getConjugate() * key(acc, k);
    }
    static Q relativeBetween(const SAnimationAccessor& acc, int ref, int k0, int k1, float t) {
        return key(acc, ref).getConjugate() * slerped(key(acc, k0), key(acc, k1), t);
    }
};

/// Element-wise weighted sums; a single value is taken as it is, whatever its weight.
template <class E, int W>
struct CWeightedSum {
    using Value = Elements<E, W>;
    static Value combine(const Value* values, const float* weights, int count) {
        if (count == 1) return values[0];
        std::array<float, W> sum{};
        for (int n = 0; n < count; ++n) {
            for (int i = 0; i < W; ++i) sum[i] += weights[n] * static_cast<float>(values[n][i]);
        }
        Value value;
        for (int i = 0; i < W; ++i) value[i] = fromFloat<E>(sum[i]);
        return value;
    }
};

/// Writes a finished value to its target, through the setter of the target kind that the mixin brings.
template <class Target>
struct CApplicator {
    template <class Value>
    static void apply(const Value& value, void* target, CApplicatorInfo* info) {
        Target::set(value, target, info);
    }
};

/// A track's static implementation: the Mixin gives Value, Interpreter, combine(), set(), get() and identity().
template <class Value, class Mixin>
struct CApplyValueEx {
    using Interpreter = typename Mixin::Interpreter;
    static_assert(sizeof(typename Mixin::Value) == sizeof(Value));

    static Value cast(const auto& decoded) {
        Value value;
        static_assert(sizeof(decoded) == sizeof(Value));
        std::memcpy(static_cast<void*>(&value), &decoded, sizeof(Value));
        return value;
    }
    static void store(const Value& value, void* out) { std::memcpy(out, &value, sizeof(Value)); }

    static int getValueSize() { return static_cast<int>(sizeof(Value)); }
    static void getIdentityValue(void* out) { store(Mixin::identity(), out); }
    static Value combine(const void* values, const float* weights, int count, bool added) {
        return Mixin::combine(static_cast<const Value*>(values), weights, count, added);
    }
    static Value key(const SAnimationAccessor& acc, int k) { return cast(Interpreter::key(acc, k)); }
    static Value between(const SAnimationAccessor& acc, int k0, int k1, float t) {
        return cast(Interpreter::between(acc, k0, k1, t));
    }
    static Value relative(const SAnimationAccessor& acc, int ref, int k) {
        return cast(Interpreter::relative(acc, ref, k));
    }
    static Value relativeBetween(const SAnimationAccessor& acc, int ref, int k0, int k1, float t) {
        return cast(Interpreter::relativeBetween(acc, ref, k0, k1, t));
    }
    static void set(const Value& value, void* target, CApplicatorInfo* info) {
        CApplicator<Mixin>::apply(value, target, info);
    }
    static void get(const void* target, void* out) { Mixin::get(target, out); }
};

/// The one polymorphic layer: each operation forwards to its static counterpart.
template <class Apply>
class CVirtualEx final : public CAnimationTrackEx {
public:
    static const CVirtualEx& getInstance() {
        static const CVirtualEx instance;
        return instance;
    }

    using CAnimationTrackEx::applyKeyBasedValue;
    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getAddedValue;
    using CAnimationTrackEx::getBlendedValue;
    using CAnimationTrackEx::getKeyBasedValue;

    int getValueSize() const override { return Apply::getValueSize(); }
    void getIdentityValue(void* out) const override { Apply::getIdentityValue(out); }
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override {
        Apply::store(Apply::combine(values, weights, count, false), out);
    }
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override {
        Apply::store(Apply::combine(values, weights, count, true), out);
    }
    void applyBlendedValue(const void* values, const float* weights, int count, void* target,
                           CApplicatorInfo* info) const override {
        Apply::set(Apply::combine(values, weights, count, false), target, info);
    }
    void applyAddedValue(const void* values, const float* weights, int count, void* target,
                         CApplicatorInfo* info) const override {
        Apply::set(Apply::combine(values, weights, count, true), target, info);
    }
    void getKeyBasedValue(const SAnimationAccessor& acc, int k0, int k1, float t, void* out) const override {
        Apply::store(Apply::between(acc, k0, k1, t), out);
    }
    void getKeyBasedValue(const SAnimationAccessor& acc, int ref, int k0, int k1, float t, void* out) const override {
        Apply::store(Apply::relativeBetween(acc, ref, k0, k1, t), out);
    }
    void getKeyBasedValue(const SAnimationAccessor& acc, int k, void* out) const override {
        Apply::store(Apply::key(acc, k), out);
    }
    void getKeyBasedValue(const SAnimationAccessor& acc, int ref, int k, void* out) const override {
        Apply::store(Apply::relative(acc, ref, k), out);
    }
    void applyKeyBasedValue(const SAnimationAccessor& acc, int k0, int k1, float t, void* target,
                            CApplicatorInfo* info) const override {
        Apply::set(Apply::between(acc, k0, k1, t), target, info);
    }
    void applyKeyBasedValue(const SAnimationAccessor& acc, int k, void* target, CApplicatorInfo* info) const override {
        Apply::set(Apply::key(acc, k), target, info);
    }
    // What the animators call every frame: the evaluation of the base class, with sampler 0 resolved once and the
    // key-based steps called directly rather than through the interface.
    void getValue(const SAnimationAccessor& acc, int time, void* out, int& hint, bool interpolate) const override {
        const SResolvedSampler sampler = acc.resolveSampler();
        const SAnimationAccessor once{acc.animation, acc.sources, acc.cache, &sampler};
        atTime(
            once, time, &hint, interpolate, [&](int k) { Apply::store(Apply::key(once, k), out); },
            [&](int k, float t) { Apply::store(Apply::between(once, k, k + 1, t), out); });
    }
    void applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info, int& hint,
                    bool interpolate) const override {
        const SResolvedSampler sampler = acc.resolveSampler();
        const SAnimationAccessor once{acc.animation, acc.sources, acc.cache, &sampler};
        atTime(
            once, time, &hint, interpolate, [&](int k) { Apply::set(Apply::key(once, k), target, info); },
            [&](int k, float t) { Apply::set(Apply::between(once, k, k + 1, t), target, info); });
    }
    void applyValue(const void* value, void* target, CApplicatorInfo* info) const override {
        typename std::remove_cvref_t<decltype(Apply::key(std::declval<SAnimationAccessor>(), 0))> v;
        std::memcpy(static_cast<void*>(&v), value, sizeof(v));
        Apply::set(v, target, info);
    }
    void retrieveValue(const void* target, void* out) const override { Apply::get(target, out); }

private:
    CVirtualEx() = default;
};

}  // namespace kelvor::collada::animation_track
