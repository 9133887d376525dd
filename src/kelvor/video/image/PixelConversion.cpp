#include "kelvor/video/image/PixelConversion.h"

#include "kelvor/os/Printer.h"
#include "kelvor/video/image/PVRTCDecompress.h"
#include "kelvor/video/image/PixelTransfer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace kelvor::video::pixel_format {

using detail::SPixelTransfer;
using enum E_PIXEL_FORMAT;

namespace {

bool fail(const char* message) {
    os::Printer::log(message, ELL_ERROR);
    return false;
}

bool fail(const char* message, const char* hint) {
    os::Printer::log(message, hint, ELL_ERROR);
    return false;
}

bool copy(SPixelTransfer transfer) {
    const SPixelFormatDescriptor& format = transfer.from();
    if (format.has(EPFF_COMPRESSED) && transfer.flip) return fail("flipping compressed pixel format not supported");
    if (transfer.inPlace()) {
        if (transfer.sourcePitch != transfer.destinationPitch) {
            return fail("Bad conversion parameters", "in-place conversion with different pitch");
        }
        if (transfer.flip) transfer.flipDestination();
        return true;
    }

    const uint32_t rowSize = computePitch(transfer.sourceFormat, transfer.width);
    if (rowSize == 0 || transfer.height == 0) return true;
    if (!transfer.flip && transfer.sourcePitch == rowSize && transfer.destinationPitch == rowSize) {
        // Not rows times pitch: the smallest PVRTC levels hold more blocks than their rows do.
        const uint32_t size = computeSizeInBytes(transfer.sourceFormat, transfer.width, transfer.height);
        std::memcpy(transfer.destination, transfer.source, size);
        return true;
    }
    transfer.height = (transfer.height + format.BlockHeight - 1) / format.BlockHeight;
    transfer.forEachRow(
        [=](const uint8_t* source, uint8_t* destination) { std::memcpy(destination, source, rowSize); });
    return true;
}

using SwizzleTable = std::array<uint8_t, EC_COUNT>;

template <class Component, size_t Count>
void swizzleRows(const SPixelTransfer& transfer, SwizzleTable table) {
    const size_t sourceSize = transfer.from().BytesPerBlock;
    const uint32_t width = transfer.width;
    transfer.forEachRow([=](const uint8_t* source, uint8_t* destination) {
        for (uint32_t x = 0; x < width; ++x, source += sourceSize, destination += Count * sizeof(Component)) {
            Component pixel[Count];
#pragma GCC unroll 4
            for (size_t k = 0; k < Count; ++k) {
                std::memcpy(&pixel[k], source + table[k] * sizeof(Component), sizeof(Component));
            }
            std::memcpy(destination, pixel, sizeof(pixel));
        }
    });
}

template <class Component>
void swizzleAs(const SPixelTransfer& transfer, SwizzleTable table) {
    switch (transfer.to().ComponentCount) {
    case 2: return swizzleRows<Component, 2>(transfer, table);
    case 3: return swizzleRows<Component, 3>(transfer, table);
    default: return swizzleRows<Component, 4>(transfer, table);
    }
}

bool isSwizzle(const SPixelTransfer& transfer) {
    const SPixelFormatDescriptor& from = transfer.from();
    const SPixelFormatDescriptor& to = transfer.to();
    return from.ComponentType == to.ComponentType && !from.has(EPFF_PACKED) && !to.has(EPFF_PACKED) &&
           (from.has(EPFF_ALPHA) || !to.has(EPFF_ALPHA)) && transfer.sourceFormat != A8 &&
           transfer.destinationFormat != A8;
}

bool swizzle(const SPixelTransfer& transfer) {
    const SPixelFormatDescriptor& to = transfer.to();
    if (to.ComponentCount < 2) return false;

    SwizzleTable table{};
    computeRelativeSwizzleTable(transfer.sourceFormat, transfer.destinationFormat, table.data());
    if (std::find(table.begin(), table.end(), NoOffset) != table.end()) return false;

    switch (to.BytesPerBlock / to.ComponentCount) {
    case 1: swizzleAs<uint8_t>(transfer, table); break;
    case 2: swizzleAs<uint16_t>(transfer, table); break;
    default: swizzleAs<uint32_t>(transfer, table); break;
    }
    return true;
}

bool decompress(const SPixelTransfer& transfer) {
    const E_PIXEL_FORMAT format = transfer.sourceFormat;
    if (format <= COMPRESSED_RGBA_S3TC_DXT5) return fail("decompression of DXT formats not implemented");
    if (transfer.sourcePitch != computePitch(format, transfer.width)) {
        return fail("decompressing PVRTC formats with non \"natural\" pitch size not supported");
    }
    if (format <= COMPRESSED_ATC_ALPHA_INTERP) return fail("decompressing ATC formats not supported");

    const auto decodeInto = [&](uint8_t* pixels) {
        PVRTCDecompress(transfer.source, transfer.from().BitsPerPixel == 2, static_cast<int>(transfer.width),
                        static_cast<int>(transfer.height), pixels);
    };
    const uint32_t decodedPitch = computePitch(R8G8B8A8, transfer.width);
    if (transfer.destinationFormat == R8G8B8A8 && transfer.destinationPitch == decodedPitch) {
        decodeInto(transfer.destination);
        if (transfer.flip) transfer.flipDestination();
        return true;
    }

    os::Printer::log("slow path decompression",
                     "destination is not R8G8B8A8 or does not have the \"natural\" pitch of that format", ELL_WARNING);
    const std::unique_ptr<uint8_t[]> decoded(new (std::nothrow) uint8_t[size_t{decodedPitch} * transfer.height]);
    if (!decoded) return false;
    decodeInto(decoded.get());
    return convert(R8G8B8A8, decoded.get(), decodedPitch, transfer.destinationFormat, transfer.destination,
                   transfer.destinationPitch, transfer.width, transfer.height, transfer.flip);
}

template <class Entry>
void unpackRows(const SPixelTransfer& transfer, uint32_t bits, const uint8_t* palette) {
    const uint32_t mask = (1u << bits) - 1;
    const size_t width = transfer.width;
    transfer.forEachRow([=](const uint8_t* source, uint8_t* destination) {
        if (bits == 8) {
            // A byte an index, the usual case, without the shifts.
            for (size_t x = 0; x < width; ++x)
                std::memcpy(destination + x * sizeof(Entry), palette + source[x] * sizeof(Entry), sizeof(Entry));
            return;
        }
        for (size_t x = 0, bit = 0; x < width; ++x, bit += bits) {
            const uint32_t index = source[bit / 8] >> (8 - bits - bit % 8) & mask;
            std::memcpy(destination + x * sizeof(Entry), palette + index * sizeof(Entry), sizeof(Entry));
        }
    });
}

}  // namespace

