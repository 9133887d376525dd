#include "qbswf/script/builtin_methods.h"

#include "qbswf/base/permanent_string.h"
#include "qbswf/script/as_function.h"

#include <memory>

namespace qbswf {
namespace {

std::unique_ptr<method_table> s_standard_method_map[METHOD_TABLE_COUNT];

}  // namespace

void clear_standard_method_map() {
    scope_version::advance();
    for (auto& table : s_standard_method_map) table.reset();
}

method_table* new_standard_method_map(builtin_object kind) {
    // Every caller adds to the table.
    scope_version::advance();
    auto& table = s_standard_method_map[kind];
    if (!table) table = std::make_unique<method_table>();
    return table.get();
}

bool get_builtin(builtin_object kind, const qb_string& name, as_value* out) {
    const auto& table = s_standard_method_map[kind];
    return table && table->get(&name, out);
}

void register_as_native_function(const char* name, as_c_function_ptr callback) {
    new_standard_method_map(METHODS_OBJECT)->set(&get_static_string(name), as_c_function::make_sealed(callback));
}

}  // namespace qbswf
