#pragma once

#include "qbswf/script/action_buffer.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/effect.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/swf/sound_handler.h"
#include "qbswf/swf/sound_info.h"

#include <array>
#include <memory>

namespace qbswf {

class movie_definition_sub;

/// One character of a button, and the states that it belongs to.
struct button_record {
    enum state_flag { UP = 0x01, OVER = 0x02, DOWN = 0x04, HIT_TEST = 0x08 };

    /// False at the end of the list.
    bool read(stream* in, int tag_type);

    int states = 0;
    int character_id = 0;
    /// Looked up by the first instance.
    weak_ptr<character_def> definition;
    int depth = 0;
    matrix transform;
    cxform color_transform;
    /// Read, but not applied to the instance.
    effect effects;
};

/// Byte code, and the events that run it.
struct button_action {
    enum condition {
        ROLL_OVER = 0x01,
        ROLL_OUT = 0x02,
        PRESS = 0x04,
        RELEASE = 0x08,
        DRAG_OUT = 0x10,
        DRAG_OVER = 0x20,
        RELEASE_OUTSIDE = 0x40,
    };

    void read(stream* in, int tag_type);
    /// The key that runs the action, in the button's own numbering; 0 for none.
    int get_key() const { return conditions >> 9; }

    int conditions = 0;
    action_buffer actions;
};

struct button_sound {
    /// Null for silence.
    smart_ptr<sound_sample> sample;
    sound_info style;
};

/// A SWF button: characters for its up, over and down states, and actions for the clip around it.
class button_character_definition : public character_def {
public:
    /// Buttons share their class id with other definitions, so cast_to cannot find them.
    static button_character_definition* cast(character_def* definition);

    enum sound_slot { ROLL_OUT_SOUND, ROLL_OVER_SOUND, PRESS_SOUND, RELEASE_SOUND, SOUND_SLOT_COUNT };

    using character_def::character_def;

    /// The body of a DefineButton, DefineButton2 or DefineButtonSound tag, after the id.
    void read(stream* in, int tag_type, movie_definition_sub* movie);
    character* create_character_instance(character* parent, int id) override;

    bool get_track_as_menu() const { return m_track_as_menu; }
    array<button_record>& get_records() { return m_records; }
    array<button_action>& get_actions() { return m_actions; }
    const button_sound& get_sound(sound_slot slot) const { return m_sounds[slot]; }

private:
    void read_records(stream* in, int tag_type);
    void read_conditional_actions(stream* in, int position);
    void read_sounds(stream* in, movie_definition_sub* movie);

    bool m_track_as_menu = false;
    array<button_record> m_records;
    array<button_action> m_actions;
    std::array<button_sound, SOUND_SLOT_COUNT> m_sounds;
};

void button_character_loader(stream* in, int tag_type, movie_definition_sub* movie);
/// Skips the tag unless its id is a button's.
void button_sound_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
