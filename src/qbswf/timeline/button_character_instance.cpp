/*
 * Turns mouse and key events into button states, sounds and script actions, and draws the artwork
 * that the current state calls for. The constructor builds the instances for all records up front,
 * so a state change only alters m_state; for_each_instance() then picks which of them are drawn,
 * measured and advanced. For a mouse event, on_event() finds a table row, sets the state, plays
 * the sound and last hands the matching actions to the parent clip. Transform updates, frame tags
 * and marking reach the instances of every state, so hidden ones stay current.
 */
#include "qbswf/timeline/button_character_instance.h"

#include "qbswf/script/event_id.h"
#include "qbswf/swf/movie_definition.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace qbswf {
namespace {

using sounds = button_character_definition;

// Compared as a whole before any masking, so that a record whose states are 0 is included too.
constexpr int EVERY_STATE = ~0;

struct mouse_response {
    event_id::id_code event;
    button_record::state_flag next_state;
    button_action::condition condition;
    std::optional<sounds::sound_slot> sound;
};

// A press that is dragged off and let go elsewhere runs DOWN, OVER on DRAG_OUT, then UP on
// RELEASE_OUTSIDE; dragging back first gives DOWN again.
constexpr mouse_response MOUSE_RESPONSES[] = {
    {event_id::PRESS, button_record::DOWN, button_action::PRESS, sounds::PRESS_SOUND},
    {event_id::RELEASE, button_record::OVER, button_action::RELEASE, sounds::RELEASE_SOUND},
    {event_id::RELEASE_OUTSIDE, button_record::UP, button_action::RELEASE_OUTSIDE, std::nullopt},
    {event_id::ROLL_OVER, button_record::OVER, button_action::ROLL_OVER, sounds::ROLL_OVER_SOUND},
    {event_id::ROLL_OUT, button_record::UP, button_action::ROLL_OUT, sounds::ROLL_OUT_SOUND},
    {event_id::DRAG_OVER, button_record::DOWN, button_action::DRAG_OVER, std::nullopt},
    {event_id::DRAG_OUT, button_record::OVER, button_action::DRAG_OUT, std::nullopt},
};

/// The key code that a button's own key number stands for; 0 for none.
int key_code_of(int button_key) {
    // Left, right, home, end, insert, delete; backspace; enter, up, down, page down, page up, tab.
    static constexpr std::uint8_t CONTROL_KEYS[32] = {0, 37, 39, 36, 35, 45, 46, 0,  8, 0,
                                                      0, 0,  0,  13, 38, 40, 34, 33, 9};
    // Only numbers below 32 go through the table: 14 gives 38, while 65 stays 65.
    return button_key < std::ssize(CONTROL_KEYS) ? CONTROL_KEYS[button_key] : button_key;
}

void play(const button_sound& sound, sound_handler* sounds) {
    if (!sounds || !sound.sample) return;
    if (sound.style.sync_stop) {
        sounds->halt_sample(sound.sample->get_sound_id());
    } else {
        sounds->start_sample(sound.sample->get_sound_id(), sound.style.loop_count);
    }
}

}  // namespace

button_character_instance::button_character_instance(player* owner, button_character_definition* definition,
                                                     character* parent, int id)
    : character(owner, parent, id, AS_CHARACTER), m_definition(definition) {
    // can_contain() looks for this flag on the holders, so it must be set before the first record
    // is created; otherwise a button that holds itself would recurse until the nesting limit.
    m_being_placed = true;
    // A null result is stored as well, because for_each_instance() uses one index for both records
    // and instances.
    for (button_record& record : definition->get_records())
        m_record_instances.push_back(create_record_instance(record));
    m_being_placed = false;
}

character* button_character_instance::create_record_instance(button_record& record) {
    // The definition found is kept in the record, which belongs to the button definition, so later
    // buttons skip the lookup. Hit testing reads it from there too.
    if (!record.definition) {
        const auto* movie = cast_to<movie_definition_sub>(get_movie_definition());
        record.definition = movie ? movie->get_character_def(record.character_id) : nullptr;
    }
    character_def* definition = record.definition.get_ptr();
    if (!definition || !can_contain(definition)) return nullptr;

    character* instance = definition->create_character_instance(this, get_id());
    if (instance) {
        instance->set_matrix(record.transform);
        instance->set_cxform(record.color_transform);
    }
    return instance;
}

