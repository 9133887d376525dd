// TrueType fonts, as the menus' glyph provider reads them from the data folder through the game's font hook, which
// names one file for every face by the language of the options. The input is the file of one language as it stands,
// and that of another with each table given the checksum that its bytes add up to, so that a damaged font reaches
// past the provider's check of its tables too, into the font library and the provider's atlas. Each is opened as the
// menus open fonts, read whole into memory and from its path, and asked for glyphs of every script at several sizes,
// bold and italic; those of the small sizes are then put into the glyph atlas on a real context, plain, glowing and
// blurred as the menus' text filters have them, until it fills and starts again. Each glyph's outline is drawn into a
// canvas as path commands too.
#include "DataFolder.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/render/render_handler_kelvor.h"
#include "qbswf/shape/canvas.h"
#include "qbswf/text/glyph_provider.h"
#include "support/GlDevice.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int kEnglish = 0, kKorean = 6;
constexpr int kAtlasSide = 512;
int s_language = kEnglish;

struct Drawing {
    support::GlDevice device{{64, 48}};
    std::unique_ptr<qbswf::render_handler_kelvor> handler;
};
Drawing* s_drawing = nullptr;

uint32_t u32(const std::vector<uint8_t>& data, size_t at) {
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 | data[at + 3];
}

/// Gives each table of the font's directory the checksum of its bytes, the head table's without its adjustment
/// word; a directory that lies outside the file, or whose tables are longer than it, and a table that lies outside
/// it are left as they are.
std::vector<uint8_t> withTheirChecksums(std::vector<uint8_t> data) {
    constexpr size_t kDirectory = 12, kRecord = 16, kHeadAdjustment = 8;
    if (data.size() < kDirectory) return data;
    const size_t tables = size_t{data[4]} << 8 | data[5];
    if (kDirectory + tables * kRecord > data.size()) return data;
    // Tables that together are longer than the file are refused whatever their checksums, and would take the
    // square of the file's length to sum.
    size_t total = 0;
    for (size_t i = 0; i < tables; ++i) total += u32(data, kDirectory + i * kRecord + 12);
    if (total > data.size()) return data;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = kDirectory + i * kRecord;
        const size_t offset = u32(data, record + 8), length = u32(data, record + 12);
        if (offset > data.size() || length > data.size() - offset) continue;
        const bool head = std::memcmp(data.data() + record, "head", 4) == 0;
        uint32_t sum = 0;
        for (size_t at = 0; at < length; at += 4) {
            uint32_t word = 0;
            for (size_t byte = 0; byte < 4; ++byte)
                word = word << 8 | (at + byte < length ? data[offset + at + byte] : 0);
            if (!(head && at == kHeadAdjustment)) sum += word;
        }
        for (int byte = 0; byte < 4; ++byte) data[record + 4 + byte] = static_cast<uint8_t>(sum >> (24 - 8 * byte));
    }
    return data;
}

/// The largest size that is put into the atlas: each glyph put there is rendered and sent to the texture, which the
/// larger sizes would make the whole of an input's time.
constexpr int kLargestDrawn = 12;

/// Latin, accents, kana, hangul and ideographs, the ends of the plane and one beyond it.
constexpr int kCodes[] = {' ',    'A',    'g',    'W',    '0', '?',    0xE9,   0x20AC,  0x3042,
                          0x30AB, 0xAC00, 0xD55C, 0x4E2D, 0x0, 0xFFFD, 0xFFFF, 0x10000, -1};
constexpr int kSizes[] = {1, 12, 24, 60, 240};
/// Those of them that are also put into the atlas: a glyph as large as the atlas fills it alone, and each one put
/// there clears, copies and filters as many pixels as it covers.
constexpr int kDrawnCodes[] = {'A', 'g', 0xE9, 0x30AB, 0xAC00, 0x4E2D, 0xFFFD};

bool drawn(int code, int size) {
    return size <= kLargestDrawn &&
           std::find(std::begin(kDrawnCodes), std::end(kDrawnCodes), code) != std::end(kDrawnCodes);
}

/// The filters of the menus' texts, one for each style: none, a glow, a blur across and a blur down.
constexpr qbswf::glyph_texture_cache::filter_info kFilters[] = {{}, {.glow = 2}, {.blur_x = 3}, {.blur_y = 4}};

/// Each glyph measured, as a text is laid out, and up to a size put into the atlas as it is drawn, with the filters
/// when asked for: a glow passes over a glyph once for each pixel of its diamond, so that a glyph the size of the
/// atlas takes a good part of a second with the sanitizers, and one pass of the four is filtered.
void askForGlyphs(qbswf::glyph_provider& glyphs, bool filtered) {
    for (const int size : kSizes)
        for (int style = 0; style < 4; ++style)
            for (const int code : kCodes) {
                qbswf::rect bounds;
                float advance = 0;
                const bool bold = style & 1, italic = style & 2;
                if (!glyphs.get_char_image(code, "menu", bold, italic, size, &bounds, &advance) || !drawn(code, size))
                    continue;
                if (qbswf::face_entity* face = glyphs.get_face_entity("menu", bold, italic))
                    glyphs.get_glyph_cache()->get_glyph_region(code, face, size,
                                                               filtered ? kFilters[style] : kFilters[0], &bounds);
            }
}

/// Each glyph's outline, loaded unscaled and without hinting, drawn as path commands into a canvas of its own, as the
/// provider turns an outline into a shape.
void drawOutlines(qbswf::glyph_provider& glyphs) {
    for (int style = 0; style < 4; ++style) {
        qbswf::face_entity* face = glyphs.get_face_entity("menu", style & 1, style & 2);
        if (!face) continue;
        const qbswf::smart_ptr<qbswf::canvas> drawing = new qbswf::canvas(nullptr);
        glyphs.set_canvas(drawing.get_ptr());
        for (const int code : kCodes) {
            if (FT_Load_Char(face->get_face(), static_cast<FT_ULong>(code), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
                continue;
            const FT_GlyphSlot glyph = face->get_face()->glyph;
            if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) (void)glyphs.decompose_outline(&glyph->outline);
        }
        glyphs.set_canvas(nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qbswf::register_log_callback([](bool, const char*) {});
    // Kept to the end of the process, as the menus keep theirs.
    s_drawing = new Drawing;
    removeAtExit(s_drawing->device.data.path());
    s_drawing->handler = std::make_unique<qbswf::render_handler_kelvor>(&s_drawing->device.driver());
    qbswf::s_host_hooks.language = [] { return s_language; };
    // Packed mode, as the game runs: the player opens its files through the engine's file system.
    qbswf::s_host_hooks.packed_data = [] { return true; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> summed = withTheirChecksums({data, data + size});
    writeFile((s_drawing->device.data / "Vera.ttf").string(), summed.data(), summed.size());
    writeFile((s_drawing->device.data / "NanumGothic.TTF").string(), data, size);
    for (const bool inMemory : {true, false}) {
        // As the menu layer makes its provider, afresh for each input so that no face of the last one is kept.
        qbswf::glyph_provider glyphs(s_drawing->handler.get(), kAtlasSide, kAtlasSide, inMemory, 1.0f);
        for (const int language : {kEnglish, kKorean}) {
            s_language = language;
            glyphs.clear_faces();
            askForGlyphs(glyphs, inMemory && language == kEnglish);
            if (inMemory) drawOutlines(glyphs);
        }
    }
    return 0;
}
