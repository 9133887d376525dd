#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/smart_ptr.h"

namespace qbswf {

class as_environment;
class as_object;
class qb_string;
struct event_id;
struct fn_call;

/// Script objects to be told of something, held weakly. What a handler adds or removes counts from the next round on.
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
    template <class Action>
    void for_each_in_copy(Action action) const;

    array<weak_ptr<as_object>> m_entries;
};

}  // namespace qbswf
