#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/hash.h"
#include "qbswf/base/qb_string.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/swf/character_def.h"
#include "qbswf/text/glyph.h"

#include <cstdint>

namespace qbswf {

class movie_definition_sub;
class shape_character_def;
class stream;

/// A typeface that a movie defines or imports: a name with bold and italic, embedded glyph shapes when they were
/// loaded, a code table and the layout metrics. Markup makes fonts of a name and flags alone.
///
/// Glyphs come from the player's glyph providers by name first, and from the embedded table only when no provider
/// has an image.
class font : public character_def {
public:
    static constexpr as_class_id CLASS_ID = AS_FONT;
    bool is(int class_id) const override { return class_id == CLASS_ID || character_def::is(class_id); }

    struct kerning_pair {
        std::uint16_t left = 0;
        std::uint16_t right = 0;
        bool operator==(const kerning_pair&) const = default;
    };
    struct kerning_hash {
        std::uint32_t operator()(const kerning_pair& pair) const { return hash_fields(pair.left, pair.right); }
    };
    /// The hash of a character code is the code itself.
    template <class Code>
    struct simple_code_hash {
        std::uint32_t operator()(Code code) const { return code; }
    };
    struct zone_record {
        struct zone_data {
            float coordinate = 0;
            float range = 0;
        };
        array<zone_data> zones;
        bool zone_mask_x = false;
        bool zone_mask_y = false;
    };

    explicit font(player* owner);
    ~font() override;

    /// DefineFont, DefineFont2 and DefineFont3; any other tag is ignored.
    void read(stream* in, int tag_type, movie_definition_sub* movie);
    /// DefineFontInfo and DefineFontInfo2.
    void read_font_info(stream* in, int tag_type);
    void read_font_alignzones(stream* in, int tag_type);
    void read_code_table(stream* in);
    /// DefineFontName: the name, with bold and italic cleared.
    void set_font_name(const qb_string& name);

    /// `size` is the pixel size, the text height in twips / 20. False when nothing knows the code.
    bool get_glyph(glyph* out, std::uint16_t code, int size) const;
    /// Null when the shape was not loaded.
    shape_character_def* get_glyph_by_index(int index) const;
    float get_kerning_adjustment(int left_code, int right_code) const;
    /// Whether any pair of glyphs is kerned: without, every adjustment is 0.
    bool has_kerning() const { return !m_kerning.empty(); }
    float get_units_per_em() const;
    float get_height() const;
    /// Name, flags and metrics, but no glyphs: a device-font description.
    void copy_from(const font& other);
    /// Align zones make a font's glyph space this many times finer.
    static constexpr float ZONE_SCALE = 20.0f;
    bool has_zone_records() const { return !m_zone_records.empty(); }

    const qb_string& get_name() const { return m_name; }
    void set_name(const qb_string& name) { m_name = name; }
    bool is_bold() const { return m_bold; }
    bool is_italic() const { return m_italic; }
    void set_bold(bool on) { m_bold = on; }
    void set_italic(bool on) { m_italic = on; }
    bool is_ansi() const { return m_ansi; }
    bool has_wide_codes() const { return m_wide_codes; }
    int get_glyph_count() const { return m_glyphs.size(); }
    float get_ascent() const { return m_ascent; }
    float get_descent() const { return m_descent; }
    float get_leading() const { return m_leading; }
    const array<float>& get_advances() const { return m_advances; }
    int get_zone_hint() const { return m_zone_hint; }
    /// -1 when the code is not in the table.
    int get_glyph_index(std::uint16_t code) const;

    /// The movie whose tag defined the font; only to be compared, since it may be gone.
    const movie_definition_sub* get_owning_movie() const { return m_owning_movie; }

private:
    void read_define_font(stream* in, movie_definition_sub* movie);
    void read_define_font_2(stream* in, int tag_type, movie_definition_sub* movie);
    std::uint16_t read_code(stream* in) const;

    array<smart_ptr<shape_character_def>> m_glyphs;
    qb_string m_name{"Times New Roman"};
    const movie_definition_sub* m_owning_movie = nullptr;
    bool m_small_text = false;
    bool m_shift_jis = false;
    bool m_ansi = true;
    bool m_italic = false;
    bool m_bold = false;
    bool m_wide_codes = false;
    hash<std::uint16_t, std::int16_t, simple_code_hash<unsigned short>> m_code_table;
    float m_ascent = 0;
    float m_descent = 0;
    float m_leading = 0;
    array<float> m_advances;
    hash<kerning_pair, float, kerning_hash> m_kerning;
    int m_zone_hint = 0;
    array<zone_record> m_zone_records;
};

void define_font_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_font_info_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_font_alignzones(stream* in, int tag_type, movie_definition_sub* movie);
void define_font_name(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
