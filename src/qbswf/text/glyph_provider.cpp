/*
 * Turns character codes into glyph images and measures with FreeType. A font's name and flags lead
 * to a file path, the path to an opened face, and the face keeps its measured glyphs by code and
 * size. With an atlas, get_char_image only measures and returns the atlas's shared bitmap; the
 * pixels are drawn, with any glow or blur, when get_glyph_region asks for them. Without an atlas a
 * glyph gets its own bitmap at once. Both paths load into the same FreeType faces, whose pixel
 * size is shared state and has to be set before a glyph is loaded.
 */
#include "qbswf/text/glyph_provider.h"

#include "platform/Folders.h"
#include "platform/Numbers.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/image.h"
#include "qbswf/base/log.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/render/filter_engine.h"
#include "qbswf/render/render.h"
#include "qbswf/shape/canvas.h"
#include "qbswf/text/bitmap_font.h"
#include "qbswf/text/font.h"
#include "qbswf/timeline/player_context.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qbswf {
namespace {

// The size of the buffer that the host's font hook writes a path into, terminator included.
constexpr int FONT_PATH_LENGTH = 256;
// A path without its ending: get_fontfile adds the style letters and the extension.
constexpr const char* TIMES_FALLBACK = "/usr/share/fonts/truetype/times";

/// The integer part of sqrt(255 i): a curve that keeps a glow bright near the glyph.
const std::array<std::uint8_t, 256>& sqrt_table() {
    // Built on the first call and kept. Entry 64, for example, is 127, from the square root of
    // 16320.
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> values{};
        for (int i = 0; i < 256; ++i) values[i] = platform::toInt<std::uint8_t>(std::sqrt(255.0 * i));
        return values;
    }();
    return table;
}

// The code fills the low 16 bits and the size lies above them: code 65 at size 12 gives 786497. A
// code of more than 16 bits would run into the size.
int glyph_key(int code, int size) {
    return code | size << 16;
}

// Filter sizes end up between 0 and 255 whatever a movie asks for: 300 becomes 255 and -3 becomes
// 0.
std::uint8_t to_byte(float value) {
    return static_cast<std::uint8_t>(std::clamp(platform::toInt(finite_or_zero(value)), 0, 255));
}

// A small size at a small scale could round down to nothing, so one pixel is the least: size 1 at
// scale 0.5 gives 1, size 10 at scale 1.5 gives 15.
int pixel_size(int size, float scale) {
    return std::max(1, platform::toInt(static_cast<float>(size) * scale));
}

}  // namespace

// Owns the FreeType handle. It is counted by reference and handed to every face opened here,
// because closing the library also destroys its faces: the handle has to last until the last
// FT_Done_Face.
class freetype_library : public ref_counted {
public:
    freetype_library() {
        const FT_Error error = FT_Init_FreeType(&m_handle);
        if (error) {
            // There is no provider without a working library: a failure here ends the process, so
            // the other methods need not test the handle.
            std::fprintf(stderr, "can't init FreeType!  error = %d\n", error);
            std::exit(1);
        }
    }
    ~freetype_library() override {
        const FT_Error error = FT_Done_FreeType(m_handle);
        if (error) std::fprintf(stderr, "can't close FreeType!  error = %d\n", error);
    }
    FT_Library get() const { return m_handle; }

private:
    FT_Library m_handle = nullptr;
};

// For a face opened from memory, FreeType goes on reading the buffer as long as the face lives.
// The entity therefore takes the buffer over, and the move must keep it at the same address. A
// face opened by path comes with an empty one.
face_entity::face_entity(FT_FaceRec_* face, membuf data, const qb_string& path, freetype_library* library)
    : m_path(path), m_data(std::move(data)), m_face(face), m_library(library) {}

face_entity::~face_entity() {
    // The map holds plain pointers that get_char_image released into it, so they are deleted here.
    for (auto& entry : glyphs) delete entry.second;
    glyphs.clear();
    // Runs in the destructor's body, while the members, and with them the file's bytes, still
    // exist.
    FT_Done_Face(m_face);
}

float face_entity::get_units_per_em() const {
    return m_face->units_per_EM;
}

float face_entity::get_height() const {
    // In font units. The descender is normally negative, so subtracting adds the part below the
    // baseline: 1900 and -500 give 2400.
    return static_cast<float>(m_face->ascender - m_face->descender);
}

