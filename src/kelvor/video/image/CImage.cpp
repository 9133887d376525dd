/*
 * Builds images from fresh memory, from a part or a conversion of another image, or from a
 * caller's pixels with or without smaller levels. Constructors rely on describe for the format and
 * extents, and on allocate or acquire for memory. m_data and m_furtherLevels are plain pointers,
 * while m_ownedBlocks holds the blocks that the image frees. Where construction fails, the image
 * ends up without pixels.
 */
#include "kelvor/video/image/CImage.h"

#include "kelvor/video/image/PixelConversion.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace kelvor::video {

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, bool generateChain) {
    if (!describe(format, size)) return;
    m_data = allocate(m_dataSize);
    if (!m_data) {
        makeEmpty();
        return;
    }
    if (!generateChain) return;

    // A different shade for each level shows which one is being sampled.
    constexpr uint32_t ShadeStep = 15;
    m_generatedChain = true;
    // Level 1 is filled with 0, level 2 with 15, level 3 with 30. If memory runs out, the chain
    // ends early and the image stays usable.
    for (uint32_t level = 1; level <= computeMaxFurtherLevels(); ++level) {
        uint8_t* const pixels = allocate(computeLevelSize(level));
        if (!pixels) break;
        std::memset(pixels, static_cast<int>((level - 1) * ShadeStep), computeLevelSize(level));
        m_furtherLevels.push_back(pixels);
    }
}

CImage::CImage(const CImage& source, const core::position2d<int>& position, const core::dimension2d<int>& size)
    : CImage(source.m_format, size, source.m_generatedChain) {
    if (!m_data) return;
    // Level 0 is cleared first, so whatever copyTo does not write stays zero. A position at or
    // past the right or bottom edge leaves all of it zero.
    std::memset(m_data, 0, m_dataSize);
    if (position.x < source.m_width && position.y < source.m_height) source.copyTo(*this, {}, {position, size});
}

CImage::CImage(E_PIXEL_FORMAT format, const CImage& source) : CImage(format, source.getDimension()) {
    if (!m_data || !source.m_data ||
        !pixel_format::convert(source.m_format, source.m_data, 0, format, m_data, 0, m_width, m_height)) {
        makeEmpty();
    }
}

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, bool useInPlace, bool owns) {
    // A block used in place is acquired even if the format is refused, so that an owned one is
    // still freed. The next line then hides its pixels.
    if (describe(format, size) || useInPlace) m_data = acquire(data, m_dataSize, useInPlace, owns);
    if (m_dataSize == 0) m_data = nullptr;
}

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, uint32_t dataSize,
               uint32_t furtherLevels, bool useInPlace, bool owns) {
    // Acquired before any check, so that makeEmpty also frees an owned block when the image is
    // refused.
    m_data = acquire(data, dataSize, useInPlace, owns);
    if (!describe(format, size) || dataSize < m_dataSize) {
        makeEmpty();
        return;
    }
    // The offset starts behind level 0 while m_dataSize grows to the whole block. For 4x4 pixels
    // of 4 bytes, level 1 lies at 64 and level 2 at 80; a block of 80 bytes ends the chain after
    // level 1.
    uint32_t offset = std::exchange(m_dataSize, dataSize);
    for (uint32_t level = 1; m_data && level <= std::min(furtherLevels, computeMaxFurtherLevels()); ++level) {
        if (computeLevelSize(level) > dataSize - offset) break;
        m_furtherLevels.push_back(m_data + offset);
        offset += computeLevelSize(level);
    }
}

CImage::CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, void* const* levels,
               bool useInPlace, bool owns)
    : CImage(format, size, data, useInPlace, owns) {
    // Entry 0 of the array is level 1. The array must reach down to the smallest level or end with
    // a null entry, which stops the loop.
    for (uint32_t level = 1; m_data && levels && level <= computeMaxFurtherLevels(); ++level) {
        uint8_t* const pixels = acquire(levels[level - 1], computeLevelSize(level), useInPlace, owns);
        if (!pixels) break;
        m_furtherLevels.push_back(pixels);
    }
}

CImage::~CImage() = default;

/// False, with nothing set, when no image can have that format and size.
bool CImage::describe(E_PIXEL_FORMAT format, const core::dimension2d<int>& size) {
    const auto width = static_cast<uint32_t>(size.width), height = static_cast<uint32_t>(size.height);
    if (format >= E_PIXEL_FORMAT::Unknown || !pixel_format::isSizeSupported(format, width, height)) return false;

    m_format = format;
    m_width = size.width;
    m_height = size.height;
    m_pitch = pixel_format::computePitch(format, width);
    // Reads the format and extents set above, so it has to come after them.
    m_dataSize = computeLevelSize(0);
    return true;
}

uint8_t* CImage::allocate(uint32_t size) {
    return m_ownedBlocks.emplace_back(new (std::nothrow) uint8_t[size]).get();
}

// Copies the data, or uses it in place. Without ownership the caller must keep the block alive as
// long as the image; with it, the block must come from an array new, as in allocate.
uint8_t* CImage::acquire(void* data, uint32_t size, bool useInPlace, bool owns) {
    auto* const bytes = static_cast<uint8_t*>(data);
    if (!bytes) return nullptr;
    if (useInPlace) return owns ? m_ownedBlocks.emplace_back(bytes).get() : bytes;

    uint8_t* const copy = allocate(size);
    if (copy) std::memcpy(copy, bytes, size);
    return copy;
}

uint32_t CImage::computeLevelSize(uint32_t level) const {
    return pixel_format::computeMipmapSizeInBytes(m_format, m_width, m_height, static_cast<uint8_t>(level), false);
}

uint32_t CImage::computeMaxFurtherLevels() const {
    // The count includes level 0: 8x4 has four levels, so three further ones.
    return pixel_format::computeMipmapCount(m_width, m_height) - 1;
}

void CImage::makeEmpty() {
    m_data = nullptr;
    m_furtherLevels.clear();
    m_ownedBlocks.clear();
    m_width = m_height = 0;
    m_pitch = m_dataSize = 0;
    m_format = E_PIXEL_FORMAT::Unknown;
}

core::dimension2d<int> CImage::getDimension(uint8_t level) const {
    const auto side = [level](int extent) {
        // Keeps an empty image at 0 on every level.
        return extent > 0 ? static_cast<int>(pixel_format::computeMipmapExtent(extent, level)) : 0;
    };
    return {side(m_width), side(m_height)};
}

}  // namespace kelvor::video
