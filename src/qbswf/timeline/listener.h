#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/hash.h"
#include "qbswf/base/smart_ptr.h"

#include <cstdint>
#include <set>

namespace qbswf {

class as_environment;
class as_object;
class qb_string;
struct event_id;
struct fn_call;

/// Script objects to be told of something, held weakly. What a handler adds or removes counts from the next round on.
///
/// An object goes into the last free slot, or at the end when there is none, and is told in slot order. A slot is
/// free once its object is removed, or once a walk over the list (every notification and advance is one) has found its
/// object gone. The list counts its living slots in a tree of sums, so that counting them, reading one by its index and
/// freeing one cost however long it is; it walks them again only after a listed object has gone.
class listener {
public:
    /// Null, and an object that is listed already, are ignored.
    void add(as_object* object);
    void remove(as_object* object);

    void notify(const event_id& event);
    /// Calls the method of that name, on the objects that have it, with the arguments of `call`.
    void notify(const qb_string& method_name, const fn_call& call);
    void advance(float seconds);
    /// Marks the objects for the collector.
    void alive();

    /// These count the living objects only. An index out of range gives null.
    int size() const;
    as_object* operator[](int index) const;
    as_object* operator[](const qb_string& index) const;
    /// Pushes the indices.
    void enumerate(as_environment* env) const;

private:
    /// Which slots hold objects, with sums over ranges of them: the count, a slot's change and the slot of the n-th
    /// living one each take a step for each bit of the slots' number.
    class living_slots {
    public:
        int size() const { return m_living.size(); }
        int count() const { return m_count; }
        /// A slot after the last.
        void append(bool living);
        void set(int slot, bool living);
        /// The slot of the living one at `index`, counting from 0; -1 past the last.
        int find(int index) const;
        void clear();

    private:
        /// Over slots 1 to n: entry i sums the i & -i slots that end at i.
        array<int> m_sums;
        array<std::uint8_t> m_living;
        int m_count = 0;
    };

    template <class Action>
    void for_each_in_copy(Action action) const;
    /// Frees the slot of an object that has gone; true when the slot holds a living one.
    bool is_living(int slot) const;
    void free_slot(int slot) const;
    /// Frees the slots of the objects that have gone, when any listed object has gone since the last walk.
    void forget_the_gone() const;
    /// Frees every slot whose object has gone, and counts the living ones again.
    void walk() const;

    // The walks that find gone objects are const, and free their slots as they go.
    mutable array<weak_ptr<as_object>> m_entries;
    /// Each slot's object as it was added, to find its index entry again once the object is gone.
    mutable array<const as_object*> m_added;
    /// The slot of each object added, by address; an entry whose slot holds another object is stale.
    mutable hash<const as_object*, int> m_slots;
    mutable std::set<int> m_free_slots;
    /// What the indices count.
    mutable living_slots m_living;
    /// The deaths of listed objects at the last walk.
    mutable std::int64_t m_deaths_seen = 0;
};

}  // namespace qbswf
