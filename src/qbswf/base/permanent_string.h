#pragma once

#include "qbswf/base/string_hash.h"

#include <memory>

namespace qbswf {

/// A string that outlives everything that points at it, so that values and names need not copy it.
class permanent_string : public qb_string {
public:
    explicit permanent_string(const qb_string& text) : qb_string(text) { m_permanent = 1; }
};

/// Keeps one copy of each text (case matters) until it is cleared or destroyed.
class permanent_string_cache {
public:
    const qb_string& get(const qb_string& text);
    /// The copy of the text, or null when there is none.
    const qb_string* find(const qb_string& text) const;
    void clear() { m_strings.clear(); }
    int size() const { return m_strings.size(); }

private:
    hash<string_pointer, std::unique_ptr<permanent_string>, string_pointer_hash_functor> m_strings;
};

/// Interns a text for the life of the process.
const qb_string& get_static_string(const qb_string& text);
/// The text interned for the life of the process, or null when it is not.
const qb_string* find_static_string(const qb_string& text);

/// The permanent empty string: the name of everything that has none.
const qb_string& get_empty_name();

}  // namespace qbswf
