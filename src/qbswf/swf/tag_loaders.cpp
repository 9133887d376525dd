/*
 * Maps tag codes to the functions that read the bodies of such tags. A fixed table lists the
 * player's own loaders; ensure_loaders_registered copies it into a hash table, and get_tag_loader
 * answers from that. The hash table is shared by the whole process, so a loader registered by one
 * caller serves the others too until it is replaced or the table is cleared. Several tags can
 * share a loader, which gets the tag type to tell them apart.
 */
#include "qbswf/swf/tag_loaders.h"

#include "qbswf/base/hash.h"
#include "qbswf/script/do_action.h"
#include "qbswf/shape/morph2_character_def.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/swf/button_character_definition.h"
#include "qbswf/swf/sprite_definition.h"
#include "qbswf/swf/tag_type.h"
#include "qbswf/swf/tags/bitmap_tags.h"
#include "qbswf/swf/tags/control_tags.h"
#include "qbswf/swf/tags/display_list_tags.h"
#include "qbswf/swf/tags/sound_tags.h"
#include "qbswf/swf/tags/symbol_tags.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/font.h"
#include "qbswf/text/text.h"

#include <algorithm>

namespace qbswf {
namespace {

// One row of the table below. The order of the fields matters to the rows and to the unpacking in
// ensure_loaders_registered.
struct loader_entry {
    tag::type type;
    loader_function loader;
};

/// In the order of their codes; ShowFrame is not here: the tag loop counts frames itself.
constexpr loader_entry STANDARD_LOADERS[] = {
    {tag::END, end_loader},
    {tag::DEFINE_SHAPE, define_shape_loader},
    {tag::PLACE_OBJECT, place_object_2_loader},
    {tag::REMOVE_OBJECT, remove_object_2_loader},
    {tag::DEFINE_BITS, define_bits_jpeg_loader},
    {tag::DEFINE_BUTTON, button_character_loader},
    {tag::JPEG_TABLES, jpeg_tables_loader},
    {tag::SET_BACKGROUND_COLOR, set_background_color_loader},
    {tag::DEFINE_FONT, define_font_loader},
    {tag::DEFINE_TEXT, define_text_loader},
    {tag::DO_ACTION, do_action_loader},
    {tag::DEFINE_FONT_INFO, define_font_info_loader},
    {tag::DEFINE_SOUND, define_sound_loader},
    {tag::START_SOUND, start_sound_loader},
    {tag::DEFINE_BUTTON_SOUND, button_sound_loader},
    {tag::SOUND_STREAM_HEAD, sound_stream_head_loader},
    {tag::SOUND_STREAM_BLOCK, sound_stream_block_loader},
    {tag::DEFINE_BITS_LOSSLESS, define_bits_lossless_2_loader},
    {tag::DEFINE_BITS_JPEG2, define_bits_jpeg2_loader},
    {tag::DEFINE_SHAPE2, define_shape_loader},
    {tag::PROTECT, null_loader},
    {tag::PLACE_OBJECT2, place_object_2_loader},
    {tag::REMOVE_OBJECT2, remove_object_2_loader},
    {tag::DEFINE_SHAPE3, define_shape_loader},
    {tag::DEFINE_TEXT2, define_text_loader},
    {tag::DEFINE_BUTTON2, button_character_loader},
    {tag::DEFINE_BITS_JPEG3, define_bits_jpeg3_loader},
    {tag::DEFINE_BITS_LOSSLESS2, define_bits_lossless_2_loader},
    {tag::DEFINE_EDIT_TEXT, define_edit_text_loader},
    {tag::DEFINE_SPRITE, sprite_loader},
    {tag::FRAME_LABEL, frame_label_loader},
    {tag::SOUND_STREAM_HEAD2, sound_stream_head_loader},
    {tag::DEFINE_MORPH_SHAPE, define_shape_morph_loader},
    {tag::DEFINE_FONT2, define_font_loader},
    {tag::EXPORT_ASSETS, export_loader},
    {tag::IMPORT_ASSETS, import_loader},
    {tag::ENABLE_DEBUGGER, define_enable_debugger_loader},
    {tag::DO_INIT_ACTION, do_init_action_loader},
    {tag::DEFINE_VIDEO_STREAM, define_video_loader},
    {tag::VIDEO_FRAME, video_loader},
    {tag::DEFINE_FONT_INFO2, define_font_info_loader},
    {tag::DEBUG_ID, define_debug_id_loader},
    {tag::ENABLE_DEBUGGER2, define_enable_debugger_loader},
    {tag::SET_TAB_INDEX, define_tabindex_loader},
    {tag::FILE_ATTRIBUTES, define_file_attribute_loader},
    {tag::PLACE_OBJECT3, place_object_2_loader},
    {tag::DEFINE_FONT_ALIGN_ZONES, define_font_alignzones},
    {tag::CSM_TEXT_SETTINGS, define_csm_textsetting_loader},
    {tag::DEFINE_FONT3, define_font_loader},
    {tag::SYMBOL_CLASS, symbol_class_loader},
    {tag::METADATA, define_metadata_loader},
    {tag::DO_ABC, define_abc_loader},
    {tag::DEFINE_SHAPE4, define_shape_loader},
    {tag::DEFINE_MORPH_SHAPE2, define_shape_morph_loader},
    {tag::DEFINE_SCENE_AND_FRAME_LABEL_DATA, define_scene_loader},
    {tag::DEFINE_FONT_NAME, define_font_name},
    {tag::DEFINE_NATIVE_IMAGE, define_native_image_loader},
};

// Empty until ensure_loaders_registered or register_tag_loader runs; a lookup before that finds
// nothing.
hash<int, loader_function> s_tag_loaders;

}  // namespace

void register_tag_loader(int tag_type, loader_function loader) {
    s_tag_loaders.set(tag_type, loader);
}

// The result says whether the code has an entry; test it before calling through the pointer.
bool get_tag_loader(int tag_type, loader_function* out) {
    return s_tag_loaders.get(tag_type, out);
}

// Not just a query: each call also sets the table's capacity, so that filling it does not have to
// grow it step by step.
bool is_tag_loaders_initialized() {
    constexpr int FIRST_CAPACITY = 144;
    constexpr int LEAST_ENTRIES = 96;
    // An empty table gets room for 144 entries. Otherwise the room is one and a half times the
    // entries, counted as 96 at least: 60 entries give 144, 120 give 180.
    s_tag_loaders.set_raw_capacity(s_tag_loaders.empty() ? FIRST_CAPACITY
                                                         : std::max(s_tag_loaders.size(), LEAST_ENTRIES) * 3 / 2);
    return !s_tag_loaders.empty();
}

void ensure_loaders_registered() {
    // A single entry counts as initialized, so a loader of one's own must be registered after this
    // call, not before: otherwise the standard ones are left out. Later calls leave such a
    // replacement alone.
    if (is_tag_loaders_initialized()) return;
    for (const auto& [type, loader] : STANDARD_LOADERS) register_tag_loader(type, loader);
}

// Drops added loaders too. The next ensure_loaders_registered brings back only the standard ones.
void clears_tag_loaders() {
    s_tag_loaders.clear();
}

}  // namespace qbswf
