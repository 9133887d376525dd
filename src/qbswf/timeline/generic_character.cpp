/*
 * Draws and hit-tests a placed character through its definition, which must be there for both and
 * is dropped on retiring.
 */
#include "qbswf/timeline/generic_character.h"

namespace qbswf {

generic_character::generic_character(player* owner, character_def* definition, character* parent, int id)
    : character(owner, parent, id, AS_GENERIC_CHARACTER), m_definition(definition) {
    m_needs_advance = false;
}

void generic_character::retire() {
    character::retire();
    m_definition = nullptr;
}

void generic_character::display() {
    m_definition->display(this);
    do_display_callback();
}

character* generic_character::get_topmost_mouse_entity(float x, float y) {
    // The definition tests in its own coordinates: under a matrix that only shifts x by 100, 130
    // becomes 30.
    const point local = get_matrix().transform_by_inverse({x, y});
    return m_definition->point_test_local(local.x, local.y) ? this : nullptr;
}

}  // namespace qbswf
