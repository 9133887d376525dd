#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/vector2d.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/core/math/vector4d.h"
#include "kelvor/video/material/parameter/ParameterValues.h"

#include <boost/intrusive_ptr.hpp>
#include <type_traits>

namespace kelvor::video::detail {

/// The value type that a C++ type stands for. A texture stands for all four samplers: its own kind decides.
template <class T>
consteval E_SHADER_PARAMETER_VALUE_TYPE valueTypeOf() {
    using enum E_SHADER_PARAMETER_VALUE_TYPE;
    if (std::is_same_v<T, int>) return Int;
    if (std::is_same_v<T, core::vector2d<int>>) return Int2;
    if (std::is_same_v<T, core::vector3d<int>>) return Int3;
    if (std::is_same_v<T, core::vector4d<int>>) return Int4;
    if (std::is_same_v<T, float>) return Float;
    if (std::is_same_v<T, core::vector2d<float>>) return Float2;
    if (std::is_same_v<T, core::vector3d<float>>) return Float3;
    if (std::is_same_v<T, core::vector4d<float>>) return Float4;
    if (std::is_same_v<T, core::matrix4>) return Float4x4;
    if (std::is_same_v<T, boost::intrusive_ptr<ITexture>>) return Sampler2D;
    if (std::is_same_v<T, SColor>) return Color;
    if (std::is_same_v<T, SColorf>) return Colorf;
    if (std::is_same_v<T, boost::intrusive_ptr<CLight>>) return Light;
    return Unknown;
}

template <class T>
struct SIsValidSetMaterialParamaterOverload : std::bool_constant<isKnown(valueTypeOf<T>())> {};

template <class T>
concept ParameterValue = SIsValidSetMaterialParamaterOverload<T>::value;

/// Typed access to the value block of a material, a material renderer or the global table.
///
/// An accessor returns false, silently and with nothing changed, when the id, the type or the index does not fit.
/// The `Cvt` forms also convert between int and float, and among float4, color and colorf.
///
/// `Owner` derives from this class and supplies:
///   getParameterDef(id)      the definition, or null
///   getParameterBlock()      the values
///   forEachParameterDef(f)   all definitions, in the order in which they are serialised
///   setDirty()               called when a value has changed
template <class Owner, class Base>
class IMaterialParameters : public Base {
    using Id = std::uint16_t;
    using Index = std::uint32_t;
    using ValueType = E_SHADER_PARAMETER_VALUE_TYPE;
    using Match = values::Match;

public:
    // One element.

    template <ParameterValue T>
    bool setParameter(Id id, Index index, const T& value) {
        return setParameter(id, index, valueTypeOf<T>(), &value);
    }
    template <ParameterValue T>
    bool setParameterCvt(Id id, Index index, const T& value) {
        return setParameterCvt(id, index, valueTypeOf<T>(), &value);
    }
    template <ParameterValue T>
    bool getParameter(Id id, Index index, T& value) const {
        return getParameter(id, index, valueTypeOf<T>(), &value);
    }
    template <ParameterValue T>
    bool getParameterCvt(Id id, Index index, T& value) const {
        return getParameterCvt(id, index, valueTypeOf<T>(), &value);
    }

    bool setParameter(Id id, const core::matrix4& matrix) { return setParameter(id, 0, matrix); }
    bool setParameterCvt(Id id, const core::matrix4& matrix) { return setParameter(id, 0, matrix); }
    bool getParameter(Id id, core::matrix4& matrix) const { return getParameter(id, 0, matrix); }
    bool getParameterCvt(Id id, core::matrix4& matrix) const { return getParameter(id, 0, matrix); }

    // All elements. The caller's array holds as many as the parameter, `stride` bytes apart (0: tightly packed).
    // A texture of the wrong kind is logged and skipped.

    template <ParameterValue T>
    bool setParameter(Id id, const T* array, int stride) {
        return setParameter(id, valueTypeOf<T>(), array, stride);
    }
    template <ParameterValue T>
    bool setParameterCvt(Id id, const T* array, int stride) {
        return setParameterCvt(id, valueTypeOf<T>(), array, stride);
    }
    template <ParameterValue T>
    bool getParameter(Id id, T* array, int stride) const {
        return getParameter(id, valueTypeOf<T>(), array, stride);
    }
    template <ParameterValue T>
    bool getParameterCvt(Id id, T* array, int stride) const {
        return getParameterCvt(id, valueTypeOf<T>(), array, stride);
    }

