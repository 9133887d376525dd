#include "qbswf/classes/as_geom.h"

#include "qbswf/classes/as_color_transform.h"
#include "qbswf/classes/as_event.h"
#include "qbswf/classes/as_matrix.h"
#include "qbswf/classes/as_point.h"
#include "qbswf/classes/as_transform.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/timeline/character.h"

namespace qbswf {

float number_argument(const fn_call& call, int n) {
    return finite_or_zero(static_cast<float>(call.arg(n).to_number()));
}

character* character_argument(const fn_call& call) {
    if (call.arg_count != 1) return nullptr;
    return cast_to<character>(call.arg(0).to_object());
}

as_object* geom_init(player* owner) {
    auto* geom = new as_object(owner);
    geom->builtin_member("Point", as_global_point_ctor);
    geom->builtin_member("Matrix", as_global_matrix_ctor);
    geom->builtin_member("Transform", as_global_transform_ctor);
    geom->builtin_member("ColorTransform", as_global_color_transform_ctor);
    return geom;
}

as_object* flash_init(player* owner) {
    auto* flash = new as_object(owner);
    flash->builtin_member("geom", as_value(geom_init(owner)));
    flash->builtin_member("Events", as_value(event_init(owner)));
    return flash;
}

}  // namespace qbswf
