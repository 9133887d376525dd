// CImage's pixel access, copies and drawing kit.

#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/PixelConversion.h"
#include "kelvor/video/image/Texels.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kelvor::video {

using enum E_PIXEL_FORMAT;

namespace {

/// The stretch of one axis that a copy covers.
struct SRun {
    size_t source = 0;
    size_t target = 0;
    // Zero marks an empty run, whose two offsets then mean nothing.
    uint32_t length = 0;
};

/// Places the source's [begin, end) at `position` and keeps what is inside the source and the target's [low, high).
SRun clipRun(int64_t position, int64_t begin, int64_t end, int64_t sourceSize, int64_t low, int64_t high) {
    // Adding the shift turns a source coordinate into a target one, and 64 bits keep the
    // difference of two ints from overflowing. A source of 10 pixels placed at -3 on a target of 4
    // has shift -3, so first is 3 and last is 7: source 3 goes to target 0, for 4 pixels.
    const int64_t shift = position - begin;
    const int64_t first = std::max({begin, int64_t{0}, low - shift});
    const int64_t last = std::min({end, sourceSize, high - shift});
    if (first >= last) return {};
    return {static_cast<size_t>(first), static_cast<size_t>(first + shift), static_cast<uint32_t>(last - first)};
}

// The part of a copy that survives clipping. The axes are cut independently, and one empty axis is
// enough to leave nothing to copy.
struct SBlit {
    SRun x;
    SRun y;

    SBlit(core::dimension2di sourceSize, const core::recti& from, core::dimension2di targetSize,
          core::position2di position, const core::recti* clip) {
        core::recti bounds({}, targetSize);
        if (clip) bounds.clipAgainst(*clip);
        // The lower bound is held at zero whatever the clip gives, because the run's target
        // becomes an unsigned offset into pixel memory.
        x = clipRun(position.x, from.x0, from.x1, sourceSize.width, std::max(bounds.x0, 0), bounds.x1);
        y = clipRun(position.y, from.y0, from.y1, sourceSize.height, std::max(bounds.y0, 0), bounds.y1);
    }

