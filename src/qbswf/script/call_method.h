#pragma once

#include "qbswf/script/as_environment.h"

#include <cstdarg>
#include <span>

/// The ways in which native code calls script code. What is not a function gives undefined, without a message.
namespace qbswf {

/// Calls a function whose arguments are on the stack, argument 0 at `first_arg_index`. They stay there.
as_value call_method(const as_value& function, as_environment* env, const as_value& this_value, int arg_count,
                     int first_arg_index, const char* name = "???");

/// Pushes the arguments, calls the function and takes them off again.
as_value call_with_arguments(const as_value& function, as_environment* env, const as_value& this_value,
                             std::span<const as_value> arguments, const char* name = "???");

/// Calls the function that `name` gives as a variable of `env`. Returns the text of a string result; empty otherwise.
qb_string call_method(as_environment* env, as_object* this_object, const char* name, const as_value* arguments,
                      int arg_count);

/// The same with arguments that a format describes: %d, %f, %s and %ls, separated by blanks or commas. The result is
/// valid until the next call.
qb_string call_method_parsed(as_environment* env, as_object* this_object, const char* name, const char* format,
                             va_list arguments);

}  // namespace qbswf
