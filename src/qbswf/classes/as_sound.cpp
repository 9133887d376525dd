/*
 * Gives scripts a Sound object that names one sample by id and passes its calls to the player's
 * sound handler. The constructor function builds the object and hangs native functions on it;
 * attachSound or loadSound fills in the id, which start, stop, setVolume and position then hand to
 * the handler. A loaded sample belongs to the object and is dropped by clear(), while an attached
 * one is only referred to. A network connection offers just connect, and a stream constructor only
 * logs.
 */
#include "qbswf/classes/as_sound.h"

#include "qbswf/base/log.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/load_file.h"
#include "qbswf/swf/sound_handler.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"

namespace qbswf {
namespace {

as_sound* this_sound(const fn_call& call) {
    return cast_to<as_sound>(call.this_object);
}

void sound_attach(const fn_call& call) {
    as_sound* sound = this_sound(call);
    if (!sound) return;
    if (call.arg_count < 1) return log_error("attach sound needs one argument\n");
    // The target is held weakly: when it was never given or is gone, the environment's current
    // target is searched instead.
    as_object* lookup = sound->m_target.get_ptr();
    if (!lookup) {
        sound->m_target = nullptr;
        lookup = call.env->get_target();
    }
    auto* clip = cast_to<character>(lookup);
    if (!clip) return;
    character_def* exported = clip->find_exported_resource(qb_string(call.arg(0).to_string()));
    if (!exported) return;
    auto* sample = cast_to<sound_sample>(exported);
    if (!sample) return log_error("sound sample is NULL\n");
    // All checks have passed by now, so a failed attach keeps the former sound. This also resets
    // m_loaded, so the attached id is never dropped.
    sound->clear();
    sound->m_id = sample->get_sound_id();
}

void sound_start(const fn_call& call) {
    as_sound* sound = this_sound(call);
    sound_handler* handler = get_sound_handler(call.get_player());
    if (!sound || !handler) return;
    const int loops = call.arg_count >= 2 ? call.arg(1).to_int() : 0;
    handler->start_sample(sound->m_id, loops);
}

void sound_stop(const fn_call& call) {
    as_sound* sound = this_sound(call);
    sound_handler* handler = get_sound_handler(call.get_player());
    if (sound && handler) handler->halt_sample(sound->m_id);
}

void sound_volume(const fn_call& call) {
    as_sound* sound = this_sound(call);
    sound_handler* handler = get_sound_handler(call.get_player());
    if (!sound || !handler) return;
    if (call.arg_count < 1) return log_error("set volume of sound needs one argument\n");
    const int volume = call.arg(0).to_int();
    // A volume outside 0 to 100 is ignored, not clamped: 101 leaves the handler untouched.
    if (volume >= 0 && volume <= 100) handler->set_sample_volume(sound->m_id, volume);
}

void sound_load(const fn_call& call) {
    as_sound* sound = this_sound(call);
    sound_handler* handler = get_sound_handler(call.get_player());
    player* owner = call.get_player();
    if (!sound || !handler || !owner || call.arg_count < 2) return;
    const qb_string url = get_full_url(qb_string(owner->get_workdir()), call.arg(0).to_string());
    // Loaded before clear(), so that a failure, shown by a negative id, keeps the sound that was
    // there.
    const int id = handler->load_sample_file(url.c_str());
    if (id < 0) return;
    sound->clear();
    // These fields must be set after clear(), which resets them. The host is kept so that clear()
    // can find the handler without going through the player.
    sound->m_id = id;
    sound->m_loaded = true;
    sound->m_host = owner->get_context();
}

void get_position(const fn_call& call) {
    as_sound* sound = this_sound(call);
    sound_handler* handler = get_sound_handler(call.get_player());
    if (sound && handler) call.result->set_int(handler->sample_position(sound->m_id));
}

void as_netconnection_connect(const fn_call& call) {
    // True for exactly one argument that is of object type but holds no object.
    call.result->set_bool(call.arg_count == 1 && call.arg(0).is_object() && !call.arg(0).to_object());
}

}  // namespace

as_sound::as_sound(player* owner) : as_object(owner) {}

as_sound::~as_sound() {
    clear();
}

void as_sound::clear() {
    // Only a loaded sample is given back. The resets below make a second call, such as the
    // destructor's, harmless.
    sound_handler* handler = m_loaded && m_id >= 0 ? sound_handler_of(m_host.get_ptr()) : nullptr;
    if (handler) handler->drop_sample(m_id);
    m_host = {};
    m_loaded = false;
    m_id = -1;
}

as_netconnection::as_netconnection(player* owner) : as_object(owner) {
    set_member("connect", as_value(static_cast<as_object*>(new as_c_function(owner, as_netconnection_connect))));
}

void as_global_sound_ctor(const fn_call& call) {
    player* owner = call.get_player();
    const smart_ptr<as_sound> sound = new as_sound(owner);
    // A target that is not a character becomes null, which sound_attach handles.
    if (call.arg_count >= 1) sound->m_target = cast_to<character>(call.env->find_target(call.arg(0)));
    sound->builtin_member("attachSound", sound_attach);
    sound->builtin_member("start", sound_start);
    sound->builtin_member("stop", sound_stop);
    sound->builtin_member("setVolume", sound_volume);
    sound->builtin_member("loadSound", sound_load);
    sound->builtin_member(
        "position", as_value(as_value(static_cast<as_object*>(new as_c_function(owner, get_position))), as_value()));
    call.result->set_as_object(sound.get_ptr());
}

void as_global_netconnection_ctor(const fn_call& call) {
    call.result->set_as_object(new as_netconnection(call.get_player()));
}

void as_global_netstream_ctor(const fn_call&) {
    log_error("video requires FFMPEG library\n");
}

}  // namespace qbswf
