/*
 * Sets a clip up and takes it down for reuse, draws it, measures it, finds what the mouse hits in
 * it, and passes questions about the movie on to the root. Drawing, bounds and hit tests recurse
 * through the display list, and each level applies or undoes only its own matrix. The constructor
 * and a recycled instance both go through set_definition(), while retire() drops what the scripts
 * and the timeline built up. The root is held weakly, so whatever needs it asks first whether it
 * is still there.
 */
#include "qbswf/timeline/sprite_instance.h"

#include "qbswf/base/host_hooks.h"
#include "qbswf/classes/as_transform.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/script/as_function.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/scene_binding.h"

namespace qbswf {
namespace {

// A clip's get_bound() has already applied its own matrix, so only the parent's world matrix is
// still to come. Applying the character's own world matrix here would count its matrix twice.
// Without a parent the bound is returned as it is.
rect world_bound_of(character& shown) {
    rect bound = rect::empty;
    shown.get_bound(&bound);
    if (character* parent = shown.get_parent()) parent->get_world_matrix().transform(&bound);
    return bound;
}

}  // namespace

// The weak link to the root becomes a strong one for as long as the hold lives. Members are
// destroyed in reverse order, so the clip is let go first, then its movie and last the player.
sprite_instance::hold::hold(sprite_instance* held)
    : owner(held->get_player()), movie_root(held->get_movie_root()), clip(held) {}

sprite_instance::hold::~hold() = default;

sprite_instance::sprite_instance(player* owner, movie_definition_sub* definition, root* movie_root, character* parent,
                                 int id)
    : character(owner, parent, id, AS_SPRITE) {
    set_definition(definition, movie_root);
    stamp_alive();
}

sprite_instance::~sprite_instance() = default;

void sprite_instance::set_definition(movie_definition_sub* definition, root* movie_root) {
    m_definition = definition;
    m_root = movie_root;
    // Without init actions the pointer stays null, which collect_init_actions() and
    // do_init_actions() take as nothing to do. The flags are indexed by frame, so their number has
    // to match the definition's frame count.
    if (definition->has_init_actions()) {
        m_init_actions = std::make_unique<init_actions>();
        m_init_actions->collected.resize(definition->get_frame_count());
    }
    if (player* owner = get_player()) set_ctor(owner->get_clip_constructor());
}

void sprite_instance::retire() {
    character::retire();
    m_display_list.discard();
    m_pending_actions.truncate(0);
    m_goto_actions.truncate(0);
    m_init_actions.reset();
    m_environment.reset();
    m_frame_scripts.clear();
    m_pending_frame_script = nullptr;
    m_transform = nullptr;
    m_canvas = nullptr;
    // From here on the fields return to the values that a new instance starts with. With
    // m_constructed and m_advanced_once down, the next advance constructs the clip and fires its
    // load event again. The definition and the root are left for set_definition() to replace.
    m_current_frame = 0;
    m_play_state = PLAY;
    m_has_enter_frame_handler = false;
    m_enabled = true;
    m_constructed = false;
    m_advanced_once = false;
}

character_def* sprite_instance::find_exported_resource(const qb_string& name) {
    // Only a whole movie is asked for its own exports; a sprite inside one goes straight to the
    // inherited lookup.
    character_def* own = m_definition->is(AS_MOVIE_DEF_IMPL) ? m_definition->get_exported_resource(name) : nullptr;
    return own ? own : character::find_exported_resource(name);
}

int sprite_instance::get_loaded_bytes() const {
    const auto* movie = cast_to<movie_def_impl>(m_definition.get_ptr());
    return movie ? movie->get_loaded_bytes() : 0;
}

int sprite_instance::get_file_bytes() const {
    const auto* movie = cast_to<movie_def_impl>(m_definition.get_ptr());
    return movie ? movie->get_file_bytes() : 0;
}

void sprite_instance::display() {
    if (!get_visible() || get_scene_node()) return;
    const hold held(this);
    // A clip may be drawn before its first advance. Advancing it here makes sure that it is
    // constructed and its load handler has run before its children are drawn.
    if (!m_advanced_once) advance(1.0f);

    // Only the outermost clip's blend mode counts.
    const blend_mode::id blend = get_effect().blend;
    render_handler* handler = render_handler_of(held.owner.get_ptr());
    // An entry on the stack means that an enclosing clip has already set its mode, so this one
    // leaves the handler alone. The answer is kept in a variable because the stack changes below,
    // and the pop must match the push.
    const bool blends = blend != blend_mode::NONE && m_display_list.size() > 0 && handler && held.owner &&
                        held.owner->get_blend_mode_stack().empty();
    if (blends) {
        held.owner->get_blend_mode_stack().push_back(blend);
        handler->set_blend_mode(blend);
    }
    m_display_list.display();
    if (blends) {
        held.owner->get_blend_mode_stack().pop_back();
        handler->set_blend_mode(blend_mode::NONE);
    }
    do_display_callback();
}

void sprite_instance::attach_display_callback(const char* path, display_callback callback, void* data) {
    const hold held(this);
    // The path is resolved like a script variable, seen from this clip. A path that does not lead
    // to a character is ignored.
    const as_value named = get_environment()->get_variable(path);
    if (character* target = cast_to<character>(named.to_object())) target->set_display_callback(callback, data);
}

void sprite_instance::update_world_matrix() {
    character::update_world_matrix();
    for (const smart_ptr<character>& child : m_display_list) child->update_world_matrix();
}

void sprite_instance::update_world_cxform() {
    character::update_world_cxform();
    for (const smart_ptr<character>& child : m_display_list) child->update_world_cxform();
}

void sprite_instance::get_bound(rect* bound) {
    *bound = rect::empty;
    for (const smart_ptr<character>& child : m_display_list) {
        rect part;
        child->get_bound(&part);
        // A child without width or height adds nothing, so a flat line of height 0 does not widen
        // the bound.
        if (!(part.width() > 0 && part.height() > 0)) continue;
        // The child's bound is in this clip's space and the result is wanted in the parent's. With
        // a matrix that only moves by 50, a child from 0 to 100 counts as 50 to 150.
        get_matrix().transform(&part);
        bound->expand_to_rect(part);
    }
}

bool sprite_instance::hit_test(character* other) {
    return world_bound_of(*this).overlaps(world_bound_of(*other));
}

bool sprite_instance::hit_test(float x, float y, bool shape) {
    // The bound test ignores visibility, unlike the shape test below.
    if (!shape) return world_bound_of(*this).point_test(x, y);
    if (!get_visible()) return false;
    // Undoing this clip's matrix gives the point in the space that the children take as their
    // parent's. In a clip that is only moved by 100, an x of 130 reaches them as 30.
    const point local = get_matrix().transform_by_inverse({x, y});
    for (const smart_ptr<character>& child : m_display_list) {
        if (child->get_visible() && child->hit_test(local.x, local.y)) return true;
    }
    return false;
}

character* sprite_instance::get_topmost_mouse_entity(float x, float y) {
    if (!get_visible()) return nullptr;
    if (scene_binding* node = get_scene_node()) node->get_local_mouse(this, &x, &y);
    const point local = get_matrix().transform_by_inverse({x, y});

    bool anything_hit = false;
    character* last_result = nullptr;
    // Children are asked from the end of the list, so a later one wins over an earlier one.
    for (int index = m_display_list.size() - 1; index >= 0; --index) {
        character* child = m_display_list.get_character(index);
        if (!child->get_visible()) continue;
        last_result = child->get_topmost_mouse_entity(local.x, local.y);
        // Remembers a hit on a child that takes no events, which the next child's null would
        // otherwise wipe out of last_result.
        anything_hit |= last_result != nullptr;
        if ((last_result && last_result->can_handle_mouse_event()) || child->get_name() == "hitzone") break;
    }
    // A clip that takes events claims any hit inside it, even one on a child that takes events
    // too. That is how the outermost one wins as the recursion returns.
    return anything_hit && can_handle_mouse_event() ? this : last_result;
}

bool sprite_instance::can_handle_mouse_event() {
    if (!is_enabled()) return false;
    const auto ask_host = s_host_hooks.sprite_can_handle_mouse_event_callback;
    // The flag is raised by notify_set_member(); the host is asked only when it is down.
    return m_has_mouse_handler || (ask_host && ask_host(this));
}

bool sprite_instance::has_keypress_event() {
    as_value handler;
    return get_member(event_id(event_id::KEY_PRESS).get_function_name(), &handler);
}

bool sprite_instance::is_enabled() const {
    return m_enabled && (!get_parent() || get_parent()->is_enabled());
}

root* sprite_instance::get_movie_root() const {
    return m_root.get_ptr();
}

character* sprite_instance::get_root_movie() {
    return m_root ? m_root->get_root_movie() : nullptr;
}

void sprite_instance::get_mouse_state(int* x, int* y, int* buttons) {
    *x = *y = *buttons = 0;
    if (m_root) m_root->get_mouse_state(x, y, buttons);
}

float sprite_instance::get_pixel_scale() const {
    return m_root ? m_root->get_pixel_scale() : 1;
}

float sprite_instance::get_background_alpha() const {
    return m_root ? m_root->get_background_alpha() : 1;
}

void sprite_instance::set_background_color(rgba color) {
    if (m_root) m_root->set_background_color(color);
}

void sprite_instance::get_drag_state(drag_state* out) {
    // Once the root is gone, the caller's structure is left untouched.
    if (m_root) *out = m_root->get_drag_state();
}

void sprite_instance::set_drag_state(const drag_state& state) {
    if (m_root) m_root->set_drag_state(state);
    // A drag is carried out in advance(), so the dragged character has to be advanced even if
    // nothing else in it moves.
    if (state.dragged) state.dragged->notify_need_advance();
}

void sprite_instance::stop_drag() {
    if (m_root) m_root->stop_drag();
}

void sprite_instance::set_fps(float frames_per_second) {
    if (m_root) m_root->set_frame_rate(frames_per_second);
}

}  // namespace qbswf
