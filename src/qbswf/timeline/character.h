#pragma once

#include "qbswf/base/array.h"
#include "qbswf/script/as_object.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/effect.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/swf/placement.h"

#include "kelvor/core/math/dimension2d.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <span>

namespace kelvor::scene {
class ISceneNode;
}

namespace qbswf {

class action_buffer;
class character;
class character_def;
class display_list;
class execute_tag;
class movie_definition;
class scene_binding;
struct swf_event;

/// What a display callback is told about the character that has just been drawn.
struct render_state {
    character* instance;
    matrix world_matrix;
    cxform world_cxform;
};

/// Anything that can stand on a display list; also a script object with the standard members `_x`, `_alpha` and so on.
///
/// The timeline operations do nothing here, so that tags, scripts and the host can use any character as a clip.
class character : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_CHARACTER;
    bool is(int class_id) const override { return class_id == AS_CHARACTER || class_id == AS_OBJECT; }

    /// The deepest that a character may stand below its root: everything that walks the tree recurses.
    static constexpr int MAX_NESTING = 128;

    enum play_state : std::int8_t { PLAY = 0, STOP = 1 };
    using display_callback = void (*)(render_state& state, void* data);

    struct drag_state {
        weak_ptr<character> dragged;
        bool offset_recorded = false;
        bool lock_center = false;
        bool bounded = false;
        rect bound = {0, 1, 0, 1};  ///< In movie pixels.
        point offset;               ///< From the character's origin to the mouse, in twips.
    };

    /// `class_code` picks the pool that the instance returns to.
    character(player* owner, character* parent, int id, as_class_id class_code);
    ~character() override;

    // Place in the tree.

    int get_id() const { return m_id; }
    as_class_id get_class_code() const { return m_class_code; }
    /// Null when there is none, or it is gone.
    character* get_parent() const { return m_parent.get_ptr(); }
    void set_parent(character* parent);
    /// The number of ancestors.
    int get_nesting() const;
    const qb_string& get_name() const { return *m_name; }
    void set_name(const qb_string& name);
    int get_depth() const { return m_depth; }
    /// Only the low 16 bits count. The display list is not told.
    void set_depth(int depth) { m_depth = static_cast<std::uint16_t>(depth); }
    std::uint16_t get_clip_depth() const { return m_clip_depth; }
    float get_ratio() const { return m_ratio; }
    bool get_visible() const { return m_visible; }
    void set_visible(bool visible) { m_visible = visible; }

    virtual character_def* get_character_def() { return nullptr; }
    virtual character* get_root_movie();
    /// What a standard property reads as when no member, child or method of that name stands before it; false for
    /// one that characters do not answer.
    bool get_standard_value(as_standard_member member, as_value* out);
    virtual movie_definition* get_movie_definition();
    virtual character_def* find_exported_resource(const qb_string& name);
    virtual character* get_character(int /*id*/) { return nullptr; }

    // Transforms. The setters take copies; until then a character shares the records of the tag that placed it.

    const matrix& get_matrix() const { return *m_matrix; }
    const cxform& get_cxform() const { return *m_cxform; }
    const effect& get_effect() const { return *m_effect; }
    void set_matrix(const matrix& m);
    void set_cxform(const cxform& cx);
    void set_effect(const effect& effects);

    /// The products of all transforms from the root down; recomputed only after a change.
    const matrix& get_world_matrix();
    const cxform& get_world_cxform();
    /// The highest of this character and its ancestors whose transform has changed, or null.
    character* get_world_matrix_root_change();
    character* get_world_cxform_root_change();
    virtual void update_world_matrix();
    virtual void update_world_cxform();

    /// In the parent's twips.
    virtual void get_bound(rect* bound);
    virtual float get_width();
    virtual float get_height();

    // Script members.

    using as_object::get_member;
    using as_object::set_member;
    bool get_member(const qb_string& name, as_value* out) override;
    bool set_member(const qb_string& name, const as_value& value) override;

    /// What the method returned, as text; empty for a character with no script.
    virtual qb_string call_method(const char* name, const char* format, ...);
    virtual qb_string call_method_args(const char* name, const char* format, va_list arguments);
    virtual qb_string call_method(const char* name, const as_value* arguments, int count);
    virtual void set_variable(const char* /*path*/, const char* /*text*/) {}
    virtual void set_variable(const char* /*path*/, const wchar_t* /*text*/) {}
    virtual qb_string get_variable(const char* /*path*/) { return {}; }

    // Life.

    /// Resets a pooled instance for a new life.
    virtual void recycle(character* parent, int id);
    /// Lets go of what an instance should not hold while it waits in a pool.
    virtual void retire();
    virtual void construct() {}
    void advance(float /*seconds*/) override { m_needs_advance = false; }
    /// Whether this character or one below it has anything to do next frame.
    bool needs_advance() const { return m_needs_advance; }
    /// Gives the number of clips told, itself and those that hold it.
    int notify_need_advance();

    // Drawing.

    virtual void display() {}
    /// Runs after each drawing of the character; null removes it.
    virtual void set_display_callback(display_callback callback, void* data);
    virtual void attach_display_callback(const char* /*path*/, display_callback /*callback*/, void* /*data*/) {}
    /// Does nothing without a callback.
    void do_display_callback();

    /// The scene node that draws this character in place of its parent, or null.
    scene_binding* get_scene_node() const;
    /// The node must unbind its characters, with null, before it dies.
    void set_scene_node(scene_binding* node);
    void detach_scene_node();
    /// Shows this character on the target's mesh, through the target's child scene node of that name (made when there
    /// is none). With `replace` the node drops the characters that it showed before.
    void attach_scene_node(kelvor::scene::ISceneNode* target, const kelvor::core::dimension2di& size, bool replace);

