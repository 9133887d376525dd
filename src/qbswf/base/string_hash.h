/*
 * Keys hash tables by text, either exactly or ignoring case. A pointer key hashes and compares the
 * text it refers to, not its address, so two pointers to equal strings find the same entry.
 */
#pragma once

#include "qbswf/base/hash.h"
#include "qbswf/base/qb_string.h"

namespace qbswf {

/// A key that refers to a string which outlives its table.
template <bool IgnoreCase>
class basic_string_pointer {
public:
    basic_string_pointer(const qb_string* text) : m_text(text) {}
    const qb_string* get() const { return m_text; }
    const qb_string& operator*() const { return *m_text; }
    const qb_string* operator->() const { return m_text; }
    // Both pointers are dereferenced without a test, so a null key can't take part in a
    // comparison.
    bool operator==(const basic_string_pointer& other) const {
        return IgnoreCase ? m_text->equals_ignoring_case(*other.m_text) : *m_text == *other.m_text;
    }

private:
    const qb_string* m_text;
};

using string_pointer = basic_string_pointer<false>;
using stringi_pointer = basic_string_pointer<true>;

struct string_hash_functor {
    std::uint32_t operator()(const qb_string& key) const;
};

struct stringi_hash_functor {
    std::uint32_t operator()(const qb_string& key) const { return key.get_hashi(); }
};

struct string_pointer_hash_functor {
    template <bool IgnoreCase>
    std::uint32_t operator()(basic_string_pointer<IgnoreCase> key) const {
        // One hash serves both kinds of pointer. Texts that are equal byte for byte also agree
        // here, so exact keys stay findable.
        return key->get_hashi();
    }
};

template <class V>
using string_hash = hash<qb_string, V, string_hash_functor>;
template <class V>
using stringi_hash = hash<qb_stringi, V, stringi_hash_functor>;
template <class V>
using stringi_pointer_hash = hash<stringi_pointer, V, string_pointer_hash_functor>;

}  // namespace qbswf