    bool isEmpty() const { return x.length == 0 || y.length == 0; }
};

/// Calls `draw` with the texel type of a format that can be drawn on; false for any other.
template <class Draw>
bool withTexelType(E_PIXEL_FORMAT format, Draw draw) {
    // The texel objects carry no data that matters; their type alone picks the instantiation of
    // the generic lambda. The result tells whether the format was known, not whether a pixel
    // changed.
    switch (format) {
    case A1R5G5B5: draw(texel::A1R5G5B5{}); return true;
    case A8R8G8B8: draw(texel::A8R8G8B8{}); return true;
    case B8G8R8A8: draw(texel::B8G8R8A8{}); return true;
    case R8G8B8A8: draw(texel::R8G8B8A8{}); return true;
    default: return false;
    }
}

/// Replaces each target pixel of the blit by `rule(pixel, source column, source row)`.
template <class Texel, class Rule>
void rewrite(CImage& target, const SBlit& blit, Rule rule) {
    for (size_t y = 0; y < blit.y.length; ++y) {
        // Addresses level 0 without any bounds check, so the blit must have been clipped against
        // this target.
        uint8_t* const row = target.getData() + (blit.y.target + y) * target.getPitch();
        for (size_t x = 0; x < blit.x.length; ++x) {
            const uint32_t pixel = texel::load<Texel>(row, blit.x.target + x);
            texel::store<Texel>(row, blit.x.target + x, rule(pixel, blit.x.source + x, blit.y.source + y));
        }
    }
}

template <class Texel>
constexpr bool HasOneBitAlpha = Texel::Alpha.bits == 1;

/// Moves the colours of `under` towards those of `over` by weight / 256. The alpha of the result is zero.
template <class Texel>
uint32_t mixColors(uint32_t under, uint32_t over, uint32_t weight) {
    // The weight runs from 0 to 256, and the two shares add up to 256, so a field cannot spill
    // into its neighbour. Five-bit 31 over 0 at weight 128 gives 3968 >> 8, which is 15.
    uint32_t mixed = 0;
    for (const texel::SField field : Texel::Colors) {
        mixed |= (field.get(over) * weight + field.get(under) * (256 - weight)) >> 8 << field.shift;
    }
    return mixed;
}

/// Stretches an alpha so that 255 weighs a full 256.
constexpr uint32_t weightOf(uint32_t alpha) {
    // The top bit adds the missing one: 127 stays 127, 128 becomes 129 and 255 becomes 256. Zero
    // stays zero, so a fully transparent colour leaves the colours below as they were.
    return alpha + (alpha >> 7);
}

template <class Texel>
uint32_t blend(uint32_t under, uint32_t over) {
    if constexpr (HasOneBitAlpha<Texel>) return over & Texel::AlphaMask ? over : under | over;
    // The mix comes back without alpha, so setting the mask makes the result opaque.
    return mixColors<Texel>(under, over, weightOf(Texel::Alpha.get(over))) | Texel::AlphaMask;
}

template <class Texel>
uint32_t multiply(uint32_t pixel, uint32_t color) {
    const auto product = [=](texel::SField field) {
        return field.get(pixel) * field.get(color) >> field.bits << field.shift;
    };
    // A one-bit alpha cannot go through the product, since 1 * 1 >> 1 is 0 and would clear it for
    // every pixel. It is combined with AND instead.
    uint32_t result = HasOneBitAlpha<Texel> ? pixel & color & Texel::AlphaMask : product(Texel::Alpha);
    for (const texel::SField field : Texel::Colors) result |= product(field);
    return result;
}

/// Cuts a line to the pixels from (0, 0) to `last`. False when it misses them.
bool clipLine(core::position2di& from, core::position2di& to, core::position2di last) {
    // One bit for each side, so that the sides of both ends can be combined: OR tells whether any
    // cutting is left, AND whether both ends lie beyond the same edge.
    enum Side { Left = 1, Right = 2, Above = 4, Below = 8 };
    const auto sidesOf = [last](core::position2di p) {
        return (p.x < 0 ? Left : p.x > last.x ? Right : 0) | (p.y < 0 ? Above : p.y > last.y ? Below : 0);
    };
    // Where `a` stands when `b` reaches the edge. In doubles, since the differences may not fit an int.
    const auto crossing = [](double a0, double a1, double b0, double b1, double edge) {
        return platform::toInt(a0 + static_cast<double>(platform::toInt<int64_t>((a1 - a0) * (edge - b0) / (b1 - b0))));
    };
    // Each round puts one end onto one edge. The moved end may still lie beyond another edge, so a
    // line through a corner region takes several rounds.
    while (const int outside = sidesOf(from) | sidesOf(to)) {
        if (sidesOf(from) & sidesOf(to)) return false;
        // A reference, so that the cut reaches the caller's point. The other end is copied, as it
        // serves only to give the slope.
        core::position2di& end = sidesOf(from) & outside ? from : to;
        const core::position2di other = &end == &from ? to : from;
        // The ends are not beyond the same edge here, or the loop would have returned, so they
        // differ along this axis and the division in crossing is never by zero. From (0, -5) to
        // (10, 5), the cut at y = 0 gives x = 0 + 10 * 5 / 10 = 5.
        if (const int sides = sidesOf(end); sides & (Above | Below)) {
            const int edge = sides & Above ? 0 : last.y;
            end = {crossing(end.x, other.x, end.y, other.y, edge), edge};
        } else {
            const int edge = sides & Left ? 0 : last.x;
            end = {edge, crossing(end.y, other.y, end.x, other.x, edge)};
        }
    }
    return true;
}

template <class Plot>
void stepAlongLine(core::position2di at, core::position2di to, Plot plot) {
    const int across = std::abs(to.x - at.x), down = std::abs(to.y - at.y);
    const int stepX = at.x < to.x ? 1 : -1, stepY = at.y < to.y ? 1 : -1;
    // Bresenham's error term, which decides in whole numbers when to step along each axis. From
    // (0, 0) to (4, 2) it starts at 2, and the pixels are (0, 0), (1, 0), (2, 1), (3, 1) and (4,
    // 2).
    int error = across - down;
    // The first plot draws the start and the later ones follow each step, so the end is drawn too
    // and a line of one point is drawn once.
    for (plot(at); at != to; plot(at)) {
        // Taken once before both tests: the first changes the error, and the second must still
        // judge the old value for a diagonal step to come out right.
        const int doubled = 2 * error;
        if (doubled > -down) {
            error -= down;
            at.x += stepX;
        }
        if (doubled < across) {
            error += across;
            at.y += stepY;
        }
    }
}

}  // namespace