int face_entity::get_ascender() const {
    return m_face->ascender;
}

void face_entity::set_ascender(int ascender) {
    // Writes into FreeType's own record, so get_height changes with it for every font that shares
    // this face.
    m_face->ascender = static_cast<FT_Short>(ascender);
}

// The host's hook has the first word; the fallback covers only names that contain "Times New
// Roman". `path` is written only when the result is true, and whether a file exists there shows
// when it is opened.
bool get_fontfile(const qb_string& name, qb_string* path, bool bold, bool italic) {
    if (name.size() == 0) return false;
    char buffer[FONT_PATH_LENGTH] = {};
    if (s_host_hooks.font_file && s_host_hooks.font_file(name.c_str(), bold, italic, buffer, FONT_PATH_LENGTH)) {
        *path = qb_string(buffer);
        return true;
    }
    if (name.view().find("Times New Roman") == std::string_view::npos) return false;
    // Bold and italic together give "timesbi.ttf", neither gives "times.ttf".
    std::string fallback = TIMES_FALLBACK;
    if (bold && italic) {
        fallback += "bi";
    } else if (bold) {
        fallback += "b";
    } else if (italic) {
        fallback += "i";
    }
    fallback += ".ttf";
    *path = qb_string(fallback);
    return true;
}

glyph_provider::glyph_provider(render_handler* handler, int width, int height, bool in_memory, float scale)
    : m_library(new freetype_library), m_handler(handler), m_scale(scale), m_in_memory(in_memory) {
    // Without a positive width and height there is no atlas, and get_char_image makes a bitmap for
    // each glyph. The atlas keeps a pointer to this provider for its scale and library, so it must
    // not outlive it.
    if (width > 0 && height > 0) m_glyph_cache = std::make_unique<glyph_texture_cache>(handler, this, width, height);
}

glyph_provider::~glyph_provider() {
    clear_faces();
    // The atlas is emptied and freed while the provider it points back to still stands.
    if (m_glyph_cache) m_glyph_cache->reset();
    m_glyph_cache.reset();
    m_canvas = nullptr;
}

FT_LibraryRec_* glyph_provider::get_library() const {
    return m_library->get();
}

shape_character_def* glyph_provider::get_char_def(int, const qb_string&, bool, bool, int, rect*, float*) {
    // This provider gives glyphs as images, never as shapes.
    return nullptr;
}

void glyph_provider::set_canvas(canvas* target) {
    m_canvas = target;
}

namespace {

// What the outline callbacks below get through FreeType's user pointer. Y changes its sign, since
// FreeType's outlines count upwards and the canvas downwards.
struct outline_target {
    canvas* drawing;
    float scale;
    float x(const FT_Vector* v) const { return static_cast<float>(v->x) * scale; }
    float y(const FT_Vector* v) const { return -static_cast<float>(v->y) * scale; }
};

int outline_move_to(const FT_Vector* to, void* user) {
    const auto* target = static_cast<outline_target*>(user);
    target->drawing->move_to(target->x(to), target->y(to));
    // Zero tells FreeType to go on; any other value would end the decomposition with an error.
    return 0;
}

int outline_line_to(const FT_Vector* to, void* user) {
    const auto* target = static_cast<outline_target*>(user);
    target->drawing->line_to(target->x(to), target->y(to));
    return 0;
}

int outline_conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
    const auto* target = static_cast<outline_target*>(user);
    // FreeType's conic curves are quadratic, as the canvas's are, so the control point carries
    // over unchanged.
    target->drawing->curve_to(target->x(control), target->y(control), target->x(to), target->y(to));
    return 0;
}

/// One quadratic curve through the midpoint of the two control points.
int outline_cubic_to(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    const auto* target = static_cast<outline_target*>(user);
    // Controls at x 10 and 30 become one at 20. The end points stay exact, so contours still join,
    // while the curve between them is an approximation.
    const float cx = (target->x(control1) + target->x(control2)) * 0.5f;
    const float cy = (target->y(control1) + target->y(control2)) * 0.5f;
    target->drawing->curve_to(cx, cy, target->x(to), target->y(to));
    return 0;
}

}  // namespace

