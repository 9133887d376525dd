#include "qbswf/script/builtin_methods.h"

#include "qbswf/base/permanent_string.h"
#include "qbswf/script/as_function.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

namespace qbswf {
namespace {

std::unique_ptr<method_table> s_standard_method_map[METHOD_TABLE_COUNT];
/// The tables whose names' bits have been gathered since they were last handed out to be filled.
bool s_bits_gathered[METHOD_TABLE_COUNT];

}  // namespace

namespace builtin_names {

namespace {

void let_every_hash_pass(hash_bits& bits) {
    std::fill(std::begin(bits.words), std::end(bits.words), ~std::uint64_t{0});
}

}  // namespace

std::array<hash_bits, METHOD_TABLE_COUNT> s_bits = [] {
    std::array<hash_bits, METHOD_TABLE_COUNT> all{};
    for (hash_bits& bits : all) let_every_hash_pass(bits);
    return all;
}();

bool find(builtin_object kind, const qb_string& name, as_value* out) {
    const auto& table = s_standard_method_map[kind];
    if (!table) return false;
    if (!s_bits_gathered[kind]) {
        hash_bits bits{};
        for (const auto& entry : *table) bits.add_hash(entry.first->get_hashi());
        s_bits[kind] = bits;
        s_bits_gathered[kind] = true;
    }
    return table->get(&name, out);
}

}  // namespace builtin_names

void clear_standard_method_map() {
    scope_version::advance();
    for (auto& table : s_standard_method_map) table.reset();
    for (builtin_names::hash_bits& bits : builtin_names::s_bits) builtin_names::let_every_hash_pass(bits);
    std::fill(std::begin(s_bits_gathered), std::end(s_bits_gathered), false);
}

method_table* new_standard_method_map(builtin_object kind) {
    // Every caller adds to the table at once, before any look-up, which then gathers the names' bits again.
    scope_version::advance();
    builtin_names::let_every_hash_pass(builtin_names::s_bits[kind]);
    s_bits_gathered[kind] = false;
    auto& table = s_standard_method_map[kind];
    if (!table) table = std::make_unique<method_table>();
    return table.get();
}

void register_as_native_function(const char* name, as_c_function_ptr callback) {
    new_standard_method_map(METHODS_OBJECT)->set(&get_static_string(name), as_c_function::make_sealed(callback));
}

}  // namespace qbswf
