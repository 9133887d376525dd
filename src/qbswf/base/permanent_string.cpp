#include "qbswf/base/permanent_string.h"

namespace qbswf {

const qb_string& permanent_string_cache::get(const qb_string& text) {
    if (const auto* interned = m_strings.lookup(&text)) return **interned;
    auto copy = std::make_unique<permanent_string>(text);
    const string_pointer key(copy.get());
    return *m_strings.add(key, std::move(copy));
}

const qb_string* permanent_string_cache::find(const qb_string& text) const {
    const auto* interned = m_strings.lookup(&text);
    return interned ? interned->get() : nullptr;
}

namespace {

permanent_string_cache& static_strings() {
    // Never destroyed: other process-wide tables point into it, and the order of their deaths is not ours to choose.
    static auto* const cache = new permanent_string_cache;
    return *cache;
}

}  // namespace

const qb_string& get_static_string(const qb_string& text) {
    return static_strings().get(text);
}

const qb_string* find_static_string(const qb_string& text) {
    return static_strings().find(text);
}

const qb_string& get_empty_name() {
    static const permanent_string s_empty_name("");
    return s_empty_name;
}

}  // namespace qbswf
