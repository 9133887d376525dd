#include "qbswf/timeline/listener.h"

#include "platform/Numbers.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/script_budget.h"

#include <algorithm>

namespace qbswf {

template <class Action>
void listener::for_each_in_copy(Action action) const {
    walk();
    inline_array<weak_ptr<as_object>, 32> entries;
    for (const int slot : m_living) entries.push_back(m_entries[slot]);
    for (const weak_ptr<as_object>& entry : entries) {
        if (const smart_ptr<as_object> object = entry.get_ptr()) action(object.get_ptr());
    }
}

void listener::forget_the_gone() const {
    if (weak_proxy::deaths() != m_deaths_seen) walk();
}

void listener::walk() const {
    m_deaths_seen = weak_proxy::deaths();
    m_living.truncate(0);
    for (int slot = 0; slot < m_entries.size(); ++slot) {
        if (is_living(slot)) m_living.push_back(slot);
    }
}

bool listener::is_living(int slot) const {
    if (m_entries[slot]) return true;
    if (m_added[slot]) free_slot(slot);
    return false;
}

void listener::free_slot(int slot) const {
    int listed = -1;
    if (m_slots.get(m_added[slot], &listed) && listed == slot) m_slots.erase(m_added[slot]);
    m_entries[slot] = nullptr;
    m_added[slot] = nullptr;
    m_free_slots.insert(slot);
    if (int* living = std::lower_bound(m_living.begin(), m_living.end(), slot);
        living != m_living.end() && *living == slot) {
        m_living.remove(static_cast<int>(living - m_living.begin()));
    }
}

void listener::add(as_object* object) {
    if (!object) return;
    // The object's slot may be free by now, if it was listed once and went.
    forget_the_gone();
    int slot = -1;
    if (m_slots.get(object, &slot) && m_entries[slot] == object) return;
    if (m_free_slots.empty()) {
        slot = m_entries.size();
        m_entries.emplace_back();
        m_added.push_back(nullptr);
    } else {
        slot = *m_free_slots.rbegin();
        m_free_slots.erase(slot);
    }
    m_entries[slot] = object;
    m_added[slot] = object;
    m_slots.set(object, slot);
    object->get_weak_proxy()->mark_listed();
    m_living.insert(static_cast<int>(std::lower_bound(m_living.begin(), m_living.end(), slot) - m_living.begin()),
                    slot);
}

void listener::remove(as_object* object) {
    if (int slot = -1; m_slots.get(object, &slot) && m_entries[slot] == object) free_slot(slot);
}

void listener::notify(const event_id& event) {
    for_each_in_copy([&](as_object* object) { object->on_event(event); });
}

void listener::notify(const qb_string& method_name, const fn_call& call) {
    if (!call.get_root()) return;
    forget_the_gone();
    if (!script_budget::pay_for_elements(m_living.size())) return;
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
    for (int slot = 0; slot < m_entries.size(); ++slot) {
        if (is_living(slot)) m_entries[slot]->this_alive();
    }
}

int listener::size() const {
    forget_the_gone();
    return m_living.size();
}

as_object* listener::operator[](int index) const {
    forget_the_gone();
    return index >= 0 && index < m_living.size() ? m_entries[m_living[index]].get_ptr() : nullptr;
}

as_object* listener::operator[](const qb_string& index) const {
    return (*this)[platform::parseInt(index.c_str())];
}

void listener::enumerate(as_environment* env) const {
    for (int index = 0, count = size(); index < count; ++index) env->push(index);
}

}  // namespace qbswf
