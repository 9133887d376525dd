/*
 * Turns a font name into an opened glyph file, measures and decodes glyphs from it, and packs
 * their pixels into one shared texture. The provider asks the host for a file path and lets names
 * that lead to the same file share an entity. Measuring through the entity hands out the atlas
 * texture with bounds and advance, but puts no pixels in it. get_glyph_region decodes the cell and
 * copies it into the atlas when it is not there yet. Both paths must derive the region size in the
 * same way, or the bounds no longer fit the region.
 */
#include "qbswf/text/bitmap_font.h"

#include "platform/Numbers.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/render/render.h"
#include "qbswf/swf/geometry.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace qbswf {
namespace {

constexpr int FONT_PATH_LENGTH = 256;
// Byte offsets of the big-endian 32-bit fields in the 40-byte header.
constexpr int COUNT_OFFSET = 12;
constexpr int WIDTH_OFFSET = 16;
constexpr int HEIGHT_OFFSET = 20;
constexpr int BASELINE_OFFSET = 24;
constexpr int SIZE_OFFSET = 28;
constexpr int EXTRA_ADVANCE_OFFSET = 32;
constexpr int FIRST_CODE_OFFSET = 36;
// Each record opens with two 16-bit edges, x0 and x1, and its runs follow.
constexpr int RECORD_HEAD = 4;

std::uint32_t big_endian_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

int big_endian_u16(const std::uint8_t* p) {
    return p[0] << 8 | p[1];
}

/// Fills `cell` from the runs in `data`. A run that passes the cell is cut at its end; pixels that the record does
/// not reach stay clear.
void decode_runs(const std::uint8_t* data, int length, std::uint32_t* cell, int pixel_count) {
    std::fill(cell, cell + pixel_count, 0u);
    int filled = 0;
    int pos = 0;
    while (filled < pixel_count && pos < length) {
        // The low seven bits hold the run length less one, so a run covers 1 to 128 pixels. The
        // high bit tells the kinds apart: 0x82 repeats the next 4-byte pixel three times, while
        // 0x02 is followed by three pixels of their own, 12 bytes.
        const int control = data[pos++];
        const int run = std::min((control & 0x7F) + 1, pixel_count - filled);
        if (control & 0x80) {
            if (length - pos < 4) return;
            std::uint32_t pixel;
            std::memcpy(&pixel, data + pos, 4);
            pos += 4;
            std::fill(cell + filled, cell + filled + run, pixel);
            filled += run;
        } else {
            const int whole = std::min(run, (length - pos) / 4);
            std::memcpy(cell + filled, data + pos, static_cast<std::size_t>(whole) * 4);
            // Steps over the run as coded, even past the end of the data: in that case either the
            // cell is full or the run came up short, and decoding stops before pos is used to read
            // again.
            pos += ((control & 0x7F) + 1) * 4;
            filled += whole;
            if (whole < run) return;
        }
    }
}

}  // namespace

bitmap_font_entity::bitmap_font_entity(bitmap_glyph_provider* provider, const qb_string& name)
    : m_provider(provider), m_name(name) {}

bitmap_font_entity::~bitmap_font_entity() {
    // The table holds plain pointers, and the entity owns what they point to.
    for (auto& entry : m_glyphs) delete entry.second;
    m_glyphs.clear();
}

