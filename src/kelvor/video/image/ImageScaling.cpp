// CImage's scaled copies.

#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/PixelConversion.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kelvor::video {
namespace {

// Also the size of a pixel in bytes wherever boxFilter steps through memory.
constexpr int ChannelCount = 4;

// Packed formats are ruled out because the filter treats each channel as a byte of its own.
bool isFourBytes(E_PIXEL_FORMAT format) {
    const pixel_format::SPixelFormatDescriptor& descriptor = pixel_format::getDescriptor(format);
    return descriptor.BitsPerPixel == 32 && descriptor.ComponentCount == ChannelCount && !descriptor.has(EPFF_PACKED);
}

/// Calls `visit(source index, overlap)` for the source pixels under one target pixel, along one axis. Lengths count
/// in parts of which a source pixel has `targetSize`, so they are whole numbers and a flat colour stays what it is.
template <class Visit>
void forEachCovered(int64_t targetIndex, int64_t sourceSize, int64_t targetSize, Visit visit) {
    // Shrinking 3 pixels to 2 gives each source pixel 2 parts and each target pixel 3. Target 0
    // covers parts 0 to 3: 2 of source 0 and 1 of source 1. The overlaps of one target pixel add
    // up to the source size.
    const int64_t begin = targetIndex * sourceSize, end = begin + sourceSize;
    for (int64_t i = begin / targetSize; i * targetSize < end; ++i) {
        visit(i, std::min(end, (i + 1) * targetSize) - std::max(begin, i * targetSize));
    }
}

/// Both sides have four one-byte channels.
void boxFilter(const CImage& source, uint8_t* target, int width, int height, E_PIXEL_FORMAT format, size_t pitch,
               int bias) {
    uint8_t swizzle[ChannelCount]{};
    pixel_format::computeRelativeSwizzleTable(source.getPixelFormat(), format, swizzle);
    // The overlaps add up to the source's width across and its height down, so every target pixel
    // has this same total.
    const int64_t totalWeight = int64_t{source.getWidth()} * source.getHeight();

    for (int y = 0; y < height; ++y) {
        uint8_t* out = target + y * pitch;
        for (int x = 0; x < width; ++x) {
            std::array<int64_t, ChannelCount> sums;
            // The bias is scaled by the target's area, so its effect depends on the ratio of the
            // sizes: at half the width and height a bias of 4 raises the result by 1.
            sums.fill(int64_t{bias} * width * height);
            forEachCovered(y, source.getHeight(), height, [&](int64_t row, int64_t down) {
                forEachCovered(x, source.getWidth(), width, [&](int64_t column, int64_t across) {
                    const uint8_t* const pixel = source.getData() + row * source.getPitch() + column * ChannelCount;
                    for (int k = 0; k < ChannelCount; ++k) sums[k] += pixel[swizzle[k]] * across * down;
                });
            });
            // A mean alone fits a byte; the bias can push it out on either side, hence the clamp.
            // The division drops the fraction.
            for (const int64_t sum : sums)
                *out++ = static_cast<uint8_t>(std::clamp<int64_t>(sum / totalWeight, 0, 255));
        }
    }
}

}  // namespace

void CImage::copyToScaling(void* target, int width, int height, E_PIXEL_FORMAT format, uint32_t pitch, int bias) const {
    if (!m_data || !target || !pixel_format::isSizeSupported(format, width, height)) return;
    if (pitch == 0) pitch = pixel_format::computePitch(format, width);
    // Nothing to average, so a plain conversion does, without the detour through four-byte pixels.
    if (width == m_width && height == m_height && bias == 0) {
        pixel_format::convert(m_format, m_data, m_pitch, format, target, pitch, width, height);
        return;
    }

    constexpr E_PIXEL_FORMAT Working = E_PIXEL_FORMAT::R8G8B8A8;
    // Declared out here so that a converted copy outlives the reference to it.
    std::optional<CImage> converted;
    const CImage& source = isFourBytes(m_format) ? *this : converted.emplace(Working, *this);
    // The conversion may have failed and left an empty image.
    if (!source.m_data) return;
    if (isFourBytes(format))
        return boxFilter(source, static_cast<uint8_t*>(target), width, height, format, pitch, bias);

    // The filter cannot write this format, so it fills a four-byte image of the final size, which
    // is then converted.
    CImage scaled(Working, core::dimension2d<int>(width, height));
    if (!scaled.m_data) return;
    boxFilter(source, scaled.m_data, width, height, Working, scaled.m_pitch, bias);
    pixel_format::convert(Working, scaled.m_data, 0, format, target, pitch, width, height);
}

void CImage::copyToScaling(CImage& target, uint32_t pitch) const {
    // At equal size the pitch is not used; copyTo works out its own.
    if (target.getDimension() == getDimension()) {
        copyTo(target);
    } else if (pitch <= target.m_pitch) {  // Longer rows would run out of the target's memory.
        copyToScaling(target.m_data, target.m_width, target.m_height, target.m_format, pitch);
    }
}

}  // namespace kelvor::video
