/*
 * Describes 16- and 32-bit pixels at compile time, so that a loop templated on a layout works with
 * constant shifts and masks. `load` fetches one word from raw bytes, `unpack` and `pack` translate
 * between that word and a colour, and `store` writes a word back.
 */
#pragma once

#include "kelvor/core/SColor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

/// The formats that are drawn on pixel by pixel, as types, for loops that are compiled once for each.
namespace kelvor::video::texel {

struct SField {
    int shift = 0;
    int bits = 0;

    constexpr uint32_t mask() const { return ((1u << bits) - 1) << shift; }
    constexpr uint32_t get(uint32_t word) const { return (word & mask()) >> shift; }
    // Drops the low bits: with 5 bits, 255 becomes 31 and 7 becomes 0. A byte above 255 would
    // spill into the neighbouring field.
    constexpr uint32_t fromByte(uint32_t byte) const { return byte >> (8 - bits) << shift; }

    /// Repeats the bits, so that a full field gives 255.
    constexpr uint8_t toByte(uint32_t word) const {
        // With 5 bits, 16 becomes 128, then 128 | 4 = 132. A single set bit grows from 128 over
        // 192 and 240 to 255.
        uint32_t byte = get(word) << (8 - bits);
        for (int filled = bits; filled < 8; filled *= 2) byte |= byte >> filled;
        return static_cast<uint8_t>(byte);
    }
};

template <class WordType, SField R, SField G, SField B, SField A = SField{}>
struct Layout {
    using Word = WordType;
    static constexpr SField Colors[] = {R, G, B};
    static constexpr SField Alpha = A;
    static constexpr uint32_t AlphaMask = A.mask();

    static constexpr uint32_t pack(SColor color) {
        return R.fromByte(color.r) | G.fromByte(color.g) | B.fromByte(color.b) | A.fromByte(color.a);
    }
    // A field of no bits must not reach `toByte`, whose loop doubles `bits` and would never get
    // past 0. Such a layout reads as opaque.
    static constexpr SColor unpack(uint32_t word) {
        return {R.toByte(word), G.toByte(word), B.toByte(word), A.bits != 0 ? A.toByte(word) : uint8_t{255}};
    }
};

using R5G6B5 = Layout<uint16_t, SField{11, 5}, SField{5, 6}, SField{0, 5}>;
using A1R5G5B5 = Layout<uint16_t, SField{10, 5}, SField{5, 5}, SField{0, 5}, SField{15, 1}>;
using A8R8G8B8 = Layout<uint32_t, SField{8, 8}, SField{16, 8}, SField{24, 8}, SField{0, 8}>;
using B8G8R8A8 = Layout<uint32_t, SField{16, 8}, SField{8, 8}, SField{0, 8}, SField{24, 8}>;
using R8G8B8A8 = Layout<uint32_t, SField{0, 8}, SField{8, 8}, SField{16, 8}, SField{24, 8}>;

/// The pixels need not be aligned.
template <class Texel>
uint32_t load(const uint8_t* pixels, size_t index) {
    typename Texel::Word word;
    std::memcpy(&word, pixels + index * sizeof(word), sizeof(word));
    return word;
}

template <class Texel>
void store(uint8_t* pixels, size_t index, uint32_t value) {
    const auto word = static_cast<typename Texel::Word>(value);
    std::memcpy(pixels + index * sizeof(word), &word, sizeof(word));
}

}  // namespace kelvor::video::texel
