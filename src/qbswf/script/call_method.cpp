#include "qbswf/script/call_method.h"

#include "qbswf/base/log.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/as_function.h"
#include "qbswf/timeline/player.h"

namespace qbswf {
namespace {

/// Reads the argument that the directive after a '%' describes, and returns the directive's last character.
const char* read_directive(const char* directive, va_list* source, array<as_value>* arguments, const char* name,
                           const char* format) {
    switch (*directive) {
    case 'd': arguments->push_back(va_arg(*source, int)); break;
    case 'f': arguments->push_back(va_arg(*source, double)); break;
    case 's': arguments->push_back(va_arg(*source, const char*)); break;
    case 'l':
        if (*++directive == 's')
            arguments->push_back(va_arg(*source, const wchar_t*));
        else
            log_error("call_method_parsed('%s','%s') -- invalid fmt '%%l%c'\n", name, format, *directive);
        break;
    default: log_error("call_method_parsed('%s','%s') -- invalid fmt '%%%c'\n", name, format, *directive);
    }
    return directive;
}

}  // namespace

as_value call_method(const as_value& function, as_environment* env, const as_value& this_value, int arg_count,
                     int first_arg_index, const char* name) {
    as_value result;
    // Held, because a function may overwrite the only member that refers to it.
    const smart_ptr<as_function> callee = function.to_function();
    if (!callee) return result;
    player* owner = env ? env->get_player() : nullptr;
    const fn_call call{&result, this_value.to_object(), &this_value, env, arg_count, first_arg_index, name};
    if (this_value.is_property()) [[unlikely]] {
        const as_value held[] = {function, this_value};
        const player::held_values roots(owner, held, env);
        (*callee)(call);
    } else {
        // Nothing but an object needs marking, and the object is held as it is.
        const smart_ptr<as_object> self = call.this_object;
        const player::held_values roots(owner, callee.get_ptr(), self.get_ptr(), env);
        (*callee)(call);
    }
    return result;
}

as_value call_with_arguments(const as_value& function, as_environment* env, const as_value& this_value,
                             std::span<const as_value> arguments, const char* name) {
    const int base = env->stack.size();
    env->push_arguments(arguments);
    as_value result = call_method(function, env, this_value, env->stack.size() - base, env->get_top_index(), name);
    env->stack.resize(base);
    return result;
}

qb_string call_method(as_environment* env, as_object* this_object, const char* name, const as_value* arguments,
                      int arg_count) {
    const std::span<const as_value> list(arguments, static_cast<std::size_t>(std::max(arg_count, 0)));
    return call_with_arguments(env->get_variable(name), env, this_object, list, name).to_qb_string();
}

qb_string call_method_parsed(as_environment* env, as_object* this_object, const char* name, const char* format,
                             va_list arguments) {
    array<as_value> values;
    va_list source;
    va_copy(source, arguments);
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at == '%') {
            at = read_directive(at + 1, &source, &values, name, format);
            if (*at == '\0') break;
        } else if (*at != ' ' && *at != '\t' && *at != ',') {
            log_error("call_method_parsed('%s','%s') -- invalid char '%c'\n", name, format, *at);
        }
    }
    va_end(source);

    return call_with_arguments(env->get_variable(name), env, this_object, values).to_qb_string();
}

}  // namespace qbswf
