/*
 * Implements what all characters share: their place in the tree, local and world transforms,
 * standard script properties, display callbacks, scene nodes and mouse dragging. A character
 * starts by pointing at transform records owned elsewhere and moves to copies in its own custom
 * block once something sets them. Such changes only mark the world transforms dirty; the getters
 * then update from the highest changed ancestor downwards. Questions that a character can't answer
 * itself, such as the root movie or the mouse state, are passed up through the parents.
 */
#include "qbswf/timeline/character.h"

#include "kelvor/core/math/Math.h"
#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/render/scene_node.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/swf/character_def.h"
#include "qbswf/timeline/display_list.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/scene_binding.h"

#include <algorithm>
#include <limits>

namespace qbswf {
namespace {

constexpr float PERCENT = 100.0f;
constexpr float DEGREES_PER_RADIAN = 180 / kelvor::core::PI;

/// 0 for the negative extent of an empty box.
float extent_or_zero(float extent) {
    // The smallest positive normal float is the threshold, so zero, negative and NaN extents all
    // give 0.
    return extent >= std::numeric_limits<float>::min() ? extent : 0;
}

/// A matrix taken apart into what scripts can change one by one.
struct pose {
    explicit pose(const matrix& m)
        : x(m.m02), y(m.m12), x_scale(m.get_x_scale()), y_scale(m.get_y_scale()), rotation(m.get_rotation()) {}

    matrix to_matrix() const {
        matrix m;
        m.set_scale_rotation(x_scale, y_scale, rotation);
        m.set_translation(x, y);
        return m;
    }

