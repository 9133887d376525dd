// The movie clip methods that draw into its canvas, measure and hit-test it, convert points and drag it.

#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/classes/as_movieclip.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/shape/canvas.h"
#include "qbswf/shape/tesselate.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace qbswf {
namespace {

// Twips in a pixel. Scripts give and read points in pixels, while canvases and matrices work in
// twips, so points are multiplied on the way in and divided on the way out.
constexpr float TWIPS = 20;
/// The far edges of a drag that names only some of its bounds.
constexpr float DRAG_LIMIT = 199980;
// 255 pixels in twips, the width of a line whose thickness is 255 or more.
constexpr std::uint16_t WIDEST_LINE = 5100;

using held_clip = smart_ptr<sprite_instance>;

// A script's 1.5 pixels become 30 twips.
float twips_argument(const fn_call& call, int n) {
    return static_cast<float>(call.arg(n).to_number()) * TWIPS;
}

// Splits a number into red, green and blue bytes, from high to low: 0x3366CC gives 0x33, 0x66 and
// 0xCC. The casts drop whatever lies above the low 24 bits.
rgba color_argument(int value, std::uint8_t alpha) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value), alpha};
}

/// hitTest's coordinates: a number other than NaN, in twips; anything else is 0.
float hit_coordinate(const as_value& value) {
    if (!value.is_number()) return 0;
    const double number = value.to_number();
    return std::isnan(number) ? 0 : static_cast<float>(number) * TWIPS;
}

// Converts a point object in place, between the clip's own coordinates and the stage's. For a clip
// shifted 100 pixels right and not scaled, x = 10 becomes 110 with `to_global`, and 110 becomes 10
// without. A missing x or y counts as 0.
void transform_point(const fn_call& call, bool to_global) {
    const held_clip clip = sprite_getptr(call);
    as_object* given = call.arg_count == 1 ? call.arg(0).to_object() : nullptr;
    if (!clip || !given) return;
    as_value x, y;
    given->get_member("x", &x);
    given->get_member("y", &y);
    const point local{static_cast<float>(x.is_undefined() ? 0 : x.to_number()) * TWIPS,
                      static_cast<float>(y.is_undefined() ? 0 : y.to_number()) * TWIPS};
    const matrix& world = clip->get_world_matrix();
    // Both coordinates are worked out before either is written back, since each result may depend
    // on the old x and the old y.
    const point moved = to_global ? world.transform(local) : world.transform_by_inverse(local);
    given->set_member("x", as_value(static_cast<double>(moved.x / TWIPS)));
    given->set_member("y", as_value(static_cast<double>(moved.y / TWIPS)));
}

/// A drawing call weighs what the shape gains, which every later drawing of it costs: an edge or a path weighs an
/// action, a curve the pieces that it is cut into on the stage at a pixel's accuracy. A call that the frame's scripts
/// cannot pay for draws nothing.
bool pay_for_drawing(const fn_call& call, std::int64_t weight) {
    player* owner = call.get_player();
    // Without a player there is no budget to charge, so the drawing is allowed.
    return !owner || owner->get_script_budget().pay_for_work(weight);
}

// Counts the pieces of a curve by flattening it once without storing any points. The curve starts
// at the pen, so this has to run before curve_to moves the pen to the anchor.
std::int64_t pieces_of_curve(const fn_call& call, sprite_instance& clip, const canvas& drawing, point control,
                             point anchor) {
    const root* stage_root = call.get_root();
    const matrix& world = clip.get_world_matrix();
    rect stage;
    if (stage_root) {
        const float width = static_cast<float>(stage_root->get_movie_width()) * TWIPS;
        const float height = static_cast<float>(stage_root->get_movie_height()) * TWIPS;
        // The stage with a margin of its own size on every side. A stage of 550 by 400 pixels
        // gives -11000 to 22000 across and -8000 to 16000 down.
        stage = {-width, 2 * width, -height, 2 * height};
    }
    std::int64_t pieces = 0;
    // The points are taken to stage coordinates first, so a curve in an enlarged clip is measured
    // at the size at which it shows. The tolerance of TWIPS is one pixel.
    tesselate::flatten_curve(
        world.transform(point{drawing.get_pen_x(), drawing.get_pen_y()}), world.transform(control),
        world.transform(anchor), TWIPS, [&pieces](point) { ++pieces; }, stage_root ? &stage : nullptr);
    return pieces;
}

}  // namespace

