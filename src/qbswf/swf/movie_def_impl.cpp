/*
 * Turns a SWF file into a definition and starts running copies of it. read() takes the
 * uncompressed header, chooses an inflating or a plain source, then reads the frame rectangle,
 * rate and count before it loops over the tags. The tag loaders, called through read_tag(), fill
 * the tables here by character id, and the lookups answer from the same tables. Once loaded,
 * create_root() builds a root and its clip, and create_instance() also runs the tags of frame 0.
 */
#include "qbswf/swf/movie_def_impl.h"

#include "qbswf/base/jpeg.h"
#include "qbswf/base/log.h"
#include "qbswf/base/zlib_adapter.h"
#include "qbswf/render/bitmap_info.h"
#include "qbswf/script/abc_def.h"
#include "qbswf/script/as_3_function.h"
#include "qbswf/swf/bitmap_character_def.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_type.h"
#include "qbswf/text/font.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace qbswf {
namespace {

/// The part of a file that is never compressed.
struct file_header {
    char signature[3];
    std::uint8_t version;
    std::uint32_t length;  ///< Of the whole file, uncompressed.
};
// read() fills the struct straight from the file, so it must have no padding: 3 + 1 + 4 = 8 bytes.
static_assert(sizeof(file_header) == 8);

bool refuse_file() {
    log_error("qbswf::movie_def_impl::read() -- file does not start with a SWF header!\n");
    return false;
}

template <class Table, class Key>
auto* find_in(const Table& table, const Key& key) {
    const auto* entry = table.lookup(key);
    return entry ? entry->get_ptr() : nullptr;
}

}  // namespace

bool s_use_cached_movie_instance = false;

movie_def_impl::movie_def_impl(player* owner, create_bitmaps_flag bitmaps, create_font_shapes_flag font_shapes)
    : movie_definition_sub(owner), m_create_bitmaps(bitmaps), m_create_font_shapes(font_shapes) {}

movie_def_impl::~movie_def_impl() = default;

bool movie_def_impl::read(qb_file* file) {
    const std::int64_t start = file->get_position();
    const auto header = file->read<file_header>();
    const std::string_view signature(header.signature, sizeof header.signature);
    const bool compressed = signature == "CWS";
    if (!compressed && signature != "FWS") return refuse_file();

    m_version = header.version;
    // The inflater counts from the end of the header.
    const std::int64_t end = compressed ? header.length - std::int64_t{sizeof header} : start + header.length;
    // A stated length of 1000 ends at 992 when compressed, or at 1100 when a plain movie starts at
    // offset 100. The arithmetic is 64-bit, so a compressed length under 8 goes negative and is
    // clamped to 0, which leaves the tag loop nothing to read.
    m_file_end = static_cast<int>(std::clamp<std::int64_t>(end, 0, std::numeric_limits<int>::max()));

    const auto decoded = compressed ? zlib_adapter::make_inflater(file) : get_buffered_file(file);
    stream in(decoded.get(), compressed);
    if (!read_header(&in)) return refuse_file();
    read_tags(&in);
    return true;
}

bool movie_def_impl::read_header(stream* in) {
    m_frame_rect.read(in);
    // The rate is 8.8 fixed point: 0x1800 is 6144, and 6144 / 256 = 24 frames per second.
    m_frame_rate = static_cast<float>(in->read_u16()) / 256.0f;
    // Has to come before the tags, because add_to_loading_frame() drops what lies beyond this
    // count.
    read_frame_count(in);
    return !in->input_ended();
}

void movie_def_impl::read_tags(stream* in) {
    while (in->get_position() < m_file_end) {
        const int type = read_tag(in);
        // Tested after the loader ran, so what a cut tag managed to define stays, while
        // m_loaded_bytes keeps the end of the last whole tag.
        if (in->input_ended()) {
            log_error("error: the movie is cut short after %d of %d bytes\n", m_loaded_bytes, m_file_end);
            break;
        }
        if (type == tag::END && in->get_position() != m_file_end) {
            log_error("warning: hit stream-end tag, but not at the end of the file yet; stopping for safety\n");
            break;
        }
        m_loaded_bytes = in->get_position();
    }
    // The errors above break instead of returning, so that the loader is freed on those paths too.
    m_jpeg_loader.reset();
}

int movie_def_loader(movie_def_impl* movie, stream* in) {
    movie->read_tags(in);
    return 0;
}

float movie_def_impl::get_width_pixels() const {
    // 11001 twips are 550.05 pixels and give 551, so a partly covered pixel counts whole.
    return std::ceil(twips_to_pixels(m_frame_rect.width()));
}

float movie_def_impl::get_height_pixels() const {
    return std::ceil(twips_to_pixels(m_frame_rect.height()));
}

smart_ptr<root> movie_def_impl::create_root() {
    // The reference is weak, so it tests false once nothing else holds the root, and a new one is
    // built.
    if (s_use_cached_movie_instance && m_cached_root) return m_cached_root.get_ptr();
    player* owner = get_player();
    if (!owner) return nullptr;

    smart_ptr<root> movie_root = new root(owner, this);
    if (s_use_cached_movie_instance) m_cached_root = movie_root;
    sprite_instance* clip = owner->create_sprite_instance(this, movie_root.get_ptr(), nullptr, -1);
    clip->set_member("$version", owner->intern(get_qbswf_version()));
    movie_root->set_root_movie(clip);
    return movie_root;
}

