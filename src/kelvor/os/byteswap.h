/*
 * Reverses the byte order of single numbers, and of vectors and boxes one component at a time, so
 * that their components keep their places.
 */
#pragma once

#include "kelvor/core/math/aabbox3d.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <type_traits>

namespace kelvor::os {

/// The byte order asked of a file's writer.
enum E_ENDIAN { EE_LITTLE = 0, EE_BIG = 1, EE_NATIVE = 2 };

template <class T>
requires std::is_arithmetic_v<T>
[[nodiscard]] constexpr T byteswap(T value) {
    // Working on bytes lets floats and integers share one path: a 32-bit 0x12345678 becomes
    // 0x78563412, and a one-byte value stays as it is.
    auto bytes = std::bit_cast<std::array<std::byte, sizeof(T)>>(value);
    std::reverse(bytes.begin(), bytes.end());
    return std::bit_cast<T>(bytes);
}

[[nodiscard]] constexpr core::vector3df byteswap(const core::vector3df& v) {
    return {byteswap(v.x), byteswap(v.y), byteswap(v.z)};
}

[[nodiscard]] constexpr core::aabbox3df byteswap(const core::aabbox3df& box) {
    return {byteswap(box.minEdge), byteswap(box.maxEdge)};
}

}  // namespace kelvor::os