// Draws an outline on the canvas given to set_canvas; false without a canvas or an outline, or
// when FreeType stops with an error.
bool glyph_provider::decompose_outline(const FT_Outline_* outline) {
    if (!m_canvas || !outline) return false;
    static const FT_Outline_Funcs functions = {
        outline_move_to, outline_line_to, outline_conic_to, outline_cubic_to, 0, 0};
    // Lives on the stack, which is enough because the callbacks run before FT_Outline_Decompose
    // returns.
    outline_target target{m_canvas.get_ptr(), m_scale};
    return FT_Outline_Decompose(const_cast<FT_Outline*>(outline), &functions, &target) == 0;
}

namespace {

/// Font files lie in the data folder, like every other file of the game.
qb_string in_data_folder(const qb_string& path) {
    // An absolute path, such as the Times fallback, stays as it is. The size is tested first so
    // that an empty path is not indexed.
    if (path.size() > 0 && path[0] == '/') return path;
    return qb_string(platform::dataFolder() + std::string(path.view()));
}

/// The path for the file hooks, which in packed mode look in the data folder themselves.
qb_string for_file_hooks(const qb_string& path) {
    const bool packed = s_host_hooks.packed_data && s_host_hooks.packed_data();
    return packed ? path : in_data_folder(path);
}

}  // namespace

namespace {

/// The whole font file, or nothing when it cannot be read.
bool read_font(const qb_string& path, membuf& data) {
    qb_file file(for_file_hooks(path).c_str(), "rb");
    if (file.get_error() != 0) return false;
    file.go_to_end();
    // The position at the end is the file's size, so the file has to be wound back before the
    // bytes are read.
    const int size = file.get_position();
    file.set_position(0);
    if (size <= 0) return false;
    data.resize(size);
    // A short read counts as a failure, though `data` has its full size by then: go by the result,
    // not by the buffer.
    return file.read_bytes(data.data(), size) == size;
}

}  // namespace

// Checks a font file's table directory before FreeType sees it: first that the directory fits,
// then that every table lies inside the file, then that the lengths together do not exceed it, and
// last the checksums. The order matters, since each step reads bytes that the earlier ones have
// shown to exist.
bool font_tables_sound(const std::uint8_t* data, std::size_t size) {
    // Font files are big-endian. The lambda checks no bounds, so callers must know that four bytes
    // exist at `at`.
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 | std::uint32_t{data[at + 2]} << 8 |
               data[at + 3];
    };
    constexpr std::size_t kDirectory = 12;
    // A record holds four words: the tag at 0, the checksum at 4, the offset at 8 and the length
    // at 12.
    constexpr std::size_t kRecord = 16;
    constexpr std::size_t kHeadAdjustment = 8;  ///< The whole file's checksum, which the head table's leaves out.
    if (size < kDirectory) return false;
    const std::uint32_t version = u32(0);
    // Other formats, a font collection for example, do not begin with this directory. They are not
    // judged here, and true leaves them to FreeType.
    if (version != 0x00010000 && version != 0x74727565 /* true */ && version != 0x4F54544F /* OTTO */) return true;
    const std::size_t tables = std::size_t{data[4]} << 8 | data[5];
    // With 18 tables the directory needs 12 + 18 * 16 = 300 bytes.
    if (kDirectory + tables * kRecord > size) return false;
    // Each table lies in bytes of its own, so that together they are no longer than the file: a directory that
    // lists the file's bytes again and again would have them summed as often, and is damaged.
    std::size_t total = 0;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = kDirectory + i * kRecord;
        const std::size_t offset = u32(record + 8);
        const std::size_t length = u32(record + 12);
        // Comparing the length with what is left after the offset avoids adding the two, which
        // could overflow. The first half guarantees that the subtraction does not wrap.
        if (offset > size || length > size - offset) return false;
        total += length;
    }
    if (total > size) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = kDirectory + i * kRecord;
        const std::uint32_t expected = u32(record + 4);
        const std::size_t offset = u32(record + 8);
        const std::size_t length = u32(record + 12);
        if (offset > size || length > size - offset) return false;
        const bool head = std::memcmp(data + record, "head", 4) == 0;
        std::uint32_t sum = 0;
        for (std::size_t at = 0; at < length; at += 4) {
            // A table whose length is no multiple of four counts as if padded with zeros: of 5
            // bytes, the last becomes the high byte of a second word.
            std::uint32_t word = 0;
            for (std::size_t byte = 0; byte < 4; ++byte)
                word = word << 8 | (at + byte < length ? data[offset + at + byte] : 0);
            // The sum is meant to wrap at 32 bits, as the stored checksum does.
            if (!(head && at == kHeadAdjustment)) sum += word;
        }
        if (sum != expected) return false;
    }
    return true;
}