bitmap_info* bitmap_font_entity::get_char_image(std::uint16_t code, int size, rect* bounds, float* advance) {
    // Code and size share one key: code 65 at size 12 gives 12 * 65536 + 65 = 786497.
    const int key = code + size * 65536;
    bitmap_glyph_texture_cache* cache = m_provider->get_glyph_cache();
    glyph_entity* entry = nullptr;
    if (m_glyphs.get(key, &entry)) {
        *bounds = entry->bounds;
        *advance = entry->advance;
        return cache ? cache->get_bitmap_info() : nullptr;
    }
    bitmap_glyph_metrics metrics;
    // A null first argument measures without decoding any pixels. Failures are not remembered, so
    // a glyph the font lacks is looked up again on each call.
    if (!get_char_image(nullptr, code, size, &metrics)) return nullptr;
    if (!cache) {
        log_error("bitmap texture cache not initialized\n");
        return nullptr;
    }
    int w = metrics.width + 1;
    int h = metrics.height + 1;
    // The same sum as in add_glyph_region, one pixel of margin and then the atlas's own
    // adjustment, because the bounds below are fractions of that region. Were a 32-pixel cell
    // given a 64-pixel region, x_max would be 32 / 64 = 0.5.
    texture_cache::get_region_size_requirement(&w, &h);
    entry = new glyph_entity;
    entry->bounds.x_min = static_cast<float>(metrics.x0) / static_cast<float>(w);
    entry->bounds.x_max = static_cast<float>(metrics.width) / static_cast<float>(w);
    entry->bounds.y_min = static_cast<float>(metrics.baseline) / static_cast<float>(h);
    entry->bounds.y_max = static_cast<float>(metrics.height) / static_cast<float>(h);
    entry->advance = static_cast<float>(metrics.advance) * 20.0f;
    m_glyphs.set(key, entry);
    *bounds = entry->bounds;
    *advance = entry->advance;
    return cache->get_bitmap_info();
}

void bitmap_font_entity::copy_argb(const std::uint8_t* source, int x, int y, int source_pitch,
                                   std::uint8_t* destination, int row_bytes, int rows) {
    // Source rows are source_pitch apart, destination rows row_bytes apart. The caller must keep
    // the rectangle inside the source and provide rows * row_bytes bytes.
    for (int row = 0; row < rows; ++row) {
        std::memcpy(destination + static_cast<std::ptrdiff_t>(row) * row_bytes,
                    source + static_cast<std::ptrdiff_t>(y + row) * source_pitch + x * 4,
                    static_cast<std::size_t>(row_bytes));
    }
}

default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* provider, const qb_string& file_name)
    : bitmap_font_entity(provider, file_name), m_file(std::make_unique<qb_file>(file_name.c_str(), "rb")) {
    if (m_file->get_data() == nullptr || m_file->get_error() != 0) {
        m_file.reset();
        return;
    }
    m_file->go_to_end();
    m_file_size = m_file->get_position();
    m_file->set_position(0);
    m_header.resize(HEADER_SIZE);
    if (m_file_size < HEADER_SIZE || m_file->read_bytes(m_header.data(), HEADER_SIZE) != HEADER_SIZE) {
        log_error("bitmap font '%s' has no header\n", file_name.c_str());
        m_file.reset();
        return;
    }
    const float s = static_cast<float>(header_u32(SIZE_OFFSET));
    // A size of 0 leaves the scale at 1 and avoids a division by zero. Any other size gives 51.2,
    // as in 32 * (1024 / 640), which makes the font's height 1024 units.
    if (s > 0) m_scale = s * (1024.0f / (s * 20.0f));

    const std::uint32_t count = header_u32(COUNT_OFFSET);
    const std::uint32_t width = header_u32(WIDTH_OFFSET);
    const std::uint32_t height = header_u32(HEIGHT_OFFSET);
    if (count > static_cast<std::uint32_t>(m_file_size / 4 - 11) || width == 0 || height == 0 ||
        width > MAX_CELL_SIDE || height > MAX_CELL_SIDE) {
        log_error("bitmap font '%s': %u glyphs of %u x %u don't fit its %d bytes\n", file_name.c_str(), count, width,
                  height, m_file_size);
        m_file.reset();
        return;
    }
    // Ten header words and count + 1 offsets: 95 glyphs take (95 + 11) * 4 = 424 bytes. The extra
    // offset marks the end of the last record.
    const int table = (static_cast<int>(count) + 11) * 4;
    m_header.resize(table);
    m_file->set_position(0);
    if (m_file->read_bytes(m_header.data(), table) != table) {
        m_file.reset();
        return;
    }
    if (provider->keeps_in_memory()) {
        m_body.resize(m_file_size - table);
        if (m_file->read_bytes(m_body.data(), m_body.size()) != m_body.size()) {
            m_file.reset();
            return;
        }
        // From here a null m_file tells get_char_image to take records from m_body, which starts
        // right after the table.
        m_file.reset();
    }
    // Set last, since a count of 0 is what makes get_char_image refuse every code after an early
    // return above.
    m_count = static_cast<int>(count);
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
}