smart_ptr<root> movie_def_impl::create_instance() {
    smart_ptr<root> movie_root = create_root();
    if (movie_root) movie_root->get_root_movie()->execute_frame_tags(0);
    return movie_root;
}

void movie_def_impl::add_init_action(int, std::unique_ptr<execute_tag> tag) {
    // The sprite id plays no part: the action joins the frame being loaded, or is dropped after
    // the last one.
    add_to_loading_frame(m_init_actions, std::move(tag));
}

template <class Definition>
void movie_def_impl::define(dictionary<Definition>& table, int id, smart_ptr<Definition> definition) {
    // A new id gets a null entry here, which tells it from one that is redefined. If font 7 is
    // defined twice, the first moves to m_superseded, where raw pointers to it stay valid, and
    // get_font(7) gives the second.
    smart_ptr<Definition>& entry = table[id];
    if (entry) m_superseded.push_back(entry);
    entry = std::move(definition);
}

character_def* movie_def_impl::get_character_def(int id) const {
    return find_in(m_characters, id);
}

void movie_def_impl::add_character(int id, smart_ptr<character_def> definition) {
    define(m_characters, id, std::move(definition));
}

font* movie_def_impl::get_font(int id) const {
    return find_in(m_fonts, id);
}

void movie_def_impl::add_font(int id, smart_ptr<font> definition) {
    define(m_fonts, id, std::move(definition));
}

void movie_def_impl::get_owned_fonts(array<font*>* out) const {
    array<int> ids;
    for (const auto& [id, definition] : m_fonts) {
        if (definition->get_owning_movie() == this) ids.push_back(id);
    }
    // The hash promises no order by id. With own fonts 9 and 2 and font 5 from another movie, the
    // result is 2, 9.
    std::sort(ids.begin(), ids.end());
    out->truncate(0);
    for (const int id : ids) out->push_back(get_font(id));
}

bitmap_character_def* movie_def_impl::get_bitmap_character(int id) const {
    return find_in(m_bitmap_characters, id);
}

void movie_def_impl::add_bitmap_character(int id, smart_ptr<bitmap_character_def> definition) {
    // Goes first, because the next line moves `definition` away.
    add_bitmap_info(definition->get_bitmap_info());
    define(m_bitmap_characters, id, std::move(definition));
}

sound_sample* movie_def_impl::get_sound_sample(int id) const {
    return find_in(m_sound_samples, id);
}

void movie_def_impl::add_sound_sample(int id, smart_ptr<sound_sample> definition) {
    define(m_sound_samples, id, std::move(definition));
}

void movie_def_impl::add_bitmap_info(smart_ptr<bitmap_info> bitmap) {
    m_bitmaps.push_back(std::move(bitmap));
}

character_def* movie_def_impl::get_exported_resource(const qb_string& name) const {
    return find_in(m_exports, qb_stringi(name));
}

void movie_def_impl::export_resource(const qb_string& name, character_def* definition) {
    m_exports.set(name, definition);
}

void movie_def_impl::add_abc(const qb_string& name, smart_ptr<abc_def> abc) {
    m_abc_name = name;
    m_abc = std::move(abc);
}

as_function* movie_def_impl::instanciate_class(character* instance) {
    qb_string class_name;
    const int id = instance->get_id() == -1 ? 0 : instance->get_id();
    if (!m_abc || !m_symbol_classes.get(id, &class_name)) return nullptr;
    // A class missing from the block's instances only skips the traits; the constructor is still
    // looked up.
    if (const instance_info* info = m_abc->find_instance(class_name)) {
        for (const smart_ptr<traits_info>& trait : info->traits) {
            const qb_stringi name(m_abc->get_multiname_name(trait->name));
            switch (trait->kind) {
            case traits_info::SLOT:
            case traits_info::CONST: instance->set_member(name, as_value(0.0)); break;
            case traits_info::METHOD:
            case traits_info::GETTER:
            case traits_info::SETTER: instance->set_member(name, as_value(m_abc->get_method(trait->index))); break;
            default: break;
            }
        }
    }
    return m_abc->get_class_constructor(class_name);
}

void movie_def_impl::add_import(const qb_string& source_url, int id, const qb_string& symbol) {
    m_imports.push_back(import_info{source_url, id, symbol});
}

bool movie_def_impl::in_import_table(int id) const {
    return std::any_of(m_imports.begin(), m_imports.end(),
                       [id](const import_info& pending) { return pending.character_id == id; });
}

void movie_def_impl::visit_imported_movies(import_visitor* visitor) {
    stringi_hash<bool> visited;
    for (const import_info& pending : m_imports) {
        // exchange() marks the source and returns the earlier mark, so a.swf, b.swf, A.swf visit
        // the first two only, as the keys ignore case. The visitor must not add imports, which
        // could move the list being walked.
        if (!std::exchange(visited[pending.source_url], true)) visitor->visit(pending.source_url.c_str());
    }
}

void movie_def_impl::set_jpeg_loader(std::unique_ptr<jpeg::input> loader) {
    m_jpeg_loader = std::move(loader);
}

}  // namespace qbswf