namespace {

/// Refuses, in one line that names it, a font whose tables do not match their checksums.
bool refuse_damaged_font(const qb_string& path, const membuf& data) {
    if (font_tables_sound(data.data(), static_cast<std::size_t>(data.size()))) return false;
    log_error("%s: the font is damaged: its tables do not match their checksums\n", path.c_str());
    return true;
}

}  // namespace

// Returns a new face that nobody holds yet, or null; find_face_entity puts it into the table of
// faces. The file is read in both modes, since the table check needs its bytes.
face_entity* glyph_provider::open_face(const qb_string& path) {
    FT_Face face = nullptr;
    membuf data;
    const bool read = read_font(path, data);
    if (read && refuse_damaged_font(path, data)) return nullptr;
    // From memory, a file that could not be read is an error at once. Otherwise FreeType opens the
    // path itself, and its own result decides.
    if (m_in_memory) {
        if (!read || FT_New_Memory_Face(get_library(), data.data(), data.size(), 0, &face) != 0) face = nullptr;
        if (!face) {
            log_error("some error opening font '%s'\n", path.c_str());
            return nullptr;
        }
        return new face_entity(face, std::move(data), path, m_library.get_ptr());
    }
    const qb_string full = in_data_folder(path);
    if (FT_New_Face(get_library(), full.c_str(), 0, &face) != 0 || !face) {
        log_error("some error opening font '%s'\n", full.c_str());
        return nullptr;
    }
    return new face_entity(face, membuf(), full, m_library.get_ptr());
}

face_entity* glyph_provider::get_face_entity(const qb_string& name, bool bold, bool italic) {
    // Text asks for the same font glyph after glyph, so the last answer is kept and spares
    // building a key and searching the table. A null answer is not taken from here but from the
    // table.
    if (m_last_asked.face && m_last_asked.bold == bold && m_last_asked.italic == italic &&
        m_last_asked.name.view() == name.view()) {
        return m_last_asked.face;
    }
    face_entity* found = find_face_entity(name, bold, italic);
    m_last_asked = {name, bold, italic, found};
    return found;
}

// Looks up the name with its style letters, so bold italic "Arial" is "ArialBI". On a miss it
// finds the file, reuses a face already open for that path or opens one, and records the outcome
// under the key.
face_entity* glyph_provider::find_face_entity(const qb_string& name, bool bold, bool italic) {
    std::string key(name.view());
    if (bold) key += "B";
    if (italic) key += "I";
    const qb_string table_key(key);
    smart_ptr<face_entity> known;
    // A hit may be null: that is a font which failed before, and it is not tried again.
    if (m_faces.get(table_key, &known)) return known.get_ptr();

    qb_string path;
    if (!get_fontfile(name, &path, bold, italic)) {
        log_error("can't find font file '%s'\n", name.c_str());
        m_faces.set(table_key, nullptr);
        return nullptr;
    }
    for (const auto& entry : m_faces) {
        if (entry.second != nullptr && entry.second->get_path().view() == path.view()) {
            // Held by a copy, because adding to the table may move its entries and leave `entry`
            // dangling. Returning at once also ends the loop before it could step on through the
            // changed table.
            const smart_ptr<face_entity> shared = entry.second;
            m_faces.set(table_key, shared);
            return shared.get_ptr();
        }
    }
    // A font that does not open is remembered too: every glyph of every text would read the whole file again, and
    // name it in the log again, frame after frame.
    face_entity* opened = open_face(path);
    m_faces.set(table_key, opened);
    return opened;
}

