/*
 * Lets scripts steer a clip's timeline, load into it, and add, move, copy or remove the clips on
 * its display list. The functions find their clip through sprite_getptr and mostly do nothing when
 * there is none, leaving the result as it was. Depths pass through depth_argument on the way in
 * and script_depth on the way out, because scripts and display lists count them from different
 * starts. Where members are to be copied into a new clip, the script budget is charged before the
 * clip exists.
 */
#include "qbswf/classes/as_movieclip.h"

#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/swf/sprite_definition.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <cstdint>

namespace qbswf {
namespace {

/// Held, since nearly everything a clip does may run scripts that remove it.
using held_clip = smart_ptr<sprite_instance>;

// The inverse of depth_argument: a clip at FIRST_SCRIPT_DEPTH has depth 0 for a script, and one
// below that has a negative depth.
int script_depth(int list_depth) {
    return list_depth - display_list::FIRST_SCRIPT_DEPTH;
}

// Shared by gotoAndStop and gotoAndPlay, which differ only in `state`: it picks the error text and
// decides what happens when the jump fails.
void goto_argument(const fn_call& call, character::play_state state) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    if (call.arg_count < 1) {
        if (state == character::STOP) return log_error("error: sprite_goto_and_stop needs one arg\n");
        return log_error("error: sprite_goto_and_play needs one arg\n");
    }
    const as_value& frame = call.arg(0);
    // Any other type is ignored altogether, so even gotoAndStop leaves the clip playing then.
    if (!frame.is_string() && !frame.is_number()) return;

    qb_string scratch;
    // The jump comes first. If it fails, a clip told to play keeps the state it had, while one
    // told to stop is stopped all the same.
    if (clip->goto_frame(frame.to_string(scratch)) || state == character::STOP) clip->set_play_state(state);
}

/// Before a new clip is made, a script pays for every member that it will be given: those of the clip that it copies
/// and those of `initial`, either of which may be null.
bool pay_for_members(as_object* copied, as_object* initial) {
    // Widened before adding, so that two large counts cannot overflow an int.
    const std::int64_t members =
        std::int64_t{copied ? copied->get_members().size() : 0} + (initial ? initial->get_members().size() : 0);
    return script_budget::pay_for_elements(members);
}

/// Makes a new clip the result, after giving it the members of `initial`, which may be null.
void return_new_clip(const fn_call& call, character* clip, as_object* initial) {
    call.result->set_as_object(clip);
    if (initial) initial->copy_to(clip);
}

// Exchanges two clips of one parent. With `clip` at depth 5 and the other at 9, `clip` ends at 9
// and the other at 5. An object that is no sprite, or that has another parent, is logged and
// nothing moves.
void swap_clips(sprite_instance& clip, as_object* other_object) {
    auto* other = cast_to<sprite_instance>(other_object);
    if (!other) return log_error("It is impossible to swap NULL character\n");
    auto* parent = cast_to<sprite_instance>(clip.get_parent());
    if (!parent || other->get_parent() != parent) return log_error("MovieClips should have the same parent\n");

    // A clip that was removed still knows its parent, and must not hand its depth to one that is listed.
    display_list& siblings = parent->get_display_list();
    if (siblings.get_character_by_ptr(&clip) < 0 || siblings.get_character_by_ptr(other) < 0) return;
    // Each is found by its own depth, so the slots change places before the depths do.
    siblings.swap_characters(&clip, other);
    // Kept aside, since the next line overwrites the clip's own depth before the other clip has
    // taken it over.
    const int depth = clip.get_depth();
    clip.set_depth(other->get_depth());
    other->set_depth(depth);
}

// Puts a clip at a depth that is already in the display list's count. A free depth is simply
// taken; an occupied one is exchanged with its occupant, which must be a sprite, or else
// swap_clips logs an error and the clip stays put.
void move_to_depth(sprite_instance& clip, int depth) {
    // Without this, the clip would be found as its own occupant below and be swapped with itself.
    if (depth == clip.get_depth()) return;
    auto* parent = cast_to<sprite_instance>(clip.get_parent());
    if (!parent) return log_error("can't do _root.swapDepths\n");
    if (character* occupant = parent->get_display_list().get_character_at_depth(depth))
        swap_clips(clip, occupant);
    else
        parent->get_display_list().change_character_depth(&clip, depth);
}

}  // namespace

sprite_instance* sprite_getptr(const fn_call& call) {
    if (auto* clip = cast_to<sprite_instance>(call.this_object)) return clip;
    return cast_to<sprite_instance>(call.env->get_target());
}

int depth_argument(const fn_call& call, int n) {
    // Added as doubles, because an int near its upper limit plus the offset would overflow, which
    // is undefined for signed integers.
    return platform::toInt(double{display_list::FIRST_SCRIPT_DEPTH} + call.arg(n).to_int());
}

void as_global_movieclip_ctor(const fn_call& call) {
    root* movie = call.get_root();
    if (!movie) return;
    player* owner = call.get_player();
    // Held here, so that the new definition has an owner while the instance is being built from
    // it.
    const smart_ptr<sprite_definition> definition = new sprite_definition(owner, nullptr);
    call.result->set_as_object(new sprite_instance(owner, definition.get_ptr(), movie, movie->get_root_movie(), 0));
}

void sprite_play(const fn_call& call) {
    if (sprite_instance* clip = sprite_getptr(call)) clip->set_play_state(character::PLAY);
}

void sprite_stop(const fn_call& call) {
    if (sprite_instance* clip = sprite_getptr(call)) clip->set_play_state(character::STOP);
}