    // The mouse and keys. Points are in the parent's twips.

    virtual character* get_topmost_mouse_entity(float /*x*/, float /*y*/) { return nullptr; }
    virtual bool hit_test(float /*x*/, float /*y*/) { return false; }
    virtual void get_mouse_state(int* x, int* y, int* buttons);
    virtual bool can_handle_mouse_event() { return false; }
    /// Whether a mouse or key handler has ever been assigned.
    bool has_mouse_handler() const { return m_has_mouse_handler; }
    virtual bool has_keypress_event() { return false; }
    virtual bool get_track_as_menu() const { return false; }
    virtual bool is_enabled() const { return true; }

    virtual void get_drag_state(drag_state* out);
    virtual void set_drag_state(const drag_state& /*state*/) {}
    virtual void stop_drag() {}
    /// Follows the mouse, when this is the character being dragged.
    void do_mouse_drag();

    // The timeline. Frames count from 0.

    virtual int get_current_frame() const { return -1; }
    virtual int get_frame_count() const { return -1; }
    virtual int get_loading_frame() const { return -1; }
    virtual bool has_looped() const { return false; }
    virtual play_state get_play_state() const { return STOP; }
    virtual void set_play_state(play_state /*state*/) {}
    virtual bool goto_frame(int /*frame*/) { return false; }
    virtual bool goto_labeled_frame(const qb_string& /*label*/) { return false; }
    virtual void execute_frame_tags(int /*frame*/, bool /*state_only*/ = false) {}
    virtual execute_tag* find_previous_replace_or_add_tag(int /*frame*/, int /*depth*/, int /*id*/) { return nullptr; }
    virtual void add_action_buffer(action_buffer* /*actions*/) {}
    virtual void do_actions(const array<action_buffer*>& /*actions*/) {}
    virtual void call_frame_actions(const as_value& /*frame*/) {}

    // Children.

    virtual character* add_display_object(int /*id*/, const qb_string& /*name*/,
                                          std::span<const swf_event> /*handlers*/, int /*depth*/, bool /*replace*/,
                                          const placement& /*where*/) {
        return nullptr;
    }
    virtual void move_display_object(int /*depth*/, const placement& /*where*/) {}
    virtual void replace_display_object(int /*id*/, const qb_string& /*name*/, int /*depth*/, const placement&) {}
    virtual void replace_display_object(character* /*child*/, const qb_string& /*name*/, int /*depth*/,
                                        const placement&) {}
    /// An id of -1 matches any.
    virtual void remove_display_object(int /*depth*/, int /*id*/) {}
    virtual void remove_display_object(character* /*child*/) {}
    virtual void remove_display_object(const qb_string& /*name*/) {}
    virtual void clear_display_objects() {}
    virtual character* clone_display_object(const qb_string& /*name*/, int /*depth*/) { return nullptr; }
    virtual character* replace_me(character_def* /*definition*/) { return nullptr; }
    virtual character* replace_me(movie_definition* /*movie*/) { return nullptr; }
    /// Whether the timeline's moves apply to this character.
    virtual bool get_accept_anim_moves() const { return true; }

    // The movie around the character.

    virtual float get_pixel_scale() const { return 1; }
    virtual void set_background_color(rgba /*color*/) {}
    virtual void set_background_alpha(float /*alpha*/) {}
    virtual float get_background_alpha() const { return 1; }
    virtual void set_display_viewport(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual void set_display_bounds(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual void* get_userdata() const { return nullptr; }
    virtual void set_userdata(void* /*data*/) {}
    virtual int get_movie_version() const { return 0; }
    virtual int get_movie_width() const { return 0; }
    virtual int get_movie_height() const { return 0; }
    virtual float get_movie_fps() const { return 0; }

protected:
    /// False, with a log line, when an instance of the definition below this character would bring another one, and so
    /// on without end.
    bool can_contain(const character_def* definition);

    /// Set while the character builds its first children.
    bool m_being_placed = false;
    bool m_needs_advance = true;
    bool m_has_mouse_handler = false;

private:
    friend class display_list;
    friend class player;

    /// What most characters never need: transforms and a name of their own, a callback, a scene node.
    struct custom;

    custom& get_custom();
    /// Shares the records that `where` has, and takes its ratio.
    void apply(const placement& where);
    /// Takes from the character that it replaces the records that `given` lacks.
    void inherit_transforms(const character& replaced, const placement& given);
    character* highest_with(bool character::*flag);
    /// In the movie's twips.
    point get_mouse_position();
    qb_string get_target_path() const;
    bool get_standard_value(const qb_string& name, as_value* out);

    int m_id;
    as_class_id m_class_code;
    weak_ptr<character> m_parent;
    /// The list that holds the character and indexes its name, or null.
    display_list* m_list = nullptr;
    const qb_string* m_name;
    const cxform* m_cxform = &cxform::identity;
    const matrix* m_matrix = &matrix::identity;
    const effect* m_effect = &effect::identity;
    std::unique_ptr<custom> m_custom;
    cxform m_world_cxform;
    matrix m_world_matrix;
    float m_ratio = 0;
    std::uint16_t m_depth = 0;
    std::uint16_t m_clip_depth = 0;
    bool m_world_matrix_dirty = true;
    bool m_world_cxform_dirty = true;
    bool m_visible = true;
    /// Cleared when a collection drops the heap's reference.
    bool m_on_heap = true;
};

}  // namespace qbswf