// Measures a glyph once for each code and size and keeps the result with the face. Null means no
// face, no positive size or a glyph FreeType could not load. A code that the face lacks normally
// still gives an image, that of its missing-glyph sign.
bitmap_info* glyph_provider::get_char_image(int code, const qb_string& name, bool bold, bool italic, int size,
                                            rect* bounds, float* advance) {
    face_entity* face = get_face_entity(name, bold, italic);
    if (!face || size <= 0) return nullptr;
    glyph_entity* entity = nullptr;
    if (!face->glyphs.get(glyph_key(code, size), &entity)) {
        FT_Face ft = face->get_face();
        FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixel_size(size, m_scale)));
        // A reference into the face's glyph slot: its values belong to this glyph only after
        // FT_Load_Char below has succeeded.
        const FT_Glyph_Metrics& metrics = ft->glyph->metrics;
        // Held by a unique_ptr so that the early returns below free it.
        auto made = std::make_unique<glyph_entity>();
        if (m_glyph_cache) {
            // Measuring is enough here: the atlas renders the glyph when its region is asked for.
            if (FT_Load_Char(ft, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT)) return nullptr;
            // Metrics come in 64ths of a pixel, so a width of 640 is 10 pixels, and one more makes
            // room for a fraction.
            int w = static_cast<int>(metrics.width / 64) + 1;
            int h = static_cast<int>(metrics.height / 64) + 1;
            texture_cache::get_region_size_requirement(&w, &h);
            // The bounds are fractions of the cell: 10 pixels in a cell 16 wide give 0.625.
            made->bounds.x_max = static_cast<float>(metrics.width / 64) / static_cast<float>(w);
            made->bounds.y_max = static_cast<float>(metrics.height / 64) / static_cast<float>(h);
        } else {
            if (FT_Load_Char(ft, static_cast<FT_ULong>(code), FT_LOAD_RENDER)) return nullptr;
            const FT_Bitmap& bitmap = ft->glyph->bitmap;
            // Both sides grow to a power of two that holds the bitmap: a pitch of 11 gives a width
            // of 16, and 9 rows give a height of 16.
            int image_width = 4, image_height = 1;
            while (image_width < std::abs(bitmap.pitch)) image_width *= 2;
            while (image_height < static_cast<int>(bitmap.rows)) image_height *= 2;
            image_alpha image(image_width, image_height);
            for (int y = 0; y < image_height; ++y)
                std::memset(scanline(&image, y), 0, static_cast<std::size_t>(image_width));
            // Copied row by row, because the bitmap's pitch and the image's differ; what lies
            // beyond the glyph stays zero.
            for (unsigned y = 0; y < bitmap.rows; ++y) {
                std::memcpy(scanline(&image, static_cast<int>(y)),
                            bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, bitmap.width);
            }
            made->image = render::create_bitmap_info_alpha(m_handler, image_width, image_height, image.data());
            made->bounds.x_max = static_cast<float>(bitmap.width) / static_cast<float>(image_width);
            made->bounds.y_max = static_cast<float>(bitmap.rows) / static_cast<float>(image_height);
        }
        const float width = static_cast<float>(metrics.width);
        const float height = static_cast<float>(metrics.height);
        // The bearing, in the same fractions as the far edge: a bearing of 64 on a width of 640,
        // with x_max at 0.625, gives -0.0625. A glyph without extent, such as a space, gets 0
        // instead of a division by zero.
        made->bounds.x_min = width < 1 ? 0 : -(static_cast<float>(metrics.horiBearingX) / width) * made->bounds.x_max;
        made->bounds.y_min = height < 1 ? 0 : (static_cast<float>(metrics.horiBearingY) / height) * made->bounds.y_max;
        // From 64ths of a pixel to 1024ths of an em: times 1024, divided by 64 and by the size,
        // which leaves 16 / size. At scale 1, 7 pixels at size 12 are 448 * 16 / 12, or about 597.
        made->advance = static_cast<float>(metrics.horiAdvance) * 16.0f / static_cast<float>(size);
        entity = made.release();
        // From here on the face owns the entity and deletes it in its destructor.
        face->glyphs.set(glyph_key(code, size), entity);
    }
    *bounds = entity->bounds;
    *advance = entity->advance;
    // With an atlas, every glyph gets the same bitmap, so an image here does not mean that the
    // glyph's pixels have been drawn.
    return m_glyph_cache ? m_glyph_cache->get_bitmap_info() : entity->image.get_ptr();
}

glyph_texture_cache::glyph_texture_cache(render_handler* handler, glyph_provider* provider, int width, int height)
    : texture_cache(handler, width, height, 1, false), m_provider(provider) {}

