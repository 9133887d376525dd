#pragma once

#include "qbswf/swf/movie_definition.h"
#include "qbswf/timeline/display_list.h"

namespace qbswf {

class as_transform;
class canvas;

/// A running movie clip: a play head over a definition's frames, the children that those place, and an environment for
/// its scripts. A frame's tags run when the frame is entered; its actions are queued and run by advance().
///
/// An operation that returns a new child gives null when a script has already removed it again.
class sprite_instance : public character {
public:
    static constexpr as_class_id CLASS_ID = AS_SPRITE;
    bool is(int class_id) const override { return class_id == CLASS_ID || character::is(class_id); }
    const char* _typeof() override { return "movieclip"; }

    sprite_instance(player* owner, movie_definition_sub* definition, root* movie_root, character* parent, int id);
    ~sprite_instance() override;

    void retire() override;
    /// Gives a recycled instance its new definition and movie.
    void set_definition(movie_definition_sub* definition, root* movie_root);

    character_def* get_character_def() override { return m_definition.get_ptr(); }
    movie_definition* get_movie_definition() override { return m_definition.get_ptr(); }
    character_def* find_exported_resource(const qb_string& name) override;
    /// Both are 0 unless the clip is a whole movie.
    int get_loaded_bytes() const;
    int get_file_bytes() const;

    // The timeline (sprite_timeline.cpp).

    int get_current_frame() const override { return m_current_frame; }
    int get_frame_count() const override { return m_definition->get_frame_count(); }
    int get_loading_frame() const override { return m_definition->get_loading_frame(); }
    play_state get_play_state() const override { return m_play_state; }
    void set_play_state(play_state state) override;

    /// Jumps and stops; the target frame's actions run on the next advance. Only stops, with false, for the current
    /// frame, one that does not exist, or a jump that the frame's scripts cannot pay for: a jump weighs the frames
    /// that it replays, and one refused so stays where it was, and spends the budget.
    bool goto_frame(int frame) override;
    /// A number, counted from 1, or a label.
    bool goto_frame(const qb_string& frame);
    bool goto_labeled_frame(const qb_string& label) override;
    /// -1 when there is no such label.
    int get_frameid_from_label(const qb_string& label) const;

    void construct() override;
    void advance(float seconds) override;

    void execute_frame_tags(int frame, bool state_only = false) override;
    void execute_frame_tags_reverse(int frame);
    /// Charges a jump from `from` to `to` to the frame's budget; false when it cannot be paid.
    bool pay_for_jump(int from, int to) const;
    void execute_remove_tags(int frame);
    execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int id) override;

    void add_action_buffer(action_buffer* actions) override { m_pending_actions.push_back(actions); }
    /// Runs the pending actions, then the pending frame script.
    void do_actions();
    void do_actions(const array<action_buffer*>& actions) override;
    void do_init_actions();
    /// Runs the actions of a frame, given by label or by number from 1, without going there.
    void call_frame_actions(const as_value& frame) override;
    /// Binds a function to a frame; it runs after the frame's actions.
    void add_script(int frame, as_function* script);
    void set_frame_script(int frame);

    // Children (sprite_children.cpp).

    display_list& get_display_list() { return m_display_list; }
    int get_highest_depth() const { return m_display_list.get_highest_depth(); }
    /// The first child with that id, or null.
    character* get_character(int id) override;
    /// -1 when the depth is free.
    int get_id_at_depth(int depth) const;

    /// A child of the same id and name at that depth is only moved, and null returned.
    character* add_display_object(int id, const qb_string& name, std::span<const swf_event> handlers, int depth,
                                  bool replace, const placement& where) override;
    void move_display_object(int depth, const placement& where) override;
    void replace_display_object(int id, const qb_string& name, int depth, const placement& where) override;
    void replace_display_object(character* child, const qb_string& name, int depth, const placement& where) override;
    void remove_display_object(int depth, int id) override;
    void remove_display_object(character* child) override;
    void remove_display_object(const qb_string& name) override;
    void clear_display_objects() override;

    /// Null unless the name exports a sprite.
    character* attach_movie(const qb_string& export_name, const qb_string& name, int depth);
    character* add_empty_movieclip(const qb_string& name, int depth);
    /// A text field of that place and size in pixels, in a default font.
    character* create_text_field(const qb_string& name, int depth, int x, int y, int width, int height);
    /// A copy beside this clip.
    character* clone_display_object(const qb_string& name, int depth) override;
    /// An instance of the definition takes over this clip's name, depth and transforms.
    character* replace_me(character_def* definition) override;
    /// The same with a movie. In place of the root clip it becomes the player's new root.
    character* replace_me(movie_definition* movie) override;

    // Scripts (sprite_members.cpp).

