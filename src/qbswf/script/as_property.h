#pragma once

#include "qbswf/script/as_value.h"

namespace qbswf {

/// A getter and a setter, shared by the values that refer to the property. Either may be missing: reading then leaves
/// the output as it was, and writing does nothing.
class as_property : public ref_counted {
public:
    as_property(const as_value& getter, const as_value& setter);

    void get(as_object* target, as_value* out) const;
    /// For the properties of booleans, numbers and strings. Their getters are native and need no environment.
    void get(const as_value& this_value, as_value* out) const;
    void set(as_object* target, const as_value& value) const;

    /// What reads the property: a function, or undefined.
    const as_value& getter() const { return m_getter; }

    void this_alive() const;
    void clear_refs(visited_set* visited, as_object* target);

private:
    as_value m_getter;
    as_value m_setter;
};

}  // namespace qbswf