texture_cache::key glyph_texture_cache::make_key(int code, const face_entity* face, int size, filter_info filter) {
    // The filter is part of the key, so one glyph with and without a glow takes two regions.
    return {face, code | (size & 0xFF) << 16, filter.blur_x << 16 | filter.blur_y << 8 | filter.glow, 0};
}

namespace {

/// The margins that a filter adds around a glyph in the atlas, across and down, in pixels.
void filter_margins(glyph_texture_cache::filter_info filter, float scale, int* across, int* down) {
    // A glow takes precedence over a blur, as it does in add_glyph_region: with a glow of 3 both
    // margins are 3, whatever the blur is.
    const int g = to_byte(filter.glow * scale);
    const int bx = to_byte(filter.blur_x * scale);
    const int by = to_byte(filter.blur_y * scale);
    *across = g > 0 ? g : bx;
    *down = g > 0 ? g : by;
}

/// The glow's size in pixels that its passes over a glyph of `pixels` can afford. A glow of size g passes over the
/// glyph (2g + 2)^2 times, and a movie chooses both the size and the glyph: at full size a glow could take seconds for
/// one glyph, again whenever the atlas had to let it go. A glyph's glow does at most the work of 64 passes over the
/// whole atlas (a glow of 3 over a glyph that fills it), beyond which it is drawn at the size that does.
int glow_reach(int g, int pixels, int atlas_pixels) {
    constexpr std::int64_t PassesOverTheAtlas = 64;
    // Counted in 64 bits: a glow of 255 makes 512 * 512 passes, which at 8192 pixels already
    // exceeds an int.
    const auto work = [pixels](std::int64_t size) { return (2 * size + 2) * (2 * size + 2) * pixels; };
    int reach = g;
    while (reach > 1 && work(reach) > PassesOverTheAtlas * atlas_pixels) --reach;
    // For an atlas of 256 by 256 and a glyph of 1024 pixels, a glow of 40 is cut to 31, where 64 *
    // 64 * 1024 just meets the limit. A glow above 0 never drops below 1, so the caller can divide
    // by it.
    return reach;
}

}  // namespace

// Needs a slot that FT_Load_Char has just filled at the right pixel size.
bool glyph_texture_cache::fits_when_empty(FT_GlyphSlotRec_* slot, filter_info filter) const {
    // The rendered bitmap is at least as wide and tall as the glyph's measures in whole pixels.
    int across = 0, down = 0;
    filter_margins(filter, m_provider->get_scale(), &across, &down);
    // A glyph 640 units wide with a margin of 3 needs 10 + 1 + 6 = 17 pixels.
    const long width = slot->metrics.width / 64 + 1 + 2 * across;
    const long height = slot->metrics.height / 64 + 1 + 2 * down;
    return width <= get_width() && height <= get_height();
}

