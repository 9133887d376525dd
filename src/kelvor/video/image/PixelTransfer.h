#pragma once

#include "kelvor/video/image/PixelFormat.h"

#include <cstddef>
#include <cstdint>

namespace kelvor::video::pixel_format::detail {

/// The arguments of one `convert`, with real pitches, as its branches get them.
struct SPixelTransfer {
    E_PIXEL_FORMAT sourceFormat;
    const uint8_t* source;
    uint32_t sourcePitch;
    E_PIXEL_FORMAT destinationFormat;
    uint8_t* destination;
    uint32_t destinationPitch;
    uint32_t width;
    uint32_t height;
    bool flip;

    const SPixelFormatDescriptor& from() const { return getDescriptor(sourceFormat); }
    const SPixelFormatDescriptor& to() const { return getDescriptor(destinationFormat); }
    bool inPlace() const { return source == destination; }

    /// Calls `convertRow(source row, destination row)`, where the two may be the same, and sees to the flip.
    template <class ConvertRow>
    void forEachRow(ConvertRow convertRow) const {
        const bool flipOnTheWay = flip && !inPlace();
        for (size_t y = 0; y < height; ++y) {
            convertRow(source + y * sourcePitch, destination + (flipOnTheWay ? height - 1 - y : y) * destinationPitch);
        }
        if (flip && inPlace()) flipDestination();
    }

    void flipDestination() const;
};

/// Between formats whose pixel fits one word, by shifting, truncating and repeating bit fields.
bool convertPacked(const SPixelTransfer& transfer);

/// From colour to weighted grey.
bool convertToLuminance(const SPixelTransfer& transfer);

}  // namespace kelvor::video::pixel_format::detail
