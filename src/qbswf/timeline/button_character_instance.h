#pragma once

#include "qbswf/swf/button_character_definition.h"
#include "qbswf/timeline/character.h"

namespace qbswf {

/// A placed SWF button. Only on_event() changes its state; its actions run in the clip around it.
class button_character_instance : public character {
public:
    button_character_instance(player* owner, button_character_definition* definition, character* parent, int id);

    character_def* get_character_def() override { return m_definition.get_ptr(); }
    /// UP, OVER or DOWN.
    button_record::state_flag get_state() const { return m_state; }

    /// True when any action ran.
    bool on_event(const event_id& event) override;
    bool can_handle_mouse_event() override { return true; }
    bool has_keypress_event() override;
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }

    void advance(float seconds) override;
    void execute_frame_tags(int frame, bool state_only) override;
    void display() override;
    void get_bound(rect* bound) override;
    void update_world_matrix() override;
    void update_world_cxform() override;

    void this_alive() override;
    void clear_refs(visited_set* visited, as_object* target) override;

private:
    character* create_record_instance(button_record& record);
    template <class Action>
    void for_each_instance(int states, Action action);
    template <class Predicate>
    bool run_actions(Predicate matches);

    smart_ptr<button_character_definition> m_definition;
    /// One for each record; null where none could be made.
    array<smart_ptr<character>> m_record_instances;
    button_record::state_flag m_state = button_record::UP;
};

}  // namespace qbswf
