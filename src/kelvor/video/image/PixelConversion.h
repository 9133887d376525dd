#pragma once

#include "kelvor/video/image/PixelFormat.h"

#include <cstdint>

namespace kelvor::video::pixel_format {

/// Moves a rectangle of pixels from one buffer and format into another.
///
/// A pitch of 0 is the natural pitch. With `flip` the first source row becomes the last destination row. Source and
/// destination may be the same buffer when their pixels and pitches have the same size. Narrowed channels are
/// truncated, widened ones repeat their bits, a missing alpha becomes opaque and missing colours black. Of the
/// compressed formats only PVRTC is decoded, and none is encoded.
///
/// False for a pair that cannot be converted; most reasons are logged.
bool convert(E_PIXEL_FORMAT sourceFormat, const void* source, uint32_t sourcePitch, E_PIXEL_FORMAT destinationFormat,
             void* destination, uint32_t destinationPitch, uint32_t width, uint32_t height, bool flip = false);

/// Sets `table[k]` to the source component that destination component k is taken from, and returns the four-entry
/// table. Entries of channels that the destination lacks, and of an alpha that the source lacks, are left alone.
uint8_t* computeRelativeSwizzleTable(E_PIXEL_FORMAT sourceFormat, E_PIXEL_FORMAT destinationFormat, uint8_t* table);

/// Turns big-endian components into little-endian ones; `destination` may be `data`.
/// False, with nothing written, when the data needs no swapping.
bool swapBytes(E_PIXEL_FORMAT format, const void* data, uint32_t byteCount, bool littleEndian, void* destination);

/// Replaces indices of 1, 2, 4 or 8 bits, leftmost in the top bits, by palette entries of 1, 2 or 4 bytes.
/// The palette must hold every index that occurs. False after a logged error.
bool unpackPalettized(const void* indices, uint32_t sourcePitch, uint8_t bitsPerIndex, E_PIXEL_FORMAT paletteFormat,
                      const void* palette, void* destination, uint32_t destinationPitch, uint32_t width,
                      uint32_t height, bool flip = false);

}  // namespace kelvor::video::pixel_format