void SPixelTransfer::flipDestination() const {
    const uint32_t rowSize = computePitch(destinationFormat, width);
    for (size_t y = 0; y < height / 2; ++y) {
        uint8_t* const upper = destination + y * destinationPitch;
        std::swap_ranges(upper, upper + rowSize, destination + (height - 1 - y) * destinationPitch);
    }
}

bool convert(E_PIXEL_FORMAT sourceFormat, const void* source, uint32_t sourcePitch, E_PIXEL_FORMAT destinationFormat,
             void* destination, uint32_t destinationPitch, uint32_t width, uint32_t height, bool flip) {
    const uint32_t sourceRowSize = computePitch(sourceFormat, width);
    const uint32_t destinationRowSize = computePitch(destinationFormat, width);
    const SPixelTransfer transfer{sourceFormat,
                                  static_cast<const uint8_t*>(source),
                                  sourcePitch != 0 ? sourcePitch : sourceRowSize,
                                  destinationFormat,
                                  static_cast<uint8_t*>(destination),
                                  destinationPitch != 0 ? destinationPitch : destinationRowSize,
                                  width,
                                  height,
                                  flip};
    const SPixelFormatDescriptor& from = transfer.from();
    const SPixelFormatDescriptor& to = transfer.to();

    if (sourceFormat == destinationFormat) return copy(transfer);
    if (transfer.inPlace() &&
        (sourceRowSize != destinationRowSize || transfer.sourcePitch != transfer.destinationPitch)) {
        return fail("in place conversion with different format pitches not supported");
    }
    if (to.has(EPFF_COMPRESSED)) return fail("Compressed destination format not supported", getName(destinationFormat));
    if (from.has(EPFF_COMPRESSED)) return decompress(transfer);
    if (to.has(EPFF_LUMINANCE) && !from.has(EPFF_LUMINANCE)) return detail::convertToLuminance(transfer);
    if (isSwizzle(transfer)) return swizzle(transfer);
    if (from.has(EPFF_FLOAT) || to.has(EPFF_FLOAT)) {
        return fail(
            "handling floating point conversion (except swizzle from RGBA to RGB with same component type) "
            "not implemented yet");
    }
    return detail::convertPacked(transfer);
}

