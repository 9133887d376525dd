/*
 * Answers reads of the stage's width and height from the root movie, whatever the case of the
 * name. The sizes are worked out at each read, so the values stored by the constructor never reach
 * get_member's callers.
 */
#include "qbswf/classes/as_stage.h"

#include "qbswf/timeline/root.h"

namespace qbswf {

as_stage::as_stage(player* owner) : as_object(owner) {
    // Only `for..in` sees these two.
    as_object::set_member("width", 1);
    as_object::set_member("height", 1);
}

bool as_stage::get_member(const qb_string& name, as_value* out) {
    const root* movie = get_root();
    if (qb_string::stricmp(name.c_str(), "width") == 0)
        out->set_int(movie ? movie->get_movie_width() : 0);
    else if (qb_string::stricmp(name.c_str(), "height") == 0)
        out->set_int(movie ? movie->get_movie_height() : 0);
    else
        return false;
    return true;
}

}  // namespace qbswf
