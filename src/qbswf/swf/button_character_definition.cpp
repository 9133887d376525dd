/*
 * Parses button tags into the records, actions and sounds that a button instance is made from. The
 * tag type selects the layout: DefineButton has records and one block of actions, while
 * DefineButton2 adds a menu flag, a colour transform for each record and a chain of conditional
 * actions. A sound tag adds to a button that the movie already holds, so it has an effect only
 * after button_character_loader has registered that button.
 */
#include "qbswf/swf/button_character_definition.h"

#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_type.h"
#include "qbswf/timeline/button_character_instance.h"

namespace qbswf {
namespace {

/// Reads an offset that counts from its own first byte. Gives the position that it leads to, or 0 for "none".
int read_link(stream* in) {
    // Both values are taken before the offset is read, as it counts from its own first byte: a
    // field at 100 that holds 20 leads to 120.
    const int position = in->get_position();
    const int room = in->get_bytes_left_in_tag();
    const int offset = in->read_u16();
    // An offset that reaches past the tag counts as no link.
    return offset == 0 || offset >= room ? 0 : position + offset;
}

}  // namespace

bool button_record::read(stream* in, int tag_type) {
    constexpr int HAS_FILTER_LIST = 0x10;
    constexpr int HAS_BLEND_MODE = 0x20;
    const int flags = in->read_u8();
    // A zero byte ends the list, and no other field follows it.
    if (flags == 0) return false;

    states = flags & (UP | OVER | DOWN | HIT_TEST);
    character_id = in->read_u16();
    depth = in->read_u16();
    transform.read(in);
    if (tag_type == tag::DEFINE_BUTTON2) {
        color_transform.read_rgba(in);
        // The filter list comes before the blend mode in the file, and both are present only when
        // their flags are set.
        if (flags & HAS_FILTER_LIST) read_filter_list(in, &effects);
        if (flags & HAS_BLEND_MODE) effects.blend = static_cast<blend_mode::id>(in->read_u8());
    }
    return true;
}

void button_action::read(stream* in, int tag_type) {
    // A DefineButton tag stores no conditions; its actions run on release, and get_key() gives 0
    // for it.
    conditions = tag_type == tag::DEFINE_BUTTON ? int{RELEASE} : in->read_u16();
    actions.read(in);
}

button_character_definition* button_character_definition::cast(character_def* definition) {
    return dynamic_cast<button_character_definition*>(definition);
}

void button_character_definition::read(stream* in, int tag_type, movie_definition_sub* movie) {
    if (tag_type == tag::DEFINE_BUTTON_SOUND) {
        read_sounds(in, movie);
    } else if (tag_type == tag::DEFINE_BUTTON) {
        read_records(in, tag_type);
        m_actions.emplace_back().read(in, tag_type);
    } else {
        m_track_as_menu = in->read_u8() != 0;
        // The link is stored before the records but leads past them, so it is kept until they have
        // been read.
        const int first_action = read_link(in);
        read_records(in, tag_type);
        read_conditional_actions(in, first_action);
    }
}

void button_character_definition::read_records(stream* in, int tag_type) {
    // The reset matters: read appends to the record's filters and leaves fields without data
    // alone, so values would otherwise carry over into the next record.
    for (button_record record; record.read(in, tag_type); record = {}) m_records.push_back(record);
}

void button_character_definition::read_conditional_actions(stream* in, int position) {
    // A link never leads back into what has been read, or a file could have its bytes read any number of times.
    while (position >= in->get_position() && !in->overrun()) {
        in->set_position(position);
        // Each block begins with the link to the next, so it is read before the block's
        // conditions. A link of 0 lies behind the current position and ends the loop.
        position = read_link(in);
        m_actions.emplace_back().read(in, tag::DEFINE_BUTTON2);
    }
}

void button_character_definition::read_sounds(stream* in, movie_definition_sub* movie) {
    for (button_sound& sound : m_sounds) {
        const int id = in->read_u16();
        sound.sample = id != 0 ? movie->get_sound_sample(id) : nullptr;
        // An id of 0 has no style in the file, and reading one would shift the slots after it. Any
        // other id has one, whether or not a sample was found.
        if (id != 0) sound.style.read(in);
    }
}

character* button_character_definition::create_character_instance(character* parent, int id) {
    player* owner = get_player();
    return owner ? new button_character_instance(owner, this, parent, id) : nullptr;
}

void button_character_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    const smart_ptr<button_character_definition> button = new button_character_definition(movie->get_player());
    button->read(in, tag_type, movie);
    movie->add_character(id, button);
}

void button_sound_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    // The cast gives null for a missing definition as well as for one of another kind.
    if (auto* button = button_character_definition::cast(movie->get_character_def(in->read_u16()))) {
        button->read(in, tag_type, movie);
    }
}

}  // namespace qbswf
