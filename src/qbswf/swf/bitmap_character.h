#pragma once

#include "qbswf/render/bitmap_info.h"
#include "qbswf/swf/bitmap_character_def.h"
#include "qbswf/swf/geometry.h"

namespace qbswf {

/// A bitmap that is drawn as a rectangle of its own size, one movie pixel to a texel.
class bitmap_character : public bitmap_character_def {
public:
    static constexpr as_class_id CLASS_ID = AS_BITMAP_CHARACTER;
    bool is(int class_id) const override { return class_id == CLASS_ID || bitmap_character_def::is(class_id); }

    bitmap_character(player* owner, bitmap_info* bitmap);
    /// Draws `bitmap` stretched over `width` by `height` pixels: a bitmap of one colour needs no more texels than one.
    bitmap_character(player* owner, bitmap_info* bitmap, int width, int height);

    bitmap_info* get_bitmap_info() const override { return m_bitmap.get_ptr(); }
    void get_bound(rect* bound) override { *bound = m_bound; }
    bool point_test_local(float x, float y) override { return m_bound.point_test(x, y); }
    void display(character* instance) override;

private:
    smart_ptr<bitmap_info> m_bitmap;
    rect m_bound;
};

}  // namespace qbswf