// Renders a glyph, finds a region for it and writes the filtered pixels there. With `evict` it
// takes a region already in use, so the caller has to flush queued drawing first. False means that
// nothing was added.
bool glyph_texture_cache::add_glyph_region(int code, face_entity* face, int size, filter_info filter, bool evict) {
    std::uint8_t* pixels = lock();
    if (!pixels || !face) return false;
    FT_Face ft = face->get_face();
    const float scale = m_provider->get_scale();
    FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixel_size(size, scale)));
    // Measured before it is drawn: a glyph larger than the whole atlas is neither rendered nor filtered for nothing.
    if (FT_Load_Char(ft, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT) || !fits_when_empty(ft->glyph, filter) ||
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL)) {
        return false;
    }

    FT_Bitmap converted;
    // Initialised even when no conversion follows, so that FT_Bitmap_Done can be called on every
    // way out.
    FT_Bitmap_New(&converted);
    const FT_Bitmap* source = &ft->glyph->bitmap;
    if (source->pixel_mode == FT_PIXEL_MODE_MONO) {
        FT_Bitmap_Convert(m_provider->get_library(), source, &converted, 1);
        // The conversion gives 1 for a set pixel; coverage wants 255.
        const int bytes = std::abs(converted.pitch) * static_cast<int>(converted.rows);
        // 256 - 1 gives 255, while 256 - 0 wraps round to 0 by the remainder.
        for (int i = 0; i < bytes; ++i)
            converted.buffer[i] = static_cast<unsigned char>((256 - converted.buffer[i]) % 256);
        source = &converted;
    }
    const int pitch = std::abs(source->pitch);
    const int rows = static_cast<int>(source->rows);
    const int g = to_byte(filter.glow * scale);
    const int bx = to_byte(filter.blur_x * scale);
    const int by = to_byte(filter.blur_y * scale);
    int across = 0, down = 0;
    filter_margins(filter, scale, &across, &down);
    // A margin on either side and one spare pixel: a pitch of 10 with a margin of 3 asks for 17
    // columns. The cache may then change both values, and the code below uses the changed ones.
    int w = pitch + 1 + 2 * across, h = rows + 1 + 2 * down;
    get_region_size_requirement(&w, &h);
    region* r = evict ? find_used_region(w, h) : find_available_region(w, h);
    if (!r) {
        FT_Bitmap_Done(m_provider->get_library(), &converted);
        return false;
    }
    // Registered under the same key that get_glyph_region looks up afterwards.
    add_used_region(make_key(code, face, size, filter), r);

    rect bounds;
    get_region_bounds(r, &bounds);
    const int x0 = platform::toInt(bounds.x_min), y0 = platform::toInt(bounds.y_min);
    const int stride = get_width();
    // The region may hold the pixels of an earlier glyph, which would show around this one.
    for (int y = 0; y < h; ++y)
        std::memset(pixels + static_cast<std::ptrdiff_t>(y0 + y) * stride + x0, 0, static_cast<std::size_t>(w));

    // A bitmap of no columns has no pixels to copy, and may have no memory at all: its region stays clear.
    const bool covers = source->buffer && source->width > 0;
    if (covers && g > 0) {
        // A diamond of falling weights around every covered pixel, as wide as the work allows; the cell keeps the
        // margin of the glow asked for, so that the glyph lies where its drawing expects it.
        const int reach = glow_reach(g, rows * static_cast<int>(source->width), get_width() * get_height());
        // Centres a reduced glow in the full margin: at its middle, `ox` equals `reach`, and the
        // pixel lands at x + g whatever the reach is.
        const int shift = g - reach;
        m_scratch.resize(w * h);
        std::fill(m_scratch.begin(), m_scratch.end(), 0);
        for (int oy = 0; oy <= 2 * reach + 1; ++oy) {
            for (int ox = 0; ox <= 2 * reach + 1; ++ox) {
                // With a reach of 2 the weight is 255 in the middle, 191 one step away and 0 at
                // the corners. The outermost offsets come out negative, hence the clamp.
                const int v =
                    std::clamp(255 * (2 * reach - std::abs(ox - reach) - std::abs(oy - reach)) / (2 * reach), 0, 255);
                // Looked up twice to lift the weak weights: 64 becomes 127 and then 179.
                const float s = sqrt_table()[sqrt_table()[v]];
                for (int y = 0; y < rows; ++y) {
                    for (int x = 0; x < static_cast<int>(source->width); ++x) {
                        const int tx = x + ox + shift, ty = y + oy + shift;
                        if (tx >= w || ty >= h) continue;
                        const int p = source->buffer[y * source->pitch + x];
                        unsigned char& out = m_scratch[ty * w + tx];
                        // The brightest contribution wins instead of a sum, so overlapping
                        // diamonds do not add up to a solid blot.
                        out =
                            static_cast<unsigned char>(std::max<int>(out, std::min(255, platform::toInt(s / 255 * p))));
                    }
                }
            }
        }
        // The last row and column are left out and stay clear, as a gap before the next region.
        for (int y = 0; y < h - 1; ++y)
            std::memcpy(pixels + static_cast<std::ptrdiff_t>(y0 + y) * stride + x0, &m_scratch[y * w],
                        static_cast<std::size_t>(w - 1));
    } else if (covers && (bx || by)) {
        // The mask is blurred inside a margin of the blur's size, from one half of the scratch into the other.
        m_scratch.resize(2 * w * h);
        std::fill(m_scratch.begin(), m_scratch.end(), 0);
        // Qualified because the parameter `filter` hides the type's name here.
        qbswf::filter blur;
        blur.type = qbswf::filter::BLUR;
        blur.blur_x = static_cast<float>(bx);
        blur.blur_y = static_cast<float>(by);
        filter_engine::params p;
        p.applied = &blur;
        p.source = {m_scratch.data(), 0, 0, w, h, w, 1};
        // The second half of the scratch begins after the w * h bytes of the first, so the blur
        // never reads what it has written.
        p.destination = {m_scratch.data() + w * h, 0, 0, w, h, w, 1};
        const filter_engine::raster glyph_mask{source->buffer, 0, 0, static_cast<int>(source->width), rows,
                                               source->pitch,  1};
        // Placed at (bx, by), so that the blur can spread to all sides inside the region.
        filter_engine::copy(glyph_mask, {m_scratch.data(), bx, by, static_cast<int>(source->width), rows, w, 1});
        filter_engine::apply(p);
        for (int y = 0; y < h - 1; ++y) {
            std::memcpy(pixels + static_cast<std::ptrdiff_t>(y0 + y) * stride + x0, p.destination.data + y * w,
                        static_cast<std::size_t>(w - 1));
        }
    } else if (covers) {
        for (int y = 0; y < rows; ++y) {
            std::memcpy(pixels + static_cast<std::ptrdiff_t>(y0 + y) * stride + x0,
                        source->buffer + static_cast<std::ptrdiff_t>(y) * source->pitch, source->width);
        }
    }
    FT_Bitmap_Done(m_provider->get_library(), &converted);
    return true;
}

