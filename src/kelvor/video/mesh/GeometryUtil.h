#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/VertexAttributes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Reading raw vertex and index data, which need not be aligned. Strides are in bytes.

namespace kelvor::core {

/// Calls visit with a zero of the C++ type that a value type stands for; does nothing when it stands for none.
template <class Visitor>
void visitValueType(video::E_VERTEX_ATTRIBUTE_VALUE_TYPE type, Visitor&& visit) {
    using Type = video::E_VERTEX_ATTRIBUTE_VALUE_TYPE;
    switch (type) {
    case Type::Byte: return visit(std::int8_t{});
    case Type::UnsignedByte: return visit(std::uint8_t{});
    case Type::Short: return visit(std::int16_t{});
    case Type::UnsignedShort: return visit(std::uint16_t{});
    case Type::Int: return visit(std::int32_t{});
    case Type::UnsignedInt: return visit(std::uint32_t{});
    case Type::Float: return visit(float{});
    default: return;
    }
}

template <class T>
T readElement(const void* array, std::size_t index) {
    T value;
    std::memcpy(&value, static_cast<const std::byte*>(array) + index * sizeof(T), sizeof value);
    return value;
}

inline std::uint32_t readIndex(const void* indices, video::E_INDEX_TYPE type, std::size_t index) {
    switch (type) {
    case video::E_INDEX_TYPE::U8: return readElement<std::uint8_t>(indices, index);
    case video::E_INDEX_TYPE::U32: return readElement<std::uint32_t>(indices, index);
    default: return readElement<std::uint16_t>(indices, index);
    }
}

/// The box of the first three components of some vertices. Missing components, and a box of no vertices, are 0.
template <class T>
void computeBoundingBox(const T* data, std::uint32_t componentCount, std::uint32_t stride, std::uint32_t vertexCount,
                        aabbox3d<T>& box) {
    const std::uint32_t used = std::min(componentCount, 3u);
    T low[3] = {};
    T high[3] = {};
    for (std::uint32_t vertex = 0; vertex < vertexCount; ++vertex) {
        const std::byte* values = reinterpret_cast<const std::byte*>(data) + std::size_t{vertex} * stride;
        for (std::uint32_t axis = 0; axis < used; ++axis) {
            const T value = readElement<T>(values, axis);
            if (vertex == 0 || value < low[axis]) low[axis] = value;
            if (vertex == 0 || value > high[axis]) high[axis] = value;
        }
    }
    box = {{low[0], low[1], low[2]}, {high[0], high[1], high[2]}};
}

/// The same for any value type, with nothing decoded. An unknown type leaves the box as it is.
void computeBoundingBox(const void* data, video::E_VERTEX_ATTRIBUTE_VALUE_TYPE type, std::uint32_t componentCount,
                        std::uint32_t stride, std::uint32_t vertexCount, aabbox3df& box);

}  // namespace kelvor::core
