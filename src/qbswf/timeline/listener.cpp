#include "qbswf/timeline/listener.h"

#include "platform/Numbers.h"
#include "qbswf/script/call_method.h"

namespace qbswf {

template <class Action>
void listener::for_each_in_copy(Action action) const {
    const inline_array<weak_ptr<as_object>, 32> entries(m_entries);
    for (const weak_ptr<as_object>& entry : entries) {
        if (const smart_ptr<as_object> object = entry.get_ptr()) action(object.get_ptr());
    }
}

void listener::add(as_object* object) {
    if (!object) return;
    weak_ptr<as_object>* free_slot = nullptr;
    for (weak_ptr<as_object>& entry : m_entries) {
        if (entry == object) return;
        if (!entry) free_slot = &entry;
    }
    (free_slot ? *free_slot : m_entries.emplace_back()) = object;
}

void listener::remove(as_object* object) {
    for (weak_ptr<as_object>& entry : m_entries) {
        if (entry == object) entry = nullptr;
    }
}

void listener::notify(const event_id& event) {
    for_each_in_copy([&](as_object* object) { object->on_event(event); });
}

void listener::notify(const qb_string& method_name, const fn_call& call) {
    if (!call.get_root()) return;
    for_each_in_copy([&](as_object* object) {
        if (as_value method; object->get_member(method_name, &method)) {
            call_method(method, call.env, object, call.arg_count, call.first_arg_index);
        }
    });
}

void listener::advance(float seconds) {
    for_each_in_copy([&](as_object* object) { object->advance(seconds); });
}

void listener::alive() {
    for (const weak_ptr<as_object>& entry : m_entries) {
        if (entry) entry->this_alive();
    }
}

int listener::size() const {
    int count = 0;
    for (const weak_ptr<as_object>& entry : m_entries) count += entry ? 1 : 0;
    return count;
}

as_object* listener::operator[](int index) const {
    int living = 0;
    for (const weak_ptr<as_object>& entry : m_entries) {
        if (entry && living++ == index) return entry.get_ptr();
    }
    return nullptr;
}

as_object* listener::operator[](const qb_string& index) const {
    return (*this)[platform::parseInt(index.c_str())];
}

void listener::enumerate(as_environment* env) const {
    for (int index = 0, count = size(); index < count; ++index) env->push(index);
}

}  // namespace qbswf