    using character::call_method;
    using character::get_member;
    using character::set_member;
    /// A child's name wins over a member.
    bool get_member(const qb_string& name, as_value* out) override;
    bool set_member(const qb_string& name, const as_value& value) override;
    void notify_set_member(const qb_string& name, const as_value& value) override;
    void enumerate(as_environment* env) override;
    bool on_event(const event_id& event) override;
    /// Made on first use.
    as_environment* get_environment() override;
    /// The shape that drawing methods add to, made on first use at the next free depth.
    canvas* get_canvas();
    /// Takes the canvas off the display list and forgets it, so that drawing starts afresh.
    void clear_canvas();
    /// The clip's Transform object, made on first use and handed out again after.
    as_transform* get_transform();

    /// The name is looked up as a variable. The result is the text of a string, and empty for anything else.
    qb_string call_method(const char* name, const as_value* arguments, int count) override;
    qb_string call_method_args(const char* name, const char* format, va_list arguments) override;
    void set_variable(const char* path, const char* text) override;
    void set_variable(const char* path, const wchar_t* text) override;
    /// Valid until the next call on any clip.
    qb_string get_variable(const char* path) override;

    void this_alive() override;
    void clear_refs(visited_set* visited, as_object* target) override;
    using character::dump;
    void dump(qb_string& indent) override;

    // Drawing, geometry and the mouse (sprite_instance.cpp).

    void display() override;
    void attach_display_callback(const char* path, display_callback callback, void* data) override;
    void update_world_matrix() override;
    void update_world_cxform() override;
    /// rect::empty when no child has an extent.
    void get_bound(rect* bound) override;

    /// Whether the two bounds overlap. A clip without extent hits nothing.
    bool hit_test(character* other);
    /// With `shape`, against the children's outlines, in the parent's twips; else against the bound, in the movie's.
    bool hit_test(float x, float y, bool shape);
    bool hit_test(float x, float y) override { return hit_test(x, y, true); }
    /// The outermost clip around the hit shape that takes mouse events. Nothing below a child named "hitzone" is hit.
    character* get_topmost_mouse_entity(float x, float y) override;
    bool can_handle_mouse_event() override;
    bool has_keypress_event() override;
    /// The clip's own `enabled`; is_enabled() also asks its ancestors.
    bool get_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }
    bool is_enabled() const override;

    // Answered by the root; they do nothing once it is gone.

    root* get_movie_root() const;
    character* get_root_movie() override;
    void get_mouse_state(int* x, int* y, int* buttons) override;
    float get_pixel_scale() const override;
    float get_background_alpha() const override;
    void set_background_color(rgba color) override;
    void get_drag_state(drag_state* out) override;
    void set_drag_state(const drag_state& state) override;
    void stop_drag() override;
    void set_fps(float frames_per_second);

private:
    struct init_actions : swf_allocated {
        array<action_buffer*> queue;
        array<bool> collected;  ///< For each frame.
    };

    /// Keeps the clip out of the pool, and it and its movie alive, while scripts run that could let go of them.
    struct hold {
        explicit hold(sprite_instance* held);
        ~hold();
        smart_ptr<player> owner;
        smart_ptr<root> movie_root;
        smart_ptr<sprite_instance> clip;
    };

    void run_goto_actions();
    void run_queue(array<action_buffer*>& queue);
    void step_frame();
    void remove_children_of_later_frames();
    void collect_init_actions(int frame);
    int resolve_frame(const as_value& frame) const;
    sprite_instance* create_child_clip(movie_definition_sub* definition, int id, const qb_string& name);
    /// The child, when it is still one.
    character* if_listed(character* child) const;
    character* yield_place_to(character* successor);
    template <class Text>
    void set_text_variable(const char* path, const Text* text);

    smart_ptr<movie_definition_sub> m_definition;
    weak_ptr<root> m_root;
    /// Where the last event's handler was found among the clip's own members, while no name changes where it leads
    /// (`scope_version::of_names`): a handler replaced or deleted is read there again.
    struct kept_handler {
        std::uint64_t version = 0;
        const qb_string* name = nullptr;
        as_value* value = nullptr;
    };
    kept_handler m_kept_handler;
    /// The handler of `name` in `out`, as `get_member` finds it.
    bool find_handler(const qb_string& name, as_value* out);
    /// `on_event` for a caller that holds the clip already.
    bool run_handler(const event_id& event);
    display_list m_display_list;

    /// The buffers belong to the definition's tags.
    array<action_buffer*> m_pending_actions;
    array<action_buffer*> m_goto_actions;
    std::unique_ptr<init_actions> m_init_actions;
    std::unique_ptr<as_environment> m_environment;
    hash<int, smart_ptr<as_function>> m_frame_scripts;
    smart_ptr<as_function> m_pending_frame_script;
    smart_ptr<as_transform> m_transform;
    smart_ptr<character> m_canvas;

    int m_current_frame = 0;
    play_state m_play_state = PLAY;
    bool m_has_enter_frame_handler = false;
    bool m_enabled = true;
    bool m_constructed = false;
    bool m_advanced_once = false;
};

}  // namespace qbswf
