#pragma once

#include "qbswf/base/string_hash.h"
#include "qbswf/script/as_value.h"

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

/// Copies the entry into `out`; a property comes unbound. False, with `out` untouched, when there is none.
bool get_builtin(builtin_object kind, const qb_string& name, as_value* out);

/// Makes a function of the game a method of every object, `_global` included, so scripts call it by its bare name.
void register_as_native_function(const char* name, as_c_function_ptr callback);

}  // namespace qbswf