template <class Action>
void button_character_instance::for_each_instance(int states, Action action) {
    for (int i = 0; i < m_record_instances.size(); ++i) {
        const bool wanted = states == EVERY_STATE || (m_definition->get_records()[i].states & states);
        if (wanted && m_record_instances[i]) action(*m_record_instances[i]);
    }
}

template <class Predicate>
bool button_character_instance::run_actions(Predicate matches) {
    // An action may remove the button, or the clip around it.
    const smart_ptr<character> self = this;
    const smart_ptr<character> parent = get_parent();
    // Matches are gathered before any of them runs, so the parent gets them in one call, in the
    // definition's order.
    inline_array<action_buffer*, 4> due;
    for (button_action& action : m_definition->get_actions()) {
        if (matches(action)) due.push_back(&action.actions);
    }
    if (due.empty()) return false;
    parent->do_actions(due);
    return true;
}

bool button_character_instance::on_event(const event_id& event) {
    if (!get_parent()) return false;
    if (event.id == event_id::KEY_PRESS) {
        return run_actions([&](const button_action& action) {
            // key_code_of() gives 0 for an action without a key, so a key code of 0 must not be
            // allowed to match.
            return event.key_code != 0 && key_code_of(action.get_key()) == event.key_code;
        });
    }
    for (const mouse_response& response : MOUSE_RESPONSES) {
        if (response.event != event.id) continue;
        // State and sound are settled before the actions run, since those may remove the button.
        // Both happen even when no action matches and the result is false.
        m_state = response.next_state;
        if (response.sound) play(m_definition->get_sound(*response.sound), sound_handler_of(get_player()));
        return run_actions([&](const button_action& action) { return action.conditions & response.condition; });
    }
    return false;
}

bool button_character_instance::has_keypress_event() {
    const auto& actions = m_definition->get_actions();
    return std::any_of(actions.begin(), actions.end(), [](const button_action& action) { return action.get_key(); });
}

// Takes the point down through two inverse transforms, the button's and then the record's: with a
// button moved by 100 and a record by 20, x = 150 becomes 50, then 30. The HIT_TEST shapes are
// tested whatever the current state, and the button answers for them all.
character* button_character_instance::get_topmost_mouse_entity(float x, float y) {
    if (!get_visible()) return nullptr;
    const point local = get_matrix().transform_by_inverse({x, y});
    for (const button_record& record : m_definition->get_records()) {
        if (!(record.states & button_record::HIT_TEST) || !record.definition) continue;
        const point inside = record.transform.transform_by_inverse(local);
        if (record.definition->point_test_local(inside.x, inside.y)) return this;
    }
    return nullptr;
}

// Unlike the base version, this does not clear m_needs_advance.
void button_character_instance::advance(float seconds) {
    do_mouse_drag();
    for_each_instance(m_state, [&](character& instance) { instance.advance(seconds); });
}

void button_character_instance::execute_frame_tags(int frame, bool state_only) {
    for_each_instance(EVERY_STATE, [&](character& instance) { instance.execute_frame_tags(frame, state_only); });
}

void button_character_instance::display() {
    for_each_instance(m_state, [](character& instance) { instance.display(); });
    do_display_callback();
}

void button_character_instance::get_bound(rect* bound) {
    // A button without records leaves the caller's rectangle as it was.
    if (m_record_instances.empty()) return;
    *bound = rect::empty;
    for_each_instance(m_state, [&](character& instance) {
        rect part = rect::empty;
        instance.get_bound(&part);
        // The part comes in the button's own space; this brings it into the parent's, as callers
        // of get_bound() expect.
        get_matrix().transform(&part);
        bound->expand_to_rect(part);
    });
}

void button_character_instance::update_world_matrix() {
    // The button's own product must be fresh first, because each instance multiplies its matrix
    // onto it.
    character::update_world_matrix();
    for_each_instance(EVERY_STATE, [](character& instance) { instance.update_world_matrix(); });
}

void button_character_instance::update_world_cxform() {
    character::update_world_cxform();
    for_each_instance(EVERY_STATE, [](character& instance) { instance.update_world_cxform(); });
}

void button_character_instance::this_alive() {
    // Ends the walk when the instances lead back to a button that is already marked.
    if (!needs_marking()) return;
    character::this_alive();
    for_each_instance(EVERY_STATE, [](character& instance) { instance.this_alive(); });
}

void button_character_instance::clear_refs(visited_set* visited, as_object* target) {
    if (visited->contains(this)) return;
    character::clear_refs(visited, target);
    for_each_instance(EVERY_STATE, [&](character& instance) { instance.clear_refs(visited, target); });
}

}  // namespace qbswf
