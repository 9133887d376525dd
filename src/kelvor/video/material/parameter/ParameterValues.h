#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/video/material/parameter/SShaderParameterDef.h"

#include <cstddef>
#include <cstring>

namespace kelvor::video {
class CLight;
class ITexture;
}  // namespace kelvor::video

/// The operations on one parameter inside a value block, shared by materials, renderers and the global table.
/// Outside the block a matrix is a core::matrix4, and a texture or a light is a boost::intrusive_ptr.
namespace kelvor::video::detail::values {

using Def = SShaderParameterDef;
using ValueType = E_SHADER_PARAMETER_VALUE_TYPE;

enum class Match { Exact, Converting };
enum class Write { Refused, Unchanged, Changed };

template <class Byte>
Byte* elementAt(const Def& def, Byte* block, std::uint32_t index) {
    return block + def.Index + std::size_t{index} * getValueTypeSize(def.ValueType);
}

// Unchecked reads that take no reference, for the draw path.

template <class T>
T* pointerAt(const Def& def, const std::byte* block, std::uint32_t index) {
    T* pointer;
    std::memcpy(&pointer, block + def.Index + index * sizeof pointer, sizeof pointer);
    return pointer;
}

inline ITexture* textureAt(const Def& def, const std::byte* block, std::uint32_t index) {
    return pointerAt<ITexture>(def, block, index);
}

inline CLight* lightAt(const Def& def, const std::byte* block, std::uint32_t index) {
    return pointerAt<CLight>(def, block, index);
}

inline const core::matrix4& matrixAt(const Def& def, const std::byte* block, std::uint32_t index) {
    const auto* matrix = pointerAt<const core::matrix4>(def, block, index);
    return matrix ? *matrix : core::IdentityMatrix;
}

// Checked access. `type` describes the caller's data; a stride of 0 means tightly packed.

Write setElement(const Def& def, std::byte* block, std::uint32_t index, ValueType type, const void* value, Match match);
bool getElement(const Def& def, const std::byte* block, std::uint32_t index, ValueType type, void* value, Match match);
Write setArray(const Def& def, std::byte* block, ValueType type, const void* values, int stride, Match match);
bool getArray(const Def& def, const std::byte* block, ValueType type, void* values, int stride, Match match);
Write setComponent(const Def& def, std::byte* block, std::uint32_t index, std::uint8_t component, ValueType baseType,
                   const void* value);

void grab(const Def& def, std::byte* block);
void drop(const Def& def, std::byte* block);
void initToIdentity(const Def& def, std::byte* block);

void serialize(const Def& def, const std::byte* block, io::IAttributes& out);
void deserialize(const Def& def, std::byte* block, io::IAttributes& in);

}  // namespace kelvor::video::detail::values