    float x, y, x_scale, y_scale, rotation;
};

// Changes one geometric property and leaves the others as they read before. Positions are written
// straight into the matrix; scale, size and rotation go through a pose, from which the whole
// matrix is rebuilt.
void set_geometry(character& target, as_standard_member member, float number) {
    matrix m = target.get_matrix();
    if (member == M_X || member == M_Y) {
        (member == M_X ? m.m02 : m.m12) = finite_or_zero(pixels_to_twips(number));
        return target.set_matrix(m);
    }
    // Rejects zero, negative and NaN sizes; written as a negation because each comparison with NaN
    // is false.
    if ((member == M_WIDTH || member == M_HEIGHT) && !(number > 0)) return;

    pose changed(m);
    switch (member) {
    case M_XSCALE: changed.x_scale = number / PERCENT; break;
    case M_YSCALE: changed.y_scale = number / PERCENT; break;
    // The size is reached by correcting the scale: at 100 pixels wide with a scale of 1, asking
    // for 50 divides by 100 / 50 and gives 0.5.
    case M_WIDTH: changed.x_scale /= twips_to_pixels(target.get_width()) / number; break;
    case M_HEIGHT: changed.y_scale /= twips_to_pixels(target.get_height()) / number; break;
    default: changed.rotation = number * kelvor::core::PI / 180; break;
    }
    target.set_matrix(changed.to_matrix());
}

}  // namespace

// Allocated on first need. m_matrix, m_cxform, m_effect and m_name may point into this block, so
// it has to stay at one address while the character uses them.
struct character::custom : swf_allocated {
    cxform color_transform;
    matrix transform;
    effect effects;
    qb_string name;
    display_callback callback = nullptr;
    void* callback_data = nullptr;
    scene_binding* scene_node = nullptr;
};

character::character(player* owner, character* parent, int id, as_class_id class_code)
    : as_object(owner),
      m_id(id),
      m_class_code(class_code),
      m_parent(parent),
      m_name(&get_empty_name()),
      m_on_heap(owner != nullptr) {}

character::~character() {
    detach_scene_node();
}

character::custom& character::get_custom() {
    if (!m_custom) m_custom = std::make_unique<custom>();
    return *m_custom;
}

// Shared identity records replace the old pointers, so leftover values in a kept custom block no
// longer count. set_parent() marks both world transforms dirty, whether or not the pointers
// change.
void character::recycle(character* parent, int id) {
    m_id = id;
    set_parent(parent);
    m_name = &get_empty_name();
    apply({&cxform::identity, &matrix::identity, &effect::identity});
    m_depth = 0;
    m_clip_depth = 0;
    m_visible = true;
    m_has_mouse_handler = false;
    m_needs_advance = true;
}

void character::retire() {
    clear_script_state();
    detach_scene_node();
    // The block itself is kept for the next life; only the callback must go, or it would fire for
    // whatever the instance becomes.
    if (m_custom) m_custom->callback = nullptr;
}

void character::set_parent(character* parent) {
    // Both world products include the parent's, so neither survives a change of parent.
    m_parent = parent;
    m_world_matrix_dirty = true;
    m_world_cxform_dirty = true;
}

int character::get_nesting() const {
    int nesting = 0;
    for (const character* ancestor = get_parent(); ancestor; ancestor = ancestor->get_parent()) ++nesting;
    return nesting;
}

bool character::can_contain(const character_def* definition) {
    int nesting = 0;
    for (character* holder = this; holder; holder = holder->get_parent()) {
        // this counts as the first holder, so a character with 127 ancestors may still take a
        // child and one with 128 may not. A matching definition is refused only while its holder
        // is being placed; a later, finished nesting of the same definition is allowed up to the
        // limit.
        if (++nesting > MAX_NESTING || (holder->m_being_placed && holder->get_character_def() == definition)) {
            log_error("error: a character contains itself, or is nested too deeply\n");
            return false;
        }
    }
    return true;
}

void character::set_name(const qb_string& name) {
    // The list must drop the entry while the old name can still be read; the new name is indexed
    // only after the switch.
    if (m_list && m_list->is_indexed(this)) m_list->unindex_name(this);
    // A permanent name is shared by address. Any other is copied, since the caller's string may
    // die.
    m_name = name.is_permanent() ? &name : &(get_custom().name = name);
    if (m_list) m_list->index_name(this);
}

character* character::get_root_movie() {
    return m_parent ? m_parent->get_root_movie() : nullptr;
}

movie_definition* character::get_movie_definition() {
    return m_parent ? m_parent->get_movie_definition() : nullptr;
}

character_def* character::find_exported_resource(const qb_string& name) {
    return m_parent ? m_parent->find_exported_resource(name) : nullptr;
}

int character::notify_need_advance() {
    int told = 0;
    // Goes all the way up, because a holder without the flag counts as having nothing to do in
    // itself or below.
    for (character* holder = this; holder; holder = holder->get_parent(), ++told) holder->m_needs_advance = true;
    return told;
}

void character::set_matrix(const matrix& m) {
    // The argument may be the character's current matrix or another's; the copy is complete before
    // the pointer moves to it.
    m_matrix = &(get_custom().transform = m);
    m_world_matrix_dirty = true;
}

void character::set_cxform(const cxform& cx) {
    m_cxform = &(get_custom().color_transform = cx);
    m_world_cxform_dirty = true;
}

void character::set_effect(const effect& effects) {
    m_effect = &(get_custom().effects = effects);
}

// Shares records instead of copying them, so they must outlive their use here. A null record
// leaves the current one in place, but the ratio is always taken.
void character::apply(const placement& where) {
    // Comparing addresses is enough to spot a change here: being given the same record again costs
    // no world update.
    if (where.color_transform && std::exchange(m_cxform, where.color_transform) != where.color_transform) {
        m_world_cxform_dirty = true;
    }
    if (where.transform && std::exchange(m_matrix, where.transform) != where.transform) m_world_matrix_dirty = true;
    if (where.effects) m_effect = where.effects;
    m_ratio = where.ratio;
}

void character::inherit_transforms(const character& replaced, const placement& given) {
    placement inherited = {.color_transform = given.color_transform ? nullptr : replaced.m_cxform,
                           .transform = given.transform ? nullptr : replaced.m_matrix,
                           .effects = given.effects ? nullptr : replaced.m_effect,
                           .ratio = m_ratio};
    // Ratio is passed back unchanged, as apply() would otherwise overwrite it.
    apply(inherited);
    // What lies in the other character's own block dies with it.
    if (const custom* theirs = replaced.m_custom.get()) {
        // Setting the value to itself looks idle, but it copies the record into this character's
        // own block and repoints to it, before the other block is freed.
        if (m_cxform == &theirs->color_transform) set_cxform(*m_cxform);
        if (m_matrix == &theirs->transform) set_matrix(*m_matrix);
        if (m_effect == &theirs->effects) set_effect(*m_effect);
    }
}

character* character::highest_with(bool character::*flag) {
    character* highest = nullptr;
    for (character* holder = this; holder; holder = holder->get_parent()) {
        // There is no early exit: a later match is higher up and replaces the earlier one.
        if (holder->*flag) highest = holder;
    }
    return highest;
}

character* character::get_world_matrix_root_change() {
    return highest_with(&character::m_world_matrix_dirty);
}

character* character::get_world_cxform_root_change() {
    return highest_with(&character::m_world_cxform_dirty);
}

const matrix& character::get_world_matrix() {
    // Starting at the highest changed ancestor means that its own parent is already current, and
    // that everything computed below it builds on fresh values.
    if (character* changed = get_world_matrix_root_change()) changed->update_world_matrix();
    // An update runs down the display lists, and so misses a character that is on none.
    if (m_world_matrix_dirty) update_world_matrix();
    return m_world_matrix;
}

const cxform& character::get_world_cxform() {
    if (character* changed = get_world_cxform_root_change()) changed->update_world_cxform();
    // Catches a character that no display list reaches, as for the matrix.
    if (m_world_cxform_dirty) update_world_cxform();
    return m_world_cxform;
}

// Overrides that go on to children must call this first: a child asks its parent for the world
// matrix, and a parent still dirty would start the update over again.
void character::update_world_matrix() {
    m_world_matrix = m_parent ? m_parent->get_world_matrix() : matrix::identity;
    m_world_matrix.concatenate(*m_matrix);
    m_world_matrix_dirty = false;
}

void character::update_world_cxform() {
    m_world_cxform = m_parent ? m_parent->get_world_cxform() : cxform::identity;
    // Tests for the shared identity by address, which spares the product for characters without a
    // colour change.
    if (m_cxform != &cxform::identity) m_world_cxform.concatenate(*m_cxform);
    m_world_cxform_dirty = false;
}

// The definition's box is in the character's own space; the matrix takes it to the parent's, so
// width and height include scale and rotation.
void character::get_bound(rect* bound) {
    if (character_def* definition = get_character_def()) definition->get_bound(bound);
    m_matrix->transform(bound);
}

float character::get_width() {
    rect bound;
    get_bound(&bound);
    return extent_or_zero(bound.width());
}

float character::get_height() {
    rect bound;
    get_bound(&bound);
    return extent_or_zero(bound.height());
}

// Script members come first, so one with the name of a standard property hides it.
bool character::get_member(const qb_string& name, as_value* out) {
    return as_object::get_member(name, out) || get_standard_value(name, out);
}

bool character::get_standard_value(const qb_string& name, as_value* out) {
    return get_standard_value(get_standard_member(name), out);
}

bool character::get_standard_value(as_standard_member member, as_value* out) {
    switch (member) {
    case M_X: out->set_double(twips_to_pixels(m_matrix->m02)); break;
    case M_Y: out->set_double(twips_to_pixels(m_matrix->m12)); break;
    case M_XSCALE: out->set_double(m_matrix->get_x_scale() * PERCENT); break;
    case M_YSCALE: out->set_double(m_matrix->get_y_scale() * PERCENT); break;
    case M_ALPHA: out->set_double(m_cxform->a_mult * PERCENT); break;
    case M_VISIBLE: out->set_bool(m_visible); break;
    case M_WIDTH: out->set_int(platform::toInt(twips_to_pixels(get_width()))); break;
    case M_HEIGHT: out->set_int(platform::toInt(twips_to_pixels(get_height()))); break;
    case M_ROTATION: out->set_double(m_matrix->get_rotation() * DEGREES_PER_RADIAN); break;
    case M_TARGET: out->set_qb_string(get_target_path()); break;
    case M_NAME: out->set_qb_string(*m_name); break;
    case M_DROPTARGET: out->set_string("/_root"); break;
    case M_URL: out->set_string("qbswf"); break;
    case M_HIGHQUALITY: out->set_bool(true); break;
    case M_FOCUSRECT: out->set_bool(false); break;
    case M_SOUNDBUFTIME: out->set_int(0); break;
    case M_XMOUSE:
        // The inverse world matrix brings the mouse into this character's own space, so the answer
        // changes with its scale and rotation as well as its position.
        out->set_double(twips_to_pixels(get_world_matrix().transform_by_inverse(get_mouse_position()).x));
        break;
    case M_YMOUSE:
        out->set_double(twips_to_pixels(get_world_matrix().transform_by_inverse(get_mouse_position()).y));
        break;
    case M_PARENT:
    case M_DOT_DOT: out->set_as_object(get_parent()); break;
    case M_UNDERSCORE_THIS:
    case M_DOT: out->set_as_object(this); break;
    case M_ROOT:
    case M_LEVEL0: out->set_as_object(get_root_movie()); break;
    case M_GLOBAL: out->set_as_object(get_global()); break;
    case M_STAGE: out->set_as_object(get_player() ? get_player()->get_stage() : nullptr); break;
    default: return false;
    }
    return true;
}

// Builds the path from the top down by recursion: the root gives "/", its child a gives "/a", and
// a child b of that "/a/b". The test against "/" avoids a double slash.
qb_string character::get_target_path() const {
    if (!m_parent) return "/";
    qb_string path = m_parent->get_target_path();
    if (path != "/") path += '/';
    path += m_name->empty() ? "noname" : m_name->c_str();
    return path;
}

bool character::set_member(const qb_string& name, const as_value& value) {
    switch (const as_standard_member member = get_standard_member(name)) {
    case M_X:
    case M_Y:
    case M_XSCALE:
    case M_YSCALE:
    case M_WIDTH:
    case M_HEIGHT:
    case M_ROTATION: set_geometry(*this, member, static_cast<float>(value.to_number())); break;
    case M_ALPHA: {
        const float opacity = finite_or_zero(static_cast<float>(value.to_number()) / PERCENT);
        // Works on a copy, because m_cxform may be a record shared with other characters.
        cxform faded = *m_cxform;
        faded.a_mult = opacity;
        set_cxform(faded);
        break;
    }
    case M_VISIBLE: m_visible = value.to_bool(); break;
    case M_NAME: {
        qb_string scratch;
        // The scratch string may die here, since set_name() copies any name that is not permanent.
        set_name(value.to_string(scratch));
        break;
    }
    // Accepted and ignored: the result is true, yet nothing is stored as a script member.
    case M_HIGHQUALITY:
    case M_FOCUSRECT:
    case M_SOUNDBUFTIME: break;
    default: return as_object::set_member(name, value);
    }
    return true;
}

qb_string character::call_method(const char* name, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // Forwards to the virtual va_list version, so overriding that one serves this call too.
    qb_string result = call_method_args(name, format, arguments);
    va_end(arguments);
    return result;
}

qb_string character::call_method_args(const char*, const char*, va_list) {
    return {};
}

qb_string character::call_method(const char*, const as_value*, int) {
    return {};
}

void character::set_display_callback(display_callback callback, void* data) {
    get_custom().callback = callback;
    get_custom().callback_data = data;
}

void character::do_display_callback() {
    if (!m_custom || !m_custom->callback) return;
    render_handler* handler = render_handler_of(get_player());
    if (handler) handler->begin_display_callback();
    // The callback gets copies of the world transforms, brought up to date here; changing them
    // doesn't move the character.
    render_state state = {this, get_world_matrix(), get_world_cxform()};
    m_custom->callback(state, m_custom->callback_data);
    if (handler) handler->end_display_callback();
}

scene_binding* character::get_scene_node() const {
    return m_custom ? m_custom->scene_node : nullptr;
}

void character::set_scene_node(scene_binding* node) {
    // Clearing a node that was never set must not allocate a block just to hold null.
    if (node || m_custom) get_custom().scene_node = node;
}

void character::detach_scene_node() {
    // The pointer is cleared before the node is told, so a call back into this character during
    // the removal finds no node and can't start a second one.
    if (get_scene_node()) std::exchange(m_custom->scene_node, nullptr)->remove_character(this);
}

void character::attach_scene_node(kelvor::scene::ISceneNode* target, const kelvor::core::dimension2di& size,
                                  bool replace) {
    if (!target) return;
    // At or below the target, whatever the case of its name.
    auto* node = dynamic_cast<scene_node*>(target->getSceneNodeFromName(scene_node::NODE_NAME));
    if (!node) {
        const auto made = kelvor::makeRef<scene_node>(get_player(), target, size);
        target->addChild(made.get());
        node = made.get();
    } else if (replace) {
        // Only a node that existed already can hold earlier characters; a new one needs no
        // clearing.
        node->clear_characters();
    }
    node->add_character(this);
}

void character::get_mouse_state(int* x, int* y, int* buttons) {
    if (m_parent) {
        m_parent->get_mouse_state(x, y, buttons);
    } else {
        *x = *y = *buttons = 0;
    }
}

point character::get_mouse_position() {
    int x = 0, y = 0, buttons = 0;
    get_mouse_state(&x, &y, &buttons);
    // The nearest scene node, starting with this character, converts the mouse position; nodes
    // further up are not asked. Without one, the position from the parents stands.
    for (const character* holder = this; holder; holder = holder->get_parent()) {
        if (scene_binding* node = holder->get_scene_node()) {
            node->get_world_mouse(&x, &y);
            break;
        }
    }
    return {pixels_to_twips(static_cast<float>(x)), pixels_to_twips(static_cast<float>(y))};
}

void character::get_drag_state(drag_state* out) {
    // Without a parent the caller's state stays as it was, so a fresh drag_state names no dragged
    // character.
    if (m_parent) m_parent->get_drag_state(out);
}

void character::do_mouse_drag() {
    drag_state drag;
    get_drag_state(&drag);
    if (drag.dragged != this) return;
    // Asks for another advance, so that the drag goes on following the mouse in the next frame.
    m_needs_advance = true;

    const point mouse = get_mouse_position();
    point origin;
    if (drag.lock_center) {
        origin = m_parent ? m_parent->get_world_matrix().transform_by_inverse(mouse) : mouse;
    } else {
        // The first step records how far the mouse is from the origin, which keeps the character
        // from jumping. With the mouse at 500 and the origin at 300 the offset is 200; a mouse at
        // 560 then puts the origin at 360.
        if (!std::exchange(drag.offset_recorded, true)) {
            drag.offset = {mouse.x - m_matrix->m02, mouse.y - m_matrix->m12};
            // drag is a local copy, so the offset has to be handed back, or each step would record
            // it afresh and the character would not move.
            set_drag_state(drag);
        }
        origin = {mouse.x - drag.offset.x, mouse.y - drag.offset.y};
    }

    matrix moved = *m_matrix;
    moved.set_translation(origin.x, origin.y);
    if (drag.bounded) {
        rect limit = drag.bound;
        // Bounds arrive in pixels but positions are in twips: a limit of 100 pixels becomes 2000,
        // and an origin at 2300 is pulled back to it. This converts the copy, not the stored
        // bounds.
        limit.pixels_to_twips();
        moved.set_translation(std::max(std::min(moved.m02, limit.x_max), limit.x_min),
                              std::max(std::min(moved.m12, limit.y_max), limit.y_min));
    }
    set_matrix(moved);
}

}  // namespace qbswf
