#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/ref_counted.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/render/bitmap_info.h"
#include "qbswf/swf/geometry.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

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

/// What the glyphs of a text look like, each look once: a text of millions of characters uses a few hundred of them.
/// The lines of a text keep only a glyph's advance and the place of its look here, so that their memory is 8 bytes
/// a character however much a look holds.
class glyph_looks : public ref_counted {
public:
    /// The place of `g`'s look (all of it but the advance), the same place for every glyph that looks the same.
    std::uint32_t intern(const glyph& g);
    const glyph& operator[](std::uint32_t place) const { return m_looks[static_cast<int>(place)]; }
    /// Whether `g` looks as the look at `place` does, without a search.
    bool looks_like(std::uint32_t place, const glyph& g) const { return key_of((*this)[place]) == key_of(g); }
    int size() const { return m_looks.size(); }

private:
    /// A look's fields, as bits: two looks are one when every bit is.
    struct key {
        const void* image;
        const void* entity;
        std::uint32_t bounds[4];
        std::uint16_t size, code;
        std::int16_t index;
        std::uint8_t kind;
        bool operator==(const key&) const = default;
    };
    struct key_hash {
        std::size_t operator()(const key& k) const;
    };
    static key key_of(const glyph& g) {
        key k{g.image.get_ptr(), g.entity, {}, g.size, g.code, g.index, g.kind};
        std::memcpy(k.bounds, &g.bounds, sizeof k.bounds);
        return k;
    }

    array<glyph> m_looks;
    std::unordered_map<key, std::uint32_t, key_hash> m_places;
};

/// A glyph in its line: how far it moves the pen, and its look among the text's.
struct placed_glyph {
    /// In the record's glyph units, as `glyph::advance`.
    float advance = 0;
    std::uint32_t look = 0;
};

}  // namespace qbswf