uint8_t* computeRelativeSwizzleTable(E_PIXEL_FORMAT sourceFormat, E_PIXEL_FORMAT destinationFormat, uint8_t* table) {
    const SPixelFormatDescriptor& from = getDescriptor(sourceFormat);
    const SPixelFormatDescriptor& to = getDescriptor(destinationFormat);
    const auto place = [&](E_CHANNEL channel) {
        if (to.Offsets[channel] != NoOffset) table[to.Offsets[channel]] = from.Offsets[channel];
    };
    place(EC_RED);
    if (!to.has(EPFF_LUMINANCE)) {
        place(EC_GREEN);
        place(EC_BLUE);
    }
    if (from.has(EPFF_ALPHA)) place(EC_ALPHA);
    return table;
}

bool swapBytes(E_PIXEL_FORMAT format, const void* data, uint32_t byteCount, bool littleEndian, void* destination) {
    const E_COMPONENT_TYPE type = getDescriptor(format).ComponentType;
    if (littleEndian || isCompressed(format) || type == ECT_UNSIGNED_BYTE) return false;

    const size_t unit = type == ECT_UNSIGNED_SHORT || type == ECT_HALF_FLOAT ? 2 : 4;
    for (size_t at = 0; at + unit <= byteCount; at += unit) {
        uint8_t bytes[4];
        std::memcpy(bytes, static_cast<const uint8_t*>(data) + at, unit);
        std::reverse_copy(bytes, bytes + unit, static_cast<uint8_t*>(destination) + at);
    }
    return true;
}

bool unpackPalettized(const void* indices, uint32_t sourcePitch, uint8_t bitsPerIndex, E_PIXEL_FORMAT paletteFormat,
                      const void* palette, void* destination, uint32_t destinationPitch, uint32_t width,
                      uint32_t height, bool flip) {
    if (indices == destination) return fail("in-place unpacking of palettized image not supported");
    if (bitsPerIndex != 1 && bitsPerIndex != 2 && bitsPerIndex != 4 && bitsPerIndex != 8) {
        return fail("invalid bpp value", "should be 1, 2, 4 or 8");
    }
    const SPixelTransfer transfer{Unknown,
                                  static_cast<const uint8_t*>(indices),
                                  sourcePitch,
                                  paletteFormat,
                                  static_cast<uint8_t*>(destination),
                                  destinationPitch,
                                  width,
                                  height,
                                  flip};
    const auto* const entries = static_cast<const uint8_t*>(palette);
    switch (transfer.to().BytesPerBlock) {
    case 1: unpackRows<uint8_t>(transfer, bitsPerIndex, entries); return true;
    case 2: unpackRows<uint16_t>(transfer, bitsPerIndex, entries); return true;
    case 4: unpackRows<uint32_t>(transfer, bitsPerIndex, entries); return true;
    default: return fail("palette format not supported", getName(paletteFormat));
    }
}

}  // namespace kelvor::video::pixel_format