// Tries ever harder: a region already in use, then a free one, then another glyph's, and last a
// cleared atlas. `bounds` is left untouched when the glyph cannot be placed, so the caller's
// initial value stands.
void glyph_texture_cache::get_glyph_region(int code, face_entity* face, int size, filter_info filter, rect* bounds) {
    const key k = make_key(code, face, size, filter);
    if (region* r = get_used_region(k)) {
        get_region_bounds(r, bounds);
        return;
    }
    if (!add_glyph_region(code, face, size, filter, false)) {
        // A glyph that even an empty atlas could not hold takes no other glyph's place.
        FT_Face ft = face ? face->get_face() : nullptr;
        // Loads the glyph again to measure it, at the pixel size that the failed attempt set on
        // the face.
        if (!ft || FT_Load_Char(ft, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT) ||
            !fits_when_empty(ft->glyph, filter))
            return;
        // What is queued may still use the region that is about to be taken.
        if (render_handler* handler = get_handler()) handler->flush();
        if (!add_glyph_region(code, face, size, filter, true)) {
            // Taking over a region can fail although the glyph fits an empty atlas. The reset
            // drops every region, so bounds handed out earlier no longer hold.
            reset();
            add_glyph_region(code, face, size, filter, false);
        }
    }
    if (region* r = get_used_region(k)) get_region_bounds(r, bounds);
}

// Draws glyphs into the atlases ahead of their use. Codes without a glyph are skipped, and the
// result is `count` in every case, not the number of glyphs drawn.
int preload_glyph_codes(player_context* context, const std::uint16_t* codes, int count, const font* f, int size,
                        glyph_texture_cache::filter_info filter) {
    glyph_provider* provider = context ? context->freetype : nullptr;
    glyph_texture_cache* cache = provider ? provider->get_glyph_cache() : nullptr;
    bitmap_glyph_texture_cache* bitmap_cache =
        context && context->bitmap ? context->bitmap->get_glyph_cache() : nullptr;
    if ((!cache && !bitmap_cache) || !f) return count;
    for (int i = 0; i < count; ++i) {
        glyph g;
        if (!f->get_glyph(&g, codes[i], size)) continue;
        // The image tells which atlas a glyph belongs to, and with it the real type behind the
        // untyped `entity`, so the comparison must come before the cast. Glyphs that match neither
        // atlas have nothing to preload.
        if (cache && g.image.get_ptr() == cache->get_bitmap_info()) {
            // Required by the call but not used: what counts is that the region now exists.
            rect bounds;
            cache->get_glyph_region(codes[i], const_cast<face_entity*>(static_cast<const face_entity*>(g.entity)), size,
                                    filter, &bounds);
        } else if (bitmap_cache && g.image.get_ptr() == bitmap_cache->get_bitmap_info()) {
            rect bounds;
            bitmap_cache->get_glyph_region(
                codes[i], const_cast<bitmap_font_entity*>(static_cast<const bitmap_font_entity*>(g.entity)), size,
                bounds);
        }
    }
    return count;
}

}  // namespace qbswf
