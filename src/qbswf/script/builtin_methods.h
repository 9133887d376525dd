#pragma once

#include "qbswf/base/string_hash.h"
#include "qbswf/script/as_value.h"

#include <array>
#include <cstdint>

/// The methods that every receiver of a kind has, in tables that all players share.
namespace qbswf {

enum builtin_object {
    METHODS_OBJECT,
    METHODS_MOVIECLIP,
    METHODS_NUMBER,
    METHODS_BOOLEAN,
    METHODS_STRING,
    METHODS_FUNCTION,
    METHODS_TEXTFIELD,
    METHODS_ARRAY,
    METHOD_TABLE_COUNT
};

/// The keys are permanent strings.
using method_table = stringi_pointer_hash<as_value>;

/// Fills the tables from the lists in classes/registry.cpp. Natives registered before stay; running it twice is
/// harmless.
void standard_method_map_init();
void clear_standard_method_map();
/// The table of a kind, created empty when it does not exist.
method_table* new_standard_method_map(builtin_object kind);

namespace builtin_names {

/// For each table, the hashes that its names may have: a bit of 512 for each of two slices of a name's case-blind
/// hash, which every spelling of a name shares. All bits are set while a table is being filled, so that every look-up
/// asks the table, and the first one gathers them again.
struct hash_bits {
    static constexpr std::uint32_t SLICE = 511;
    static constexpr int SLICE_WIDTH = 9;
    static constexpr int WORD_BITS = 64;
    std::uint64_t words[(SLICE + 1) / WORD_BITS];

    bool has(std::uint32_t bit) const { return (words[bit / WORD_BITS] >> (bit % WORD_BITS)) & 1; }
    void add(std::uint32_t bit) { words[bit / WORD_BITS] |= std::uint64_t{1} << (bit % WORD_BITS); }
    bool may_hold(std::uint32_t hash) const { return has(hash & SLICE) && has((hash >> SLICE_WIDTH) & SLICE); }
    void add_hash(std::uint32_t hash) {
        add(hash & SLICE);
        add((hash >> SLICE_WIDTH) & SLICE);
    }
};
extern std::array<hash_bits, METHOD_TABLE_COUNT> s_bits;

/// The look-up in the table itself.
bool find(builtin_object kind, const qb_string& name, as_value* out);

}  // namespace builtin_names

/// Copies the entry into `out`; a property comes unbound. False, with `out` untouched, when there is none. Most names
/// that scripts read are no built-in method's, and stop at the test of their hash.
inline bool get_builtin(builtin_object kind, const qb_string& name, as_value* out) {
    return builtin_names::s_bits[kind].may_hold(name.get_hashi()) && builtin_names::find(kind, name, out);
}

/// Makes a function of the game a method of every object, `_global` included, so scripts call it by its bare name.
void register_as_native_function(const char* name, as_c_function_ptr callback);

}  // namespace qbswf
