/*
 * Moves a clip along its frames and runs what they contain. Entering a frame executes its tags at
 * once, which changes the children and queues actions; advance() runs those actions later, with
 * the bound frame script after them. A jump replays or undoes the frames between and puts its
 * actions in a queue of their own, which is emptied before the clip takes its next step. Scripts
 * can call back into nearly every method here, so queues are emptied and flags set before control
 * passes to them.
 */
#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/script/action_buffer.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/event_id.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>

namespace qbswf {
namespace {

/// Frames that send each other to and fro get this many turns in one advance.
constexpr int MAX_GOTO_PASSES = 12;
/// A frame without tags costs a jump about a quarter of what an action costs.
constexpr int FRAMES_PER_ACTION = 4;

/// Scripts count frames from 1.
int frame_of_number(double number) {
    // The clamp turns zero and negative numbers into -1, which callers refuse as no frame: 1 gives
    // 0, while 0 and -5 both give -1. It also keeps the subtraction from overflowing.
    return std::max(platform::toInt(number), 0) - 1;
}

// Keeps the order. The two must be different arrays, since one grows while the other is walked.
void move_all(array<action_buffer*>& from, array<action_buffer*>& to) {
    for (action_buffer* actions : from) to.push_back(actions);
    from.truncate(0);
}

}  // namespace

void sprite_instance::set_play_state(play_state state) {
    const int sound = m_definition->get_stream_sound().id;
    sound_handler* sounds = sound_handler_of(get_player());
    // A stream sound is paused or resumed only when the state really changes. A negative id means
    // that the definition has none.
    if (sounds && sound >= 0 && state != m_play_state) sounds->hold_sample(sound, state == STOP);
    m_play_state = state;
    // The clips that hold it are told on the way up: a script pays for that walk, and one that cannot is abandoned
    // after this action.
    script_budget::pay_for_elements(notify_need_advance());
}

bool sprite_instance::goto_frame(int frame) {
    const int from = m_current_frame;
    // The budget is asked last, so a jump refused for another reason costs nothing.
    if (frame < 0 || frame >= get_frame_count() || frame == from || !pay_for_jump(from, frame)) {
        m_play_state = STOP;
        return false;
    }

    const hold held(this);
    m_goto_actions.truncate(0);
    // Actions that the old frame queued but has not run are kept, ahead of the target's. With A
    // pending and B on the target frame, the queue ends up as A, B.
    move_all(m_pending_actions, m_goto_actions);
    // Going back from 5 to 2 undoes 5, 4 and 3 and then runs 2 in full. Going forward from 2 to 5
    // applies only the state of 3 and 4 before 5 runs. One of the two loops is always empty.
    for (int undone = from; undone > frame; --undone) execute_frame_tags_reverse(undone);
    for (int skipped = from + 1; skipped < frame; ++skipped) execute_frame_tags(skipped, true);
    // The queue was emptied above, so what is in it now came from the frames passed over, whose
    // actions must not run.
    m_pending_actions.truncate(0);
    execute_frame_tags(frame);

    m_current_frame = frame;
    m_play_state = STOP;
    move_all(m_pending_actions, m_goto_actions);
    notify_need_advance();
    return true;
}

bool sprite_instance::pay_for_jump(int from, int to) const {
    player* owner = get_player();
    if (!owner) return true;
    script_budget& budget = owner->get_script_budget();
    if (!budget.weighs_work()) return true;
    // Each tag on the way weighs an action, and so do each FRAMES_PER_ACTION frames; the sum stops once it is past
    // paying.
    const int first = std::min(from, to) + 1;
    const int last = std::max(from, to);
    // Counted in quarters of an action, like the weight below. An overdrawn budget counts as 0.
    const std::int64_t affordable =
        std::max<std::int64_t>(std::min<std::int64_t>(budget.left(), budget.work_left()), 0) * FRAMES_PER_ACTION;
    std::int64_t weight = 0;
    for (int frame = first; frame <= last && weight <= affordable; ++frame) {
        weight += 1 + std::int64_t{FRAMES_PER_ACTION} * m_definition->get_playlist(frame).size();
    }
    // Rounds up, so ten frames without tags cost (10 + 3) / 4 = 3 actions. The rounding also makes
    // a sum that was cut short too dear: with 2 actions left the limit is 8, and a weight of 9
    // asks for 3.
    return budget.pay_for_work((weight + FRAMES_PER_ACTION - 1) / FRAMES_PER_ACTION);
}

bool sprite_instance::goto_frame(const qb_string& frame) {
    double number = 0;
    // Text that reads as a number is taken as one, even if a label is spelled the same; "3" goes
    // to index 2.
    return string_to_number(&number, frame.c_str()) ? goto_frame(frame_of_number(number)) : goto_labeled_frame(frame);
}

bool sprite_instance::goto_labeled_frame(const qb_string& label) {
    const int frame = get_frameid_from_label(label);
    if (frame < 0) return false;
    // The result of the jump is dropped: true tells that the label exists, not that the play head
    // moved.
    goto_frame(frame);
    return true;
}

int sprite_instance::get_frameid_from_label(const qb_string& label) const {
    int frame = -1;
    m_definition->get_labeled_frame(label, &frame);
    return frame;
}

void sprite_instance::construct() {
    // The flag goes up before any script runs, so a constructor that leads back here does not
    // construct the clip twice.
    if (std::exchange(m_constructed, true)) return;
    const hold held(this);
    m_definition->instanciate_registered_class(this);
    m_display_list.construct();
}

void sprite_instance::advance(float seconds) {
    const hold held(this);
    if (!m_advanced_once) {
        construct();
        on_event(event_id::LOAD);
    } else if (!get_visible()) {
        return;
    }

    // Cleared before the scripts run, because they and the steps below may raise it again. A
    // hidden clip has returned by now and keeps the flag as it was.
    m_needs_advance = !m_goto_actions.empty();
    do_mouse_drag();
    run_goto_actions();

    if (m_play_state == PLAY && get_frame_count() > 1) {
        m_needs_advance = true;
        // The first frame was entered when the clip was placed.
        if (m_advanced_once) step_frame();
    }
    if (m_has_enter_frame_handler) {
        // The clip is held for the whole of its advance.
        if (m_advanced_once) run_handler(event_id::ENTER_FRAME);
        m_needs_advance = true;
    }
    do_actions();

    if (m_display_list.advance(seconds)) m_needs_advance = true;
    // Set last, so that the whole first advance counts as the first: it takes no step and fires no
    // enter-frame handler.
    m_advanced_once = true;
}

void sprite_instance::run_goto_actions() {
    for (int passes = 1; !m_goto_actions.empty(); ++passes) {
        // Each pass runs only what was queued when it began. Jumps made by those actions fill the
        // queue for the next pass, and what is left after the last one waits for the next advance.
        run_queue(m_goto_actions);
        if (passes == MAX_GOTO_PASSES) {
            log_msg("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)");
            return;
        }
    }
}

void sprite_instance::run_queue(array<action_buffer*>& queue) {
    // The actions may queue more.
    inline_array<action_buffer*, 32> due;
    move_all(queue, due);
    do_actions(due);
}

void sprite_instance::step_frame() {
    // Wraps from the last frame to 0. The caller makes sure that there is more than one frame, so
    // the divisor is not 0.
    m_current_frame = (m_current_frame + 1) % get_frame_count();
    // Has to come before the tags of frame 0 run, so that they find the children that they place
    // again still there.
    if (m_current_frame == 0) remove_children_of_later_frames();
    execute_frame_tags(m_current_frame);
}

void sprite_instance::remove_children_of_later_frames() {
    inline_array<int, 32> first_depths;
    for (const auto& tag : m_definition->get_playlist(0)) {
        const int depth_id = tag->get_depth_id_of_replace_or_add_tag();
        // -1 marks a tag that neither adds nor replaces a child.
        if (depth_id != -1) first_depths.push_back(execute_tag::depth_of(depth_id));
    }
    m_display_list.clear_unaffected(first_depths);
}

void sprite_instance::execute_frame_tags(int frame, bool state_only) {
    const hold held(this);
    collect_init_actions(frame);
    for (const auto& tag : m_definition->get_playlist(frame)) {
        if (state_only) {
            tag->execute_state(this);
        } else {
            tag->execute(this);
        }
    }

    const auto& sound = m_definition->get_stream_sound();
    sound_handler* sounds = state_only ? nullptr : sound_handler_of(get_player());
    if (sounds && sound.id >= 0 && sound.start_frame == frame) {
        sounds->start_sample(sound.id, 0);
    }
    // Done for skipped frames too. Each frame overwrites the pending script, so after a jump only
    // the target's is left.
    set_frame_script(frame);
}

void sprite_instance::collect_init_actions(int frame) {
    const tag_list* tags = m_init_actions ? m_definition->get_init_actions(frame) : nullptr;
    // The flag is raised only for a frame that has such tags, and a frame passed again later does
    // not queue them a second time.
    if (!tags || tags->empty() || std::exchange(m_init_actions->collected[frame], true)) return;
    for (const auto& tag : *tags) tag->execute(this);
    // The tags queue through add_action_buffer() like any others, so their actions are moved to
    // the queue that do_init_actions() runs.
    move_all(m_pending_actions, m_init_actions->queue);
}

void sprite_instance::execute_frame_tags_reverse(int frame) {
    const hold held(this);
    const tag_list& tags = m_definition->get_playlist(frame);
    // Last tag first, so that a later change is undone before the one it was built on.
    for (int index = tags.size() - 1; index >= 0; --index) tags[index]->execute_state_reverse(this, frame);
}

void sprite_instance::execute_remove_tags(int frame) {
    const hold held(this);
    for (const auto& tag : m_definition->get_playlist(frame)) {
        if (tag->is_remove_tag()) tag->execute_state(this);
    }
}

execute_tag* sprite_instance::find_previous_replace_or_add_tag(int frame, int depth, int id) {
    const int wanted = execute_tag::make_depth_id(depth, id);
    // Walks back from the frame before, last tag first, so the nearest match wins. A wanted value
    // of -1 would match tags that place nothing, so it finds none.
    for (int earlier = frame - 1; earlier >= 0 && wanted != -1; --earlier) {
        const tag_list& tags = m_definition->get_playlist(earlier);
        for (int index = tags.size() - 1; index >= 0; --index) {
            if (tags[index]->get_depth_id_of_replace_or_add_tag() == wanted) return tags[index].get();
        }
    }
    return nullptr;
}

void sprite_instance::do_actions() {
    if (m_pending_actions.empty() && !m_pending_frame_script) return;
    const hold held(this);
    if (!m_pending_actions.empty()) {
        m_needs_advance = true;
        run_queue(m_pending_actions);
    }
    // Taken out before the call, so it runs once, and a script that it binds to the current frame
    // stays pending.
    if (const smart_ptr<as_function> script = std::exchange(m_pending_frame_script, nullptr)) {
        call_with_arguments(script.get_ptr(), get_environment(), this, {});
    }
}

void sprite_instance::do_actions(const array<action_buffer*>& actions) {
    if (actions.empty()) return;
    const hold held(this);
    execute_actions(get_environment(), actions);
}

void sprite_instance::do_init_actions() {
    if (m_init_actions) run_queue(m_init_actions->queue);
}

int sprite_instance::resolve_frame(const as_value& frame) const {
    // A label goes before a number here, the other way round from goto_frame() with a string.
    const int labelled = frame.is_string() ? get_frameid_from_label(frame.to_qb_string()) : -1;
    return labelled >= 0 ? labelled : frame_of_number(frame.to_number());
}

void sprite_instance::call_frame_actions(const as_value& frame) {
    const hold held(this);
    const int index = resolve_frame(frame);
    if (index < 0 || index >= get_frame_count()) {
        qb_string scratch;
        log_error("error: call_frame('%.*s') -- unknown frame\n", LOG_TEXT, frame.to_string(scratch).c_str());
        return;
    }

    // Marks where the called frame's actions begin. With three already pending, its own start at
    // index 3, and the loop ends when only those three are left.
    const int first = m_pending_actions.size();
    for (const auto& tag : m_definition->get_playlist(index)) {
        if (tag->is_action_tag()) tag->execute(this);
    }
    while (m_pending_actions.size() > first) {
        const action_buffer* actions = m_pending_actions[first];
        // Removed before it runs, since the action may queue more or jump and empty the list. The
        // buffer belongs to the tag, so the pointer stays good.
        m_pending_actions.remove(first);
        actions->execute(get_environment());
    }
}

void sprite_instance::add_script(int frame, as_function* script) {
    if (frame < 0 || frame >= get_frame_count()) return;
    m_frame_scripts.set(frame, script);
    // The current frame's tags have already run, so without this the script would wait until the
    // frame is entered again.
    if (frame == m_current_frame) set_frame_script(frame);
}

void sprite_instance::set_frame_script(int frame) {
    // Cleared first, so that a frame without a script does not run the one left by the frame
    // before.
    m_pending_frame_script = nullptr;
    m_frame_scripts.get(frame, &m_pending_frame_script);
}

}  // namespace qbswf
