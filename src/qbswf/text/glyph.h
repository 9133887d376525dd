#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/render/bitmap_info.h"
#include "qbswf/swf/geometry.h"

#include <cstdint>

namespace qbswf {

/// One glyph as a font gives it and the text layout places it.
struct glyph {
    enum kind_type : std::uint8_t { FONT_GLYPH = 0, INLINE_IMAGE = 2 };

    /// In glyph units: 1024 to an em at the glyph's pixel size.
    float advance = 512.0f;
    /// The atlas of a provider, a bitmap of the glyph's own, or an inline image.
    smart_ptr<bitmap_info> image;
    /// Provider glyphs: where the glyph lies in its atlas cell, as fractions. Inline images: the box in twips.
    rect bounds;
    /// The provider's face the glyph came from; only compared.
    const void* entity = nullptr;
    /// The pixel size it was asked for.
    std::uint16_t size = 0;
    /// In the font's embedded table; -1 for none.
    std::int16_t index = -1;
    std::uint16_t code = 0;
    std::uint8_t kind = FONT_GLYPH;
};

}  // namespace qbswf