void CImage::setPixel(int x, int y, SColor color) {
    // Also turns away an empty image, and leaves y non-negative for the unsigned row offset.
    if (!contains(x, y)) return;
    uint8_t* const row = m_data + size_t{m_pitch} * y;
    const auto write = [&]<class Texel>(Texel) { texel::store<Texel>(row, x, Texel::pack(color)); };
    switch (m_format) {
    case A8: row[x] = color.a; break;
    case R5G6B5: write(texel::R5G6B5{}); break;
    case A1R5G5B5: write(texel::A1R5G5B5{}); break;
    // Three bytes make no word to pack, so the first three bytes of the colour are copied as they
    // lie in memory. This depends on the member order of SColor.
    case R8G8B8: std::memcpy(row + 3 * x, &color, 3); break;
    case A8R8G8B8: write(texel::A8R8G8B8{}); break;
    case R8G8B8A8: write(texel::R8G8B8A8{}); break;
    default: break;
    }
}

SColor CImage::getPixel(int x, int y) const {
    // A caller cannot tell this result from a pixel that really is all zero.
    if (!contains(x, y)) return {};
    const uint8_t* const row = m_data + size_t{m_pitch} * y;
    const auto read = [&]<class Texel>(Texel) { return Texel::unpack(texel::load<Texel>(row, x)); };
    switch (m_format) {
    case A8: return {0, 0, 0, row[x]};
    case R5G6B5: return read(texel::R5G6B5{});
    case A1R5G5B5: return read(texel::A1R5G5B5{});
    case R8G8B8: return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    case A8R8G8B8: return read(texel::A8R8G8B8{});
    case B8G8R8A8: return read(texel::B8G8R8A8{});
    default: return {};
    }
}

void CImage::fill(SColor color) {
    if (!m_data) return;
    // Runs over the whole data size rather than over rows, so the further levels of a packed chain
    // are filled as well, while levels in separate blocks keep their content.
    const auto fillAs = [data = m_data, size = m_dataSize, color]<class Texel>(Texel) {
        const uint32_t word = Texel::pack(color);
        for (size_t i = 0; i < size / sizeof(typename Texel::Word); ++i) texel::store<Texel>(data, i, word);
    };
    // Handled apart because withTexelType does not know this format, which can be filled but not
    // drawn on.
    if (m_format == R5G6B5) return fillAs(texel::R5G6B5{});
    withTexelType(m_format, fillAs);
}

bool CImage::copyTo(CImage& target, const core::position2d<int>& position, const core::rect<int>& sourceRect,
                    const core::rect<int>* clip, uint8_t targetLevel) const {
    uint8_t* const targetPixels = target.getData(targetLevel);
    const core::dimension2di targetSize = target.getDimension(targetLevel);
    const SBlit blit(getDimension(), sourceRect, targetSize, position, clip);
    // A level that the target does not have shows up as null pixels.
    if (!m_data || !targetPixels || blit.isEmpty()) return false;

    // Blocks cannot be cut at any pixel, so a compressed image goes whole or not at all.
    const auto isWhole = [&](core::dimension2di size) {
        return size == core::dimension2di(blit.x.length, blit.y.length);
    };
    if (pixel_format::isCompressed(m_format) && !isWhole(getDimension())) return false;
    if (pixel_format::isCompressed(target.m_format) && !isWhole(targetSize)) return false;
    // Overlapping rows would overwrite what is still to be read.
    if (targetPixels == m_data) return CImage(m_format, *this).copyTo(target, position, sourceRect, clip, targetLevel);

    // The target's own pitch belongs to level 0, so the pitch is worked out anew from the width of
    // the chosen level.
    const uint32_t targetPitch = pixel_format::computePitch(target.m_format, targetSize.width);
    // The pitch of the pixels to the left serves as the byte offset within the row.
    const uint8_t* const from = m_data + blit.y.source * m_pitch + pixel_format::computePitch(m_format, blit.x.source);
    uint8_t* const to =
        targetPixels + blit.y.target * targetPitch + pixel_format::computePitch(target.m_format, blit.x.target);
    return pixel_format::convert(m_format, from, m_pitch, target.m_format, to, targetPitch, blit.x.length,
                                 blit.y.length);
}