default_bitmap_font_entity::~default_bitmap_font_entity() = default;

std::uint32_t default_bitmap_font_entity::header_u32(int offset) const {
    return big_endian_u32(m_header.data() + offset);
}

bool default_bitmap_font_entity::get_char_image(bitmap_glyph_data* out, std::uint16_t code, int size,
                                                bitmap_glyph_metrics* metrics) {
    if (m_count == 0) return false;
    // Worked out in 64 bits so that a code below the first one comes out negative instead of
    // wrapping. With a first code of 32, code 65 has index 33, and its offsets lie at bytes 172
    // and 176.
    const std::int64_t index = std::int64_t(code) - std::int64_t(header_u32(FIRST_CODE_OFFSET));
    if (index < 0 || index >= m_count) return false;
    const std::uint32_t start = header_u32(HEADER_SIZE + static_cast<int>(index) * 4);
    const std::uint32_t end = header_u32(HEADER_SIZE + static_cast<int>(index) * 4 + 4);
    if (start == end) return false;
    // A record lies after the offset table and inside the file, and holds at least its two edges.
    if (start < static_cast<std::uint32_t>(table_size()) || end < start + RECORD_HEAD ||
        end > static_cast<std::uint32_t>(m_file_size)) {
        return false;
    }
    const int length = static_cast<int>(end - start);
    const std::uint8_t* record = nullptr;
    if (m_file) {
        m_record.resize(length);
        m_file->set_position(static_cast<int>(start));
        if (m_file->read_bytes(m_record.data(), length) != length) return false;
        record = m_record.data();
    } else {
        // Offsets count from the start of the file, but m_body lacks the header and table, so
        // their size is taken off.
        record = m_body.data() + (start - static_cast<std::uint32_t>(table_size()));
    }

    if (out) {
        const int pixels = m_width * m_height;
        // The buffer only grows and is shared by all glyphs of this font, so the pixels handed out
        // last until the next decode.
        if (m_cell.size() < pixels) m_cell.resize(pixels);
        decode_runs(record + RECORD_HEAD, length - RECORD_HEAD, m_cell.data(), pixels);
        out->pitch = m_width * 4;
        out->width = m_width;
        out->height = m_height;
        out->pixels = m_cell.data();
    }
    if (metrics) {
        const int x0 = big_endian_u16(record);
        const int x1 = big_endian_u16(record + 2);
        metrics->x0 = x0;
        metrics->baseline = static_cast<int>(header_u32(BASELINE_OFFSET));
        metrics->width = m_width;
        metrics->height = m_height;
        // Held as a double so that the sum below cannot wrap as unsigned arithmetic would. With
        // edges 3 and 22, no extra and size 32, the advance is 20 * 1024 / 640 = 32.
        const double extra = header_u32(EXTRA_ADVANCE_OFFSET);
        metrics->advance =
            size > 0 ? platform::toInt((extra + 1 + x1 - x0) * 1024.0 / (static_cast<double>(size) * 20.0)) : 0;
    }
    return true;
}

bitmap_glyph_texture_cache::bitmap_glyph_texture_cache(render_handler* handler, int width, int height)
    : texture_cache(handler, width, height, 4) {}

texture_cache::key bitmap_glyph_texture_cache::make_key(int code, const bitmap_font_entity* entity, int size) {
    // Only the low eight bits of the size count, so sizes 12 and 268 share a key. The cell that
    // default_bitmap_font_entity decodes is the same at every size.
    return {entity, code | (size & 0xFF) << 16, 0, 0};
}

