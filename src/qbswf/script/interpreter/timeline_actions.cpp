// The actions on clips: the play head, the target, properties, dragging and URL requests.

#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/script/interpreter/interpreter.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/swf/sound_handler.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/sprite_instance.h"

namespace qbswf {
namespace {

/// A label, or a frame counted from 0. False when the value names neither.
bool goto_frame_value(character& clip, const as_value& frame) {
    // Text is tried as a label first and as a number only when no label matches, so a label
    // spelled "12" wins over frame 12.
    double number = 0;
    if (frame.is_string()) {
        if (clip.goto_labeled_frame(frame.to_qb_string())) return true;
        if (!string_to_number(&number, frame.to_string())) return false;
    } else if (frame.is_number()) {
        number = frame.to_number();
    } else {
        return false;
    }
    clip.goto_frame(platform::toInt(number));
    return true;
}

// Serves the codes that need only the clip and the payload and take nothing from the stack.
// run_timeline_action() passes on whatever its own switch does not name, so an unknown code ends
// here without effect.
void run_play_head_action(character& clip, action_code code, action_payload payload) {
    switch (code) {
    case action_code::next_frame: clip.goto_frame(clip.get_current_frame() + 1); break;
    case action_code::prev_frame: clip.goto_frame(clip.get_current_frame() - 1); break;
    case action_code::play: clip.set_play_state(character::PLAY); break;
    case action_code::stop: clip.set_play_state(character::STOP); break;
    case action_code::goto_frame: clip.goto_frame(payload.read_u16()); break;
    case action_code::goto_label: clip.goto_labeled_frame(payload.read_text()); break;
    default: break;
    }
}

}  // namespace

// Pops one value whether or not it leads to a character, so the stack stays level; callers must
// test the result for null.
smart_ptr<character> interpreter::take_character() {
    return cast_to<character>(m_env.find_target(take()));
}

character* interpreter::target_root_movie() const {
    character* target = m_env.get_target();
    return target ? target->get_root_movie() : nullptr;
}

// Gives null at the first missing link from player to context to handler, so that get_url() needs
// a single test.
fscommand_callback interpreter::fscommand_handler() const {
    const player* owner = m_env.get_player();
    const player_context* context = owner ? owner->get_context() : nullptr;
    return context ? context->fscommand_handler : nullptr;
}

// A URL with the fscommand prefix is not loaded as a file, even when there is no handler or root
// movie to receive it; then nothing happens. The host gets the text behind the prefix as the
// command and target_text as its argument.
void interpreter::get_url(const qb_string& url, const qb_string& target_text, const as_value& target) {
    constexpr std::string_view PREFIX = FSCOMMAND_PREFIX;
    if (!url.view().starts_with(PREFIX)) {
        m_env.load_file(url.c_str(), target);
    } else if (const fscommand_callback callback = fscommand_handler(); callback && target_root_movie()) {
        callback(target_root_movie(), url.c_str() + PREFIX.size(), target_text.c_str());
    }
}

void interpreter::get_url2() {
    const as_value target = take();
    const as_value url = take();
    // Both texts are in use at once in the call below, so each conversion has its own scratch
    // string. The target is also passed as a value, because load_file() resolves that while the
    // host's callback takes text.
    qb_string url_scratch, target_scratch;
    const qb_string& url_text = url.to_string(url_scratch);
    get_url(url_text, target.to_string(target_scratch), target);
}

void interpreter::get_property() {
    // Operands come off in reverse: the number, then the clip. One result is pushed even when no
    // clip is found.
    const int number = take().to_int();
    const smart_ptr<character> clip = take_character();
    m_stack.push(clip ? qbswf::get_property(clip.get_ptr(), number) : as_value());
}

void interpreter::set_property() {
    const as_value value = take();
    const int number = take().to_int();
    // The clip lies under the value and the number, so all three are popped before the test, and
    // nothing is pushed.
    if (const smart_ptr<character> clip = take_character()) qbswf::set_property(clip.get_ptr(), number, value);
}

void interpreter::duplicate_sprite() {
    const int depth = take().to_int();
    const as_value name = take();
    as_value source = take();
    qb_string scratch;
    // A source that is not itself a clip is read as the name of a variable and looked up through
    // the open `with` scopes.
    if (!cast_to<character>(source.to_object())) source = m_env.get_variable(source.to_string(scratch), m_with_stack);
    if (character* clip = cast_to<character>(source.to_object()))
        clip->clone_display_object(name.to_string(scratch), depth);
}

void interpreter::remove_sprite() {
    character* clip = take_character().get_ptr();
    if (auto* parent = cast_to<sprite_instance>(clip ? clip->get_parent() : nullptr))
        parent->remove_display_object(clip);
}

void interpreter::start_drag() {
    const as_value name = take();
    const smart_ptr<character> clip = cast_to<character>(m_env.find_target(name));
    if (!clip) log_error("error: start_drag of invalid target '%.*s'.\n", LOG_TEXT, name.to_string());

    character::drag_state state;
    state.dragged = clip;
    // The operands are taken even when the clip was not found, or they would be left for the next
    // action. The four edges are on the stack only when the bounded flag is set; they come off
    // from y_max to x_min, so the script pushed x_min first.
    state.lock_center = take().to_bool();
    state.bounded = take().to_bool();
    if (state.bounded) {
        for (float* edge : {&state.bound.y_max, &state.bound.x_max, &state.bound.y_min, &state.bound.x_min}) {
            *edge = static_cast<float>(take().to_number());
        }
    }
    if (character* movie = target_root_movie(); movie && clip) movie->set_drag_state(state);
}

void interpreter::run_timeline_action(action_code code, action_payload payload) {
    const smart_ptr<character> target = m_env.get_target();
    switch (code) {
    case action_code::set_target: return m_env.set_target(payload.read_text(), m_entry_target.get_ptr());
    case action_code::set_target_expression: return m_env.set_target(take(), m_entry_target.get_ptr());
    case action_code::get_property: return get_property();
    case action_code::set_property: return set_property();
    case action_code::duplicate_sprite: return duplicate_sprite();
    case action_code::remove_sprite: return remove_sprite();
    case action_code::start_drag: return start_drag();
    case action_code::get_url2: return get_url2();
    case action_code::get_url: {
        // Read into locals because the payload holds the URL first, and C++ does not fix the order
        // in which call arguments are evaluated.
        const qb_string url = payload.read_text();
        const qb_string window = payload.read_text();
        return get_url(url, window, window);
    }
    case action_code::stop_drag:
        if (character* movie = target_root_movie()) movie->stop_drag();
        return;
    case action_code::stop_sounds:
        if (sound_handler* sounds = get_sound_handler(m_env.get_player())) sounds->halt_all();
        return;
    case action_code::wait_for_frame_expression:  // Every frame is loaded before a movie runs.
        take();
        return;
    case action_code::call_frame:
        // The frame is popped before the target is tested, so the stack ends the same with or
        // without a target.
        if (const as_value frame = take(); target) target->call_frame_actions(frame);
        return;
    case action_code::goto_frame_expression:
        if (const as_value frame = take(); target && goto_frame_value(*target, frame)) {
            // Reached only when the value named a frame; otherwise the clip keeps its play state.
            target->set_play_state(payload.read_u8() != 0 ? character::PLAY : character::STOP);
        }
        return;
    default:
        if (target) run_play_head_action(*target, code, payload);
    }
}

}  // namespace qbswf
