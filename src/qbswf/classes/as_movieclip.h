#pragma once

/// The methods of movie clips that drive their timelines and change their display lists.
namespace qbswf {

class sprite_instance;
struct fn_call;

/// The clip that a method works on: `this`, or else the caller's target. Null when neither is a clip.
sprite_instance* sprite_getptr(const fn_call& call);
/// Argument `n`, a script's depth, as the display list counts it.
int depth_argument(const fn_call& call, int n);

/// A new, empty clip that is on no display list.
void as_global_movieclip_ctor(const fn_call& call);

void sprite_play(const fn_call& call);
void sprite_stop(const fn_call& call);
void sprite_goto_and_stop(const fn_call& call);
void sprite_goto_and_play(const fn_call& call);
void sprite_next_frame(const fn_call& call);
void sprite_prev_frame(const fn_call& call);
void sprite_get_bytes_loaded(const fn_call& call);
void sprite_get_bytes_total(const fn_call& call);
void sprite_swap_depths(const fn_call& call);
void sprite_duplicate_movieclip(const fn_call& call);
void sprite_get_depth(const fn_call& call);
void sprite_create_empty_movieclip(const fn_call& call);
void sprite_remove_movieclip(const fn_call& call);
void sprite_loadmovie(const fn_call& call);
void sprite_unloadmovie(const fn_call& call);
void sprite_getnexthighestdepth(const fn_call& call);
void sprite_instance_at_depth(const fn_call& call);
void sprite_create_text_field(const fn_call& call);
void sprite_attach_movie(const fn_call& call);
void sprite_set_fps(const fn_call& call);
void sprite_add_script(const fn_call& call);

// Drawing, geometry and dragging.
void sprite_hit_test(const fn_call& call);
void sprite_get_bounds(const fn_call& call);
void sprite_local_global(const fn_call& call);
void sprite_global_local(const fn_call& call);
void sprite_start_drag(const fn_call& call);
void sprite_stop_drag(const fn_call& call);
void sprite_begin_fill(const fn_call& call);
void sprite_end_fill(const fn_call& call);
void sprite_line_to(const fn_call& call);
void sprite_move_to(const fn_call& call);
void sprite_curve_to(const fn_call& call);
void sprite_clear(const fn_call& call);
void sprite_line_style(const fn_call& call);

}  // namespace qbswf