bool bitmap_glyph_texture_cache::add_glyph_region(int code, bitmap_font_entity* entity, int size) {
    std::uint8_t* pixels = lock();
    if (!pixels || !entity) return false;
    bitmap_glyph_data cell;
    if (!entity->get_char_image(&cell, static_cast<std::uint16_t>(code), size, nullptr)) return false;
    // The extra column and row keep a clear edge between this glyph and its neighbours.
    int w = cell.width + 1;
    int h = cell.height + 1;
    get_region_size_requirement(&w, &h);
    region* r = find_available_region(w, h);
    if (!r) return false;
    add_used_region(make_key(code, entity, size), r);

    rect bounds;
    get_region_bounds(r, &bounds);
    const int x0 = platform::toInt(bounds.x_min);
    const int y0 = platform::toInt(bounds.y_min);
    const int stride = get_width() * 4;
    // Clears the whole region first, because the cell copied next doesn't reach the margin and old
    // pixels could show there.
    for (int y = 0; y < h; ++y) {
        std::memset(pixels + static_cast<std::ptrdiff_t>(y0 + y) * stride + x0 * 4, 0, static_cast<std::size_t>(w) * 4);
    }
    for (int y = 0; y < cell.height; ++y) {
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y0 + y) * stride + x0 * 4,
                    reinterpret_cast<const std::uint8_t*>(cell.pixels) + static_cast<std::ptrdiff_t>(y) * cell.pitch,
                    static_cast<std::size_t>(cell.width) * 4);
    }
    return true;
}

void bitmap_glyph_texture_cache::get_glyph_region(int code, bitmap_font_entity* entity, int size, rect& bounds) {
    const key k = make_key(code, entity, size);
    if (!get_used_region(k) && !add_glyph_region(code, entity, size)) {
        // Draws still waiting in the handler may use regions that the reset gives up, so they go
        // out before new glyphs overwrite them.
        if (render_handler* handler = get_handler()) handler->flush();
        reset();
        add_glyph_region(code, entity, size);
    }
    if (region* r = get_used_region(k)) get_region_bounds(r, &bounds);
}

bitmap_glyph_provider::bitmap_glyph_provider(render_handler* handler, int width, int height, bool in_memory)
    : m_in_memory(in_memory) {
    if (width > 0 && height > 0) m_glyph_cache = std::make_unique<bitmap_glyph_texture_cache>(handler, width, height);
}

bitmap_glyph_provider::~bitmap_glyph_provider() {
    // The fonts point back to this provider and the atlas keys point to the fonts, so the fonts
    // are let go while both still exist.
    m_entities.clear();
    if (m_glyph_cache) m_glyph_cache->reset();
    m_glyph_cache.reset();
}

bitmap_font_entity* bitmap_glyph_provider::get_font_entity(const qb_string& name, bool bold, bool italic) {
    std::string key(name.view());
    if (bold) key += "B";
    if (italic) key += "I";
    const qb_stringi table_key{qb_string(key)};
    smart_ptr<bitmap_font_entity> known;
    // True for a remembered null as well, so the host is asked once for each key until
    // clear_fonts.
    if (m_entities.get(table_key, &known)) return known.get_ptr();

    smart_ptr<bitmap_font_entity> found;
    char buffer[FONT_PATH_LENGTH] = {};
    if (s_host_hooks.font_file && s_host_hooks.font_file(name.c_str(), bold, italic, buffer, FONT_PATH_LENGTH)) {
        // Ends the string even if the hook filled all 256 bytes.
        buffer[FONT_PATH_LENGTH - 1] = 0;
        const std::string_view file(buffer);
        if (file.find(".fnt") != std::string_view::npos || file.find(".FNT") != std::string_view::npos) {
            // Another name or style may already have opened this file; its entity is shared so
            // that the file isn't loaded twice.
            for (const auto& entry : m_entities) {
                if (entry.second != nullptr && entry.second->get_name().view() == file) {
                    found = entry.second;
                    break;
                }
            }
            if (found == nullptr) found = get_font_entity_impl(qb_string(buffer));
        }
    }
    m_entities.set(table_key, found);
    return found.get_ptr();
}

}  // namespace qbswf