bool CImage::copyTo(CImage& target, const core::position2d<int>& position, uint8_t targetLevel) const {
    return copyTo(target, position, {0, 0, m_width, m_height}, nullptr, targetLevel);
}

bool CImage::drawRectangle(const core::rect<int>& rectangle, SColor color) {
    // The image is source and target at once and the position is the rectangle's own corner, so
    // the shift is zero and this merely cuts the rectangle to the image.
    const SBlit blit(getDimension(), rectangle, getDimension(), rectangle.upperLeft(), nullptr);
    const bool opaque = color.a == 255;
    if (!m_data || blit.isEmpty() || (opaque && m_format == B8G8R8A8)) return false;

    return withTexelType(m_format, [&]<class Texel>(Texel) {
        const uint32_t word = Texel::pack(color);
        // Five-bit channels blend by a five-bit alpha, and lose their alpha bit.
        const uint32_t weight = HasOneBitAlpha<Texel> ? color.a & 0xF8 : color.a;
        const uint32_t alpha = HasOneBitAlpha<Texel> ? 0 : Texel::AlphaMask;
        rewrite<Texel>(*this, blit, [=](uint32_t pixel, size_t, size_t) {
            return opaque ? word : mixColors<Texel>(pixel, word, weight) | alpha;
        });
    });
}

bool CImage::copyToWithAlpha(CImage& target, const core::position2d<int>& position, const core::rect<int>& sourceRect,
                             SColor color, const core::rect<int>* clip) const {
    const SBlit blit(getDimension(), sourceRect, target.getDimension(), position, clip);
    // One texel type reads both images, so their formats must be equal.
    if (!m_data || !target.m_data || target.m_format != m_format || blit.isEmpty()) return false;

    // White must skip the multiplication, which is not neutral: 255 * 255 >> 8 is 254, and each
    // copy would darken the image slightly.
    const bool tinted = color != SColor(255, 255, 255, 255);
    return withTexelType(m_format, [&]<class Texel>(Texel) {
        const uint32_t tint = Texel::pack(color);
        rewrite<Texel>(target, blit, [&](uint32_t under, size_t x, size_t y) {
            const uint32_t over = texel::load<Texel>(m_data + y * m_pitch, x);
            return blend<Texel>(under, tinted ? multiply<Texel>(over, tint) : over);
        });
    });
}

bool CImage::drawLine(const core::position2d<int>& from, const core::position2d<int>& to, SColor color) {
    core::position2di start = from, end = to;
    // The walk writes without bounds checks, so it must start and end on pixels of the image;
    // hence the last valid pixel as the limit, not the size.
    if (!m_data || !clipLine(start, end, {m_width - 1, m_height - 1})) return false;

    return withTexelType(m_format, [&]<class Texel>(Texel) {
        const uint32_t word = Texel::pack(color);
        stepAlongLine(start, end, [&](core::position2di at) {
            uint8_t* const row = m_data + size_t{m_pitch} * at.y;
            // The weight comes from the colour itself, because the packed word may have kept just
            // one bit of its alpha.
            const uint32_t mixed = mixColors<Texel>(texel::load<Texel>(row, at.x), word, weightOf(color.a));
            texel::store<Texel>(row, at.x, mixed | Texel::AlphaMask);
        });
    });
}

}  // namespace kelvor::video