void sprite_hit_test(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    // Set first, so that the error returns below answer false.
    call.result->set_bool(false);
    if (call.arg_count == 0) return log_error("hitTest() wrong parameters\n");
    // One argument names another character to test against; with more, the first two are a point.
    // The shape flag counts only when there are exactly three.
    if (call.arg_count == 1) {
        auto* target = cast_to<character>(call.env->find_target(call.arg(0)));
        if (!target) return log_error("hitTest: can't find target\n");
        return call.result->set_bool(clip->hit_test(target));
    }
    const bool shape = call.arg_count == 3 && call.arg(2).to_bool();
    call.result->set_bool(clip->hit_test(hit_coordinate(call.arg(0)), hit_coordinate(call.arg(1)), shape));
}

// Gives the clip's bounds, in pixels, as seen from another character, or from the clip itself when
// the argument is missing or is no character.
void sprite_get_bounds(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    rect bound;
    clip->get_bound(&bound);
    character* space = call.arg_count == 1 ? cast_to<character>(call.arg(0).to_object()) : nullptr;
    if (!space) space = clip.get_ptr();
    // The bounds start out in the parent's coordinates. They go to stage coordinates through the
    // parent's matrix, then into the chosen space through the inverse of its matrix. A clip
    // without a parent skips the first step.
    if (character* parent = clip->get_parent()) parent->get_world_matrix().transform(&bound);
    matrix inverse;
    inverse.set_inverse(space->get_world_matrix());
    inverse.transform(&bound);

    const smart_ptr<as_object> result = new as_object(call.get_player());
    result->set_member("xMin", as_value(static_cast<double>(bound.x_min / TWIPS)));
    result->set_member("yMin", as_value(static_cast<double>(bound.y_min / TWIPS)));
    result->set_member("xMax", as_value(static_cast<double>(bound.x_max / TWIPS)));
    result->set_member("yMax", as_value(static_cast<double>(bound.y_max / TWIPS)));
    call.result->set_as_object(result.get_ptr());
}

void sprite_local_global(const fn_call& call) {
    transform_point(call, true);
}

void sprite_global_local(const fn_call& call) {
    transform_point(call, false);
}

void sprite_start_drag(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    root* movie = call.get_root();
    if (!clip || !movie) return;
    const bool lock_center = call.arg_count > 0 && call.arg(0).to_bool();
    // Any argument after the first makes the drag bounded. Edges that are not given keep
    // DRAG_LIMIT, so a call with only the left and top edges stays open to the right and
    // downwards.
    const bool bounded = call.arg_count > 1;
    rect bound{-DRAG_LIMIT, DRAG_LIMIT, -DRAG_LIMIT, DRAG_LIMIT};
    if (call.arg_count > 1) bound.x_min = static_cast<float>(call.arg(1).to_number());
    if (call.arg_count > 2) bound.y_min = static_cast<float>(call.arg(2).to_number());
    if (call.arg_count > 3) bound.x_max = static_cast<float>(call.arg(3).to_number());
    if (call.arg_count > 4) bound.y_max = static_cast<float>(call.arg(4).to_number());
    movie->start_drag(clip.get_ptr(), lock_center, bounded, bound);
}

void sprite_stop_drag(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    root* movie = call.get_root();
    // Only the clip that is being dragged can end the drag; a call on another clip leaves it
    // going.
    if (clip && movie && movie->get_drag_state().dragged == clip.get_ptr()) movie->stop_drag();
}