    // The same for data whose type is known only at run time: it has the C++ type that `valueTypeOf` maps to `type`.

    bool setParameter(Id id, Index index, ValueType type, const void* value) {
        return write(id, values::setElement, index, type, value, Match::Exact);
    }
    bool setParameterCvt(Id id, Index index, ValueType type, const void* value) {
        return write(id, values::setElement, index, type, value, Match::Converting);
    }
    bool getParameter(Id id, Index index, ValueType type, void* value) const {
        return read(id, values::getElement, index, type, value, Match::Exact);
    }
    bool getParameterCvt(Id id, Index index, ValueType type, void* value) const {
        return read(id, values::getElement, index, type, value, Match::Converting);
    }
    bool setParameter(Id id, ValueType type, const void* array, int stride) {
        return write(id, values::setArray, type, array, stride, Match::Exact);
    }
    bool setParameterCvt(Id id, ValueType type, const void* array, int stride) {
        return write(id, values::setArray, type, array, stride, Match::Converting);
    }
    bool getParameter(Id id, ValueType type, void* array, int stride) const {
        return read(id, values::getArray, type, array, stride, Match::Exact);
    }
    bool getParameterCvt(Id id, ValueType type, void* array, int stride) const {
        return read(id, values::getArray, type, array, stride, Match::Converting);
    }

    // One scalar of one element; the only way to write ubyte, float2x2 and float3x3 values.

    bool setParameterElement(Id id, Index index, std::uint8_t component, std::uint8_t value) {
        return write(id, values::setComponent, index, component, ValueType::UByte, &value);
    }
    bool setParameterElement(Id id, Index index, std::uint8_t component, int value) {
        return write(id, values::setComponent, index, component, ValueType::Int, &value);
    }
    bool setParameterElement(Id id, Index index, std::uint8_t component, float value) {
        return write(id, values::setComponent, index, component, ValueType::Float, &value);
    }

    /// Makes a block that was copied byte by byte the owner of its textures, lights and matrices.
    void grabParameters() { updateAll(values::grab); }
    /// Releases textures, lights and matrices; their slots become null.
    void dropParameters() { updateAll(values::drop); }
    void dropParameter(Id id) {
        write(id, [](const SShaderParameterDef& def, std::byte* block) {
            values::drop(def, block);
            return values::Write::Changed;
        });
    }
    /// Gives element 0 of every parameter the value that leaves a product or a sum unchanged.
    void initParametersToIdentity() { updateAll(values::initToIdentity); }

    /// One group for each parameter.
    void serializeAttributes(io::IAttributes* out) const {
        getThis().forEachParameterDef(
            [&](const SShaderParameterDef& def) { values::serialize(def, getThis().getParameterBlock(), *out); });
    }
    void deserializeAttributes(io::IAttributes* in) {
        updateAll([&](const SShaderParameterDef& def, std::byte* block) { values::deserialize(def, block, *in); });
    }

private:
    Owner& getThis() { return static_cast<Owner&>(*this); }
    const Owner& getThis() const { return static_cast<const Owner&>(*this); }

    template <class Operation, class... Args>
    bool write(Id id, Operation operation, Args... args) {
        const SShaderParameterDef* def = getThis().getParameterDef(id);
        if (!def) return false;
        const values::Write result = operation(*def, getThis().getParameterBlock(), args...);
        if (result == values::Write::Changed) getThis().setDirty();
        return result != values::Write::Refused;
    }

    template <class Operation, class... Args>
    bool read(Id id, Operation operation, Args... args) const {
        const SShaderParameterDef* def = getThis().getParameterDef(id);
        return def && operation(*def, getThis().getParameterBlock(), args...);
    }

    template <class Operation>
    void updateAll(Operation operation) {
        getThis().forEachParameterDef(
            [&](const SShaderParameterDef& def) { operation(def, getThis().getParameterBlock()); });
        getThis().setDirty();
    }
};

}  // namespace kelvor::video::detail
