/*
 * Keeps weakly held script objects in reusable slots and passes events, method calls and time
 * steps on to them. add() and free_slot() keep the entries, the addresses, the index, the free
 * slots and the tree of living slots in step. Reads by index first call forget_the_gone(), while
 * the notifications walk the slots and then work on a copy, so that handlers can change the list
 * meanwhile.
 */
#include "qbswf/timeline/listener.h"

#include "platform/Numbers.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/script_budget.h"

namespace qbswf {

void listener::living_slots::append(bool living) {
    // The new entry sums its own slot and the entries that end just before it, down to its range's start.
    const int slot = m_sums.size() + 1;
    int sum = living ? 1 : 0;
    // For slot 8 the range starts after 0, and the loop adds entries 7, 6 and 4, which cover slot
    // 7, slots 5 to 6 and slots 1 to 4.
    for (int below = slot - 1, start = slot - (slot & -slot); below > start; below -= below & -below) {
        sum += m_sums[below - 1];
    }
    m_sums.push_back(sum);
    m_living.push_back(living ? 1 : 0);
    m_count += living ? 1 : 0;
}

void listener::living_slots::set(int slot, bool living) {
    // walk() empties the tree before it refills it, so free_slot() can name a slot that is not in
    // yet; walk() appends it as not living right after.
    if (slot >= m_living.size() || (m_living[slot] != 0) == living) return;
    m_living[slot] = living ? 1 : 0;
    const int change = living ? 1 : -1;
    m_count += change;
    // With 8 slots, a change to slot 4 reaches entries 5, 6 and 8, the ones whose ranges contain
    // it.
    for (int at = slot + 1; at <= m_sums.size(); at += at & -at) m_sums[at - 1] += change;
}

int listener::living_slots::find(int index) const {
    if (index < 0 || index >= m_count) return -1;
    int step = 1;
    while (step * 2 <= m_sums.size()) step *= 2;
    // The last position whose sum is at most `index`: the slot after it is the one.
    int position = 0;
    // With slots 0, 2 and 3 of four living, the sums are 1, 1, 1, 3. For index 1, step 4 fails (3
    // > 1), step 2 moves to position 2 and leaves 0, step 1 fails (1 > 0), and the result is slot
    // 2.
    for (int remaining = index; step > 0; step /= 2) {
        if (position + step <= m_sums.size() && m_sums[position + step - 1] <= remaining) {
            position += step;
            remaining -= m_sums[position - 1];
        }
    }
    return position;
}

void listener::living_slots::clear() {
    m_sums.truncate(0);
    m_living.truncate(0);
    m_count = 0;
}

template <class Action>
void listener::for_each_in_copy(Action action) const {
    walk();
    inline_array<weak_ptr<as_object>, 32> entries;
    for (const weak_ptr<as_object>& entry : m_entries) {
        if (entry) entries.push_back(entry);
    }
    for (const weak_ptr<as_object>& entry : entries) {
        // The strong reference keeps the object alive through its own action; one that died
        // earlier in the round is skipped.
        if (const smart_ptr<as_object> object = entry.get_ptr()) action(object.get_ptr());
    }
}

void listener::forget_the_gone() const {
    if (weak_proxy::deaths() != m_deaths_seen) walk();
}

void listener::walk() const {
    m_deaths_seen = weak_proxy::deaths();
    m_living.clear();
    for (int slot = 0; slot < m_entries.size(); ++slot) m_living.append(is_living(slot));
}

bool listener::is_living(int slot) const {
    if (m_entries[slot]) return true;
    if (m_added[slot]) free_slot(slot);
    return false;
}

void listener::free_slot(int slot) const {
    int listed = -1;
    // An entry that names another slot belongs to another listing at the same address and must
    // stay.
    if (m_slots.get(m_added[slot], &listed) && listed == slot) m_slots.erase(m_added[slot]);
    m_entries[slot] = nullptr;
    m_added[slot] = nullptr;
    m_free_slots.insert(slot);
    m_living.set(slot, false);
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
    // The mark makes this object's death count in deaths(), which forget_the_gone() relies on.
    object->get_weak_proxy()->mark_listed();
    if (slot < m_living.size())
        m_living.set(slot, true);
    else
        m_living.append(true);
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
    // The whole round is paid for before the first call: if the budget refuses, no object is
    // called.
    if (!script_budget::pay_for_elements(m_living.count())) return;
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
    return m_living.count();
}

as_object* listener::operator[](int index) const {
    forget_the_gone();
    const int slot = m_living.find(index);
    return slot < 0 ? nullptr : m_entries[slot].get_ptr();
}

as_object* listener::operator[](const qb_string& index) const {
    return (*this)[platform::parseInt(index.c_str())];
}

void listener::enumerate(as_environment* env) const {
    for (int index = 0, count = size(); index < count; ++index) env->push(index);
}

}  // namespace qbswf
