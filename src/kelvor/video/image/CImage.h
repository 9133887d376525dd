#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SColor.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/core/math/position2d.h"
#include "kelvor/core/math/rect.h"
#include "kelvor/video/image/PixelFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kelvor::video {

/// Pixels in system memory: level 0 with unpadded rows, top row first, and optionally further mip levels.
///
/// A construction that fails (an absurd size, no memory, formats that do not convert) gives an empty image:
/// E_PIXEL_FORMAT::Unknown, 0 x 0, no data. Memory that an image is to own must come from `new uint8_t[]`.
class CImage : public IReferenceCounted {
public:
    /// Undefined pixels. A generated chain fills each further level with one byte: 0, 15, 30 and so on.
    CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, bool generateChain = false);

    /// A copy of a rectangle of `source`; what lies outside the source is zero.
    CImage(const CImage& source, const core::position2d<int>& position, const core::dimension2d<int>& size);

    /// Level 0 of `source` in another format.
    CImage(E_PIXEL_FORMAT format, const CImage& source);

    /// Over `data`, or over a copy of it. `owns` only matters with `useInPlace`, here and below.
    CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, bool useInPlace, bool owns);

    /// A chain whose levels follow each other in `data`. Levels that `dataSize` does not cover are left out.
    CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, uint32_t dataSize,
           uint32_t furtherLevels, bool useInPlace, bool owns);

    /// A chain of separate blocks: `levels` lists level 1 onwards and ends with null. The list stays the caller's.
    CImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data, void* const* levels, bool useInPlace,
           bool owns);

    ~CImage() override;

    E_PIXEL_FORMAT getPixelFormat() const { return m_format; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    core::dimension2d<int> getDimension(uint8_t level = 0) const;
    uint32_t getPitch() const { return m_pitch; }

    /// Bytes of the block that starts with level 0; for a packed chain, of the whole chain.
    uint32_t getDataSize() const { return m_dataSize; }

    /// Null for a level that the image does not have.
    uint8_t* getData(uint8_t level = 0) { return findLevel(level); }
    const uint8_t* getData(uint8_t level = 0) const { return findLevel(level); }

    /// The number of levels after level 0.
    uint32_t getFurtherLevelCount() const { return static_cast<uint32_t>(m_furtherLevels.size()); }
    bool hasMipmaps() const { return !m_furtherLevels.empty(); }

    /// Writes A8, R5G6B5, A1R5G5B5, R8G8B8, A8R8G8B8 and R8G8B8A8; does nothing otherwise or outside the image.
    void setPixel(int x, int y, SColor color);

    /// Reads A8, R5G6B5, A1R5G5B5, R8G8B8, A8R8G8B8 and B8G8R8A8; all zero otherwise or outside the image.
    SColor getPixel(int x, int y) const;

    /// Fills R5G6B5, A1R5G5B5, A8R8G8B8, B8G8R8A8 and R8G8B8A8; leaves other formats alone.
    void fill(SColor color);

    /// Converts a rectangle into a level of `target`, cut to both images and to `clip`. False when nothing was copied.
    bool copyTo(CImage& target, const core::position2d<int>& position, const core::rect<int>& sourceRect,
                const core::rect<int>* clip = nullptr, uint8_t targetLevel = 0) const;
    bool copyTo(CImage& target, const core::position2d<int>& position = {}, uint8_t targetLevel = 0) const;

    /// Each target pixel becomes the area-weighted mean of the pixels under it, `bias` being added to the weighted
    /// sum. A pitch of 0 is the natural pitch.
    void copyToScaling(void* target, int width, int height, E_PIXEL_FORMAT format, uint32_t pitch = 0,
                       int bias = 0) const;
    void copyToScaling(CImage& target, uint32_t pitch = 0) const;
    void copyToScalingBoxFilter(CImage& target, uint32_t pitch = 0) const { copyToScaling(target, pitch); }

    /// The drawing functions work on A1R5G5B5, A8R8G8B8, B8G8R8A8 and R8G8B8A8, and are false when nothing was drawn.
    /// An opaque rectangle is not drawn on B8G8R8A8.
    bool drawRectangle(const core::rect<int>& rectangle, SColor color);

    /// Blends a rectangle, multiplied by `color`, over a `target` of the same format.
    bool copyToWithAlpha(CImage& target, const core::position2d<int>& position, const core::rect<int>& sourceRect,
                         SColor color, const core::rect<int>* clip = nullptr) const;

    /// Both end points are drawn.
    bool drawLine(const core::position2d<int>& from, const core::position2d<int>& to, SColor color);

private:
    bool describe(E_PIXEL_FORMAT format, const core::dimension2d<int>& size);
    uint8_t* allocate(uint32_t size);
    uint8_t* acquire(void* data, uint32_t size, bool useInPlace, bool owns);
    uint32_t computeLevelSize(uint32_t level) const;
    uint32_t computeMaxFurtherLevels() const;
    void makeEmpty();
    bool contains(int x, int y) const { return m_data && x >= 0 && y >= 0 && x < m_width && y < m_height; }

    uint8_t* findLevel(uint8_t level) const {
        if (level == 0) return m_data;
        return level <= m_furtherLevels.size() ? m_furtherLevels[level - 1] : nullptr;
    }

    uint8_t* m_data = nullptr;
    std::vector<uint8_t*> m_furtherLevels;
    std::vector<std::unique_ptr<uint8_t[]>> m_ownedBlocks;
    int m_width = 0;
    int m_height = 0;
    uint32_t m_pitch = 0;
    uint32_t m_dataSize = 0;
    E_PIXEL_FORMAT m_format = E_PIXEL_FORMAT::Unknown;
    bool m_generatedChain = false;
};

}  // namespace kelvor::video