void sprite_goto_and_stop(const fn_call& call) {
    goto_argument(call, character::STOP);
}

void sprite_goto_and_play(const fn_call& call) {
    goto_argument(call, character::PLAY);
}

void sprite_next_frame(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    // Moving by one from the current frame may ask for a frame past the end. The answer of
    // goto_frame is not looked at, so the clip stops in either case.
    clip->goto_frame(clip->get_current_frame() + 1);
    clip->set_play_state(character::STOP);
}

void sprite_prev_frame(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    clip->goto_frame(clip->get_current_frame() - 1);
    clip->set_play_state(character::STOP);
}

void sprite_set_fps(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    // With no argument or more than one, the rate stays as it is and nothing is logged.
    if (clip && call.arg_count == 1) clip->set_fps(static_cast<float>(call.arg(0).to_number()));
}

void sprite_add_script(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (clip && call.arg_count == 2) clip->add_script(call.arg(0).to_int(), call.arg(1).to_function());
}

void sprite_get_bytes_loaded(const fn_call& call) {
    if (sprite_instance* clip = sprite_getptr(call)) call.result->set_int(clip->get_loaded_bytes());
}

void sprite_get_bytes_total(const fn_call& call) {
    if (sprite_instance* clip = sprite_getptr(call)) call.result->set_int(clip->get_file_bytes());
}

void sprite_loadmovie(const fn_call& call) {
    sprite_instance* clip = sprite_getptr(call);
    if (clip && call.arg_count > 0) call.env->load_file(call.arg(0).to_string(), clip);
}

void sprite_unloadmovie(const fn_call& call) {
    if (sprite_instance* clip = sprite_getptr(call)) call.env->load_file("", clip);
}

void sprite_get_depth(const fn_call& call) {
    if (sprite_instance* clip = sprite_getptr(call)) call.result->set_int(script_depth(clip->get_depth()));
}

void sprite_getnexthighestdepth(const fn_call& call) {
    if (sprite_instance* clip = sprite_getptr(call)) call.result->set_int(script_depth(clip->get_highest_depth()));
}

void sprite_instance_at_depth(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    // A call without a depth gives null, whereas a call without a clip leaves the result
    // untouched.
    if (call.arg_count < 1) return call.result->set_null();
    call.result->set_as_object(clip->get_display_list().get_character_at_depth(depth_argument(call, 0)));
}

void sprite_swap_depths(const fn_call& call) {
    sprite_instance* clip = sprite_getptr(call);
    // The argument's type picks the meaning: a number is a depth to move to, an object is a clip
    // to change places with. The number is converted from the script's count before move_to_depth
    // compares it with the clip's own depth.
    if (!clip) return;
    if (call.arg_count != 1)
        log_error("swapDepths needs one arg\n");
    else if (call.arg(0).is_number())
        move_to_depth(*clip, depth_argument(call, 0));
    else if (call.arg(0).is_object())
        swap_clips(*clip, call.arg(0).to_object());
    else
        log_error("swapDepths has received invalid arg\n");
}

void sprite_create_empty_movieclip(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    if (call.arg_count != 2) return log_error("createEmptyMovieClip needs 2 args\n");
    // There are no initial members to copy, so nothing is charged to the budget for them.
    return_new_clip(call, clip->add_empty_movieclip(call.arg(0).to_qb_string(), depth_argument(call, 1)), nullptr);
}

void sprite_create_text_field(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    // Set before the count is checked, so that a call with the wrong number of arguments gives
    // null.
    call.result->set_null();
    if (call.arg_count != 6) return log_error("createTextField: the number of arguments must be 6\n");
    call.result->set_as_object(clip->create_text_field(call.arg(0).to_qb_string(), depth_argument(call, 1),
                                                       call.arg(2).to_int(), call.arg(3).to_int(), call.arg(4).to_int(),
                                                       call.arg(5).to_int()));
}

void sprite_duplicate_movieclip(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    if (call.arg_count < 2) return log_error("duplicateMovieClip needs 2 or 3 args\n");
    // Only a call with exactly three arguments has initial members; with more, the third is
    // ignored.
    as_object* initial = call.arg_count == 3 ? call.arg(2).to_object() : nullptr;
    // Charged before cloning, for the source clip's own members as well as the initial ones. When
    // the script cannot pay, no clip is made.
    if (!pay_for_members(clip.get_ptr(), initial)) return;
    return_new_clip(call, clip->clone_display_object(call.arg(0).to_qb_string(), depth_argument(call, 1)), initial);
}

void sprite_attach_movie(const fn_call& call) {
    const held_clip clip = sprite_getptr(call);
    if (!clip) return;
    if (call.arg_count < 3) return log_error("attachMovie needs 3 or 4 args\n");
    // No existing clip is copied here, so only the members of the fourth argument are charged.
    if (!pay_for_members(nullptr, call.arg(3).to_object())) return;
    character* attached =
        clip->attach_movie(call.arg(0).to_qb_string(), call.arg(1).to_qb_string(), depth_argument(call, 2));
    return_new_clip(call, attached, call.arg(3).to_object());
}

void sprite_remove_movieclip(const fn_call& call) {
    sprite_instance* clip = sprite_getptr(call);
    // A missing clip and a clip without a parent both end as a null parent, so the root is never
    // removed this way.
    if (auto* parent = cast_to<sprite_instance>(clip ? clip->get_parent() : nullptr))
        parent->remove_display_object(clip);
}

}  // namespace qbswf