void sprite_begin_fill(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    canvas* drawing = clip ? clip->get_canvas() : nullptr;
    if (!drawing || !pay_for_drawing(call, 1)) return;
    int color = 0;
    int alpha = 255;
    if (call.arg_count >= 1) color = call.arg(0).to_int();
    if (call.arg_count >= 2) {
        const int percent = call.arg(1).to_int();
        // Clamped before scaling, so that the product stays small and the result fits a byte: 50
        // percent gives 50 * 255 / 100 = 127.
        alpha = percent <= 0 ? 0 : percent >= 100 ? 255 : percent * 255 / 100;
    }
    drawing->begin_fill(color_argument(color, static_cast<std::uint8_t>(alpha)));
}

void sprite_end_fill(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    // Ending a fill is not charged to the budget.
    if (canvas* drawing = clip ? clip->get_canvas() : nullptr) drawing->end_fill();
}

void sprite_line_to(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    canvas* drawing = clip ? clip->get_canvas() : nullptr;
    // Payment is tested last, so a call without a canvas or with too few arguments costs the
    // script nothing.
    if (drawing && call.arg_count >= 2 && pay_for_drawing(call, 1)) {
        drawing->line_to(twips_argument(call, 0), twips_argument(call, 1));
    }
}

void sprite_move_to(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    canvas* drawing = clip ? clip->get_canvas() : nullptr;
    if (drawing && call.arg_count >= 2 && pay_for_drawing(call, 1)) {
        drawing->move_to(twips_argument(call, 0), twips_argument(call, 1));
    }
}

void sprite_curve_to(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    canvas* drawing = clip ? clip->get_canvas() : nullptr;
    if (!drawing || call.arg_count < 4) return;
    const point control{twips_argument(call, 0), twips_argument(call, 1)};
    const point anchor{twips_argument(call, 2), twips_argument(call, 3)};
    // The weight is known only after the curve has been flattened, and it must be paid before the
    // canvas is changed.
    if (!pay_for_drawing(call, pieces_of_curve(call, *clip, *drawing, control, anchor))) return;
    drawing->curve_to(control.x, control.y, anchor.x, anchor.y);
}

void sprite_clear(const fn_call& call) {
    if (const held_clip clip = sprite_getptr(call)) clip->clear_canvas();
}

void sprite_line_style(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    canvas* drawing = clip ? clip->get_canvas() : nullptr;
    if (!drawing || !pay_for_drawing(call, 1)) return;
    // A call without arguments sets a black line of width 0 and adds a path.
    if (call.arg_count == 0) {
        drawing->set_line_style(0, rgba{0, 0, 0, 255});
        drawing->add_path(false);
        return;
    }
    const auto thickness = static_cast<float>(call.arg(0).to_number());
    // The width for 255 and above, and for NaN, which fails both comparisons below. A thickness of
    // 2 gives 40 twips, and zero or less gives 0.
    std::uint16_t width = WIDEST_LINE;
    if (thickness <= 0)
        width = 0;
    else if (thickness < 255)
        width = static_cast<std::uint16_t>(platform::toInt(thickness * TWIPS));
    int color = 0;
    if (call.arg_count >= 2) {
        // A float holds every 24-bit integer exactly, so no colour up to 0xFFFFFF changes on the
        // way.
        color = platform::toInt(static_cast<float>(call.arg(1).to_number()));
    }
    int alpha = 255;
    if (call.arg_count >= 3) {
        const double percent = call.arg(2).to_number();
        // NaN is tested by name because it would pass neither comparison and would reach the
        // conversion to int.
        alpha = std::isnan(percent) || percent >= 100 ? 255 : percent <= 0 ? 0 : platform::toInt(percent / 100 * 255);
    }
    drawing->set_line_style(width, color_argument(color, static_cast<std::uint8_t>(alpha)));
}

}  // namespace qbswf
