#include "qbswf/classes/as_mcloader.h"

#include "qbswf/script/as_environment.h"
#include "qbswf/script/event_id.h"
#include "qbswf/script/load_file.h"
#include "qbswf/swf/movie_def_impl.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

namespace qbswf {
namespace {

as_mcloader* this_loader(const fn_call& call) {
    return cast_to<as_mcloader>(call.this_object);
}

void as_mcloader_addlistener(const fn_call& call) {
    as_mcloader* loader = this_loader(call);
    if (!loader) return;
    if (call.arg_count != 1) return call.result->set_bool(false);
    loader->m_listeners.add(call.arg(0).to_object());
    if (root* movie = loader->get_root()) movie->get_frame_listeners().add(loader);
    call.result->set_bool(true);
}

void as_mcloader_removelistener(const fn_call& call) {
    as_mcloader* loader = this_loader(call);
    if (!loader) return;
    if (call.arg_count != 1) return call.result->set_bool(false);
    loader->m_listeners.remove(call.arg(0).to_object());
    call.result->set_bool(true);
}

void as_mcloader_loadclip(const fn_call& call) {
    const smart_ptr<as_mcloader> loader = this_loader(call);
    if (!loader) return;
    call.result->set_bool(false);
    if (call.arg_count != 2) return;
    player* owner = call.get_player();
    if (!owner) return;
    array<as_value> arguments;
    arguments.push_back(as_value());
    const qb_string url = get_full_url(qb_string(owner->get_workdir()), call.arg(0).to_string());
    const smart_ptr<movie_def_impl> definition = owner->create_movie(url.c_str());
    if (!definition) {
        arguments.push_back(as_value("URLNotFound"));
        loader->m_listeners.notify(event_id(event_id::LOAD_ERROR, &arguments));
        return;
    }
    character* target = cast_to<character>(call.env->find_target(call.arg(1)));
    loader->m_loads.push_back(as_mcloader::loadable_movie{definition, target, nullptr, false});
    loader->m_listeners.notify(event_id(event_id::LOAD_START, &arguments));
    call.result->set_bool(true);
}

void as_mcloader_unloadclip(const fn_call& call) {
    if (call.arg_count != 1) return call.result->set_bool(false);
    call.env->load_file("", call.arg(0));
    call.result->set_bool(true);
}

void as_mcloader_getprogress(const fn_call& call) {
    auto* clip = call.arg_count == 1 ? cast_to<sprite_instance>(call.arg(0).to_object()) : nullptr;
    if (!clip) return call.result->set_null();
    const smart_ptr<as_object> progress = new as_object(call.get_player());
    progress->set_member("bytesLoaded", as_value(clip->get_loaded_bytes()));
    progress->set_member("bytesTotal", as_value(clip->get_file_bytes()));
    call.result->set_as_object(progress.get_ptr());
}

}  // namespace

as_mcloader::as_mcloader(player* owner) : as_object(owner) {
    builtin_member("addListener", as_mcloader_addlistener);
    builtin_member("removeListener", as_mcloader_removelistener);
    builtin_member("loadClip", as_mcloader_loadclip);
    builtin_member("unloadClip", as_mcloader_unloadclip);
    builtin_member("getProgress", as_mcloader_getprogress);
}

as_mcloader::~as_mcloader() = default;

void as_mcloader::advance(float /*seconds*/) {
    const smart_ptr<as_mcloader> held = this;
    if (m_loads.empty()) {
        if (root* movie = get_root()) movie->get_frame_listeners().remove(this);
        return;
    }
    for (int i = 0; i < m_loads.size();) {
        // Copied: listeners may add loads, which can move the records.
        const smart_ptr<movie_def_impl> definition = m_loads[i].definition;
        array<as_value> arguments;
        arguments.push_back(as_value(m_loads[i].clip.get_ptr()));
        if (definition && definition->get_loading_frame() > 0 && !m_loads[i].created) {
            m_loads[i].created = true;
            if (const smart_ptr<character> target = m_loads[i].target.get_ptr()) {
                character* clip = target->replace_me(definition.get_ptr());
                if (i < m_loads.size()) m_loads[i].clip = clip;
            } else {
                m_loads[i].target = nullptr;
            }
            m_listeners.notify(event_id(event_id::LOAD_INIT, &arguments));
        }
        const int loaded = definition ? definition->get_loaded_bytes() : 0;
        const int total = definition ? definition->get_file_bytes() : 0;
        arguments.push_back(as_value(loaded));
        arguments.push_back(as_value(total));
        m_listeners.notify(event_id(event_id::LOAD_PROGRESS, &arguments));
        if (loaded < total) {
            ++i;
            continue;
        }
        m_listeners.notify(event_id(event_id::LOAD_COMPLETE, &arguments));
        if (i < m_loads.size()) m_loads.remove(i);
    }
}

void as_global_mcloader_ctor(const fn_call& call) {
    call.result->set_as_object(new as_mcloader(call.get_player()));
}

}  // namespace qbswf
