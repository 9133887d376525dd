/*
 * Places, moves, replaces and removes a clip's children, both for the tags of its timeline and for
 * scripts. Changing the display list can run scripts that take away the new child or this clip, so
 * methods keep a `hold` on the clip meanwhile. A character handed back after being placed goes
 * through if_listed() first, so null can mean that it was made but is already gone.
 */
#include "qbswf/base/log.h"
#include "qbswf/shape/canvas.h"
#include "qbswf/swf/sprite_definition.h"
#include "qbswf/swf/swf_event.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

namespace qbswf {
namespace {

/// The id of a child that no tag placed: one that comes from an export or a file has none, any other has 0.
constexpr int NO_ID = -1;
constexpr int SCRIPT_MADE_ID = 0;

}  // namespace

character* sprite_instance::get_character(int id) {
    for (const smart_ptr<character>& child : m_display_list) {
        if (child->get_id() == id) return child.get_ptr();
    }
    return nullptr;
}

int sprite_instance::get_id_at_depth(int depth) const {
    const character* child = m_display_list.get_character_at_depth(depth);
    // The -1 of an empty depth is also the value of NO_ID, so a child without an id gives the same
    // answer.
    return child ? child->get_id() : -1;
}

character* sprite_instance::if_listed(character* child) const {
    // Callers keep their own reference to the child, so the pointer compared is that of a living
    // object even after its removal.
    return m_display_list.get_character_by_ptr(child) >= 0 ? child : nullptr;
}

character* sprite_instance::add_display_object(int id, const qb_string& name, std::span<const swf_event> handlers,
                                               int depth, bool replace, const placement& where) {
    character_def* definition = m_definition->get_character_def(id);
    if (!definition) {
        log_error("sprite::add_display_object(): unknown cid = %d\n", id);
        return nullptr;
    }
    if (!can_contain(definition)) return nullptr;

    // A timeline that loops or jumps back places its children again; they keep their state.
    const character* present = m_display_list.get_character_at_depth(depth);
    // Depth, id and name must all match. The result is then null because nothing new was made, not
    // because placing failed, and the handlers are not set again.
    if (present && present->get_id() == id && present->get_name() == name) {
        move_display_object(depth, where);
        return nullptr;
    }

    const hold held(this);
    const smart_ptr<character> child = definition->create_character_instance(this, id);
    if (!child) return nullptr;
    // The name and the handlers are in place before the child is listed, and CONSTRUCT is sent
    // last, so its handler finds a named child at its depth.
    child->set_name(name);
    for (const swf_event& handler : handlers) child->set_member(handler.event.get_function_name(), handler.method);
    m_display_list.add_display_object(child.get_ptr(), depth, replace, where);
    child->on_event(event_id::CONSTRUCT);
    return if_listed(child.get_ptr());
}

void sprite_instance::move_display_object(int depth, const placement& where) {
    m_display_list.move_display_object(depth, where);
}

void sprite_instance::replace_display_object(int id, const qb_string& name, int depth, const placement& where) {
    character_def* definition = m_definition->get_character_def(id);
    if (!definition) {
        log_error("sprite::replace_display_object(): unknown cid = %d\n", id);
    } else if (can_contain(definition)) {
        replace_display_object(definition->create_character_instance(this, id), name, depth, where);
    }
}

void sprite_instance::replace_display_object(character* child, const qb_string& name, int depth,
                                             const placement& where) {
    // Null is let through to here, so the overload above need not test what the definition made.
    if (!child) return;
    const hold held(this);
    // An empty name leaves the child with the one it has.
    if (!name.empty()) child->set_name(name);
    m_display_list.replace_display_object(child, depth, where);
}

void sprite_instance::remove_display_object(int depth, int id) {
    const hold held(this);
    m_display_list.remove_display_object(depth, id);
}

void sprite_instance::remove_display_object(character* child) {
    const hold held(this);
    m_display_list.remove_display_object(child);
}

void sprite_instance::remove_display_object(const qb_string& name) {
    // The name is turned into a depth and an id, and a name that no child has changes nothing.
    if (const character* child = m_display_list.get_character_by_name(name)) {
        remove_display_object(child->get_depth(), child->get_id());
    }
}

void sprite_instance::clear_display_objects() {
    const hold held(this);
    m_display_list.clear();
}

sprite_instance* sprite_instance::create_child_clip(movie_definition_sub* definition, int id, const qb_string& name) {
    // The player is used without a test, so callers look at held.owner before they come here.
    sprite_instance* clip = get_player()->create_sprite_instance(definition, get_movie_root(), this, id);
    clip->set_name(name);
    return clip;
}

character* sprite_instance::attach_movie(const qb_string& export_name, const qb_string& name, int depth) {
    const hold held(this);
    // Only exported clips can be attached; a symbol of another kind gives null, as an unknown name
    // does.
    auto* symbol = cast_to<sprite_definition>(find_exported_resource(export_name));
    if (!symbol || !held.owner) return nullptr;

    const smart_ptr<sprite_instance> clip = create_child_clip(symbol, NO_ID, name);
    m_display_list.add_display_object(clip.get_ptr(), depth, true);
    // The clip plays its first frame at once, so the caller gets it with its contents. Both
    // placing and playing can run scripts, hence a check before and another after.
    if (if_listed(clip.get_ptr())) clip->advance(1.0f);
    return if_listed(clip.get_ptr());
}

character* sprite_instance::add_empty_movieclip(const qb_string& name, int depth) {
    const hold held(this);
    if (!held.owner) return nullptr;
    const smart_ptr<sprite_instance> clip =
        create_child_clip(new sprite_definition(held.owner.get_ptr(), nullptr), SCRIPT_MADE_ID, name);
    m_display_list.add_display_object(clip.get_ptr(), depth, true);
    return if_listed(clip.get_ptr());
}

character* sprite_instance::create_text_field(const qb_string& name, int depth, int x, int y, int width, int height) {
    const hold held(this);
    if (!held.owner) return nullptr;
    const smart_ptr<edit_text_character_def> definition =
        new edit_text_character_def(held.owner.get_ptr(), width, height);
    const smart_ptr<character> field = definition->create_character_instance(this, SCRIPT_MADE_ID);
    if (!field) return nullptr;
    field->set_name(name);
    m_display_list.add_display_object(field.get_ptr(), depth, true);
    matrix moved;
    // Pixels become twips, 20 to each: x 15 is stored as 300.
    moved.set_translation(static_cast<float>(x) * 20.0f, static_cast<float>(y) * 20.0f);
    field->set_matrix(moved);
    return if_listed(field.get_ptr());
}

canvas* sprite_instance::get_canvas() {
    // The canvas is made on first use and kept. If no instance comes of it, m_canvas stays null
    // and the next call tries again.
    if (!m_canvas) {
        const hold held(this);
        if (!held.owner) return nullptr;
        const smart_ptr<canvas> drawing = new canvas(held.owner.get_ptr());
        m_canvas = drawing->create_character_instance(this, NO_ID);
        if (!m_canvas) return nullptr;
        m_display_list.add_display_object(m_canvas.get_ptr(), get_highest_depth(), true);
    }
    // What is returned is the definition behind the listed character, not the character itself.
    return cast_to<canvas>(m_canvas->get_character_def());
}

void sprite_instance::clear_canvas() {
    if (!m_canvas) return;
    const smart_ptr<character> drawing = m_canvas;
    // Forgotten before it is removed, so a get_canvas() call made during the removal starts a new
    // drawing. The local reference keeps the old one alive until then.
    m_canvas = nullptr;
    remove_display_object(drawing.get_ptr());
}

character* sprite_instance::clone_display_object(const qb_string& name, int depth) {
    const hold held(this);
    const smart_ptr<sprite_instance> parent = cast_to<sprite_instance>(get_parent());
    if (!parent || !held.owner) {
        log_error("can't clone _root\n");
        return nullptr;
    }

    // A clone never takes over the id of a tag: 7 becomes 0, while NO_ID is kept.
    const int id = get_id() == NO_ID ? NO_ID : SCRIPT_MADE_ID;
    const smart_ptr<sprite_instance> clone = parent->create_child_clip(m_definition.get_ptr(), id, name);
    // The ratio and clip depth go in with the placement; colour, matrix, effect and the rest
    // follow once the clone is listed.
    parent->m_display_list.add_display_object(clone.get_ptr(), depth, true,
                                              {.ratio = get_ratio(), .clip_depth = get_clip_depth()});
    clone->set_cxform(get_cxform());
    clone->set_matrix(get_matrix());
    clone->set_effect(get_effect());
    copy_to(clone.get_ptr());
    return parent->if_listed(clone.get_ptr());
}

character* sprite_instance::yield_place_to(character* successor) {
    const smart_ptr<character> held = successor;
    const smart_ptr<sprite_instance> parent = cast_to<sprite_instance>(get_parent());
    if (!held || !parent) return nullptr;
    // The successor takes over name, depth, ratio and clip depth. This clip may lose its place in
    // the list here, so both callers hold it until they return.
    parent->replace_display_object(successor, get_name(), get_depth(),
                                   {.ratio = get_ratio(), .clip_depth = get_clip_depth()});
    return parent->if_listed(successor);
}

character* sprite_instance::replace_me(character_def* definition) {
    const hold held(this);
    if (!get_parent()) {
        log_error("character can't replace _root\n");
        return nullptr;
    }
    return yield_place_to(definition->create_character_instance(get_parent(), SCRIPT_MADE_ID));
}

character* sprite_instance::replace_me(movie_definition* movie) {
    const hold held(this);
    auto* definition = cast_to<movie_definition_sub>(movie);
    if (!definition || !held.owner) return nullptr;
    // A child gives up its place within its parent. A root clip has none to give, so the movie
    // gets a root of its own, which the player adopts.
    if (get_parent()) {
        return yield_place_to(held.owner->create_sprite_instance(definition, get_movie_root(), get_parent(), NO_ID));
    }

    const smart_ptr<root> loaded = movie->create_instance();
    if (!loaded) return nullptr;
    held.owner->adopt_root(loaded.get_ptr());
    return loaded->get_root_movie();
}

}  // namespace qbswf
