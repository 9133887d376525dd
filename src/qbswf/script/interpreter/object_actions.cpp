// The actions on variables, members, objects and functions.

#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/base/permanent_string.h"
#include "qbswf/classes/as_array.h"
#include "qbswf/classes/global_functions.h"
#include "qbswf/script/as_s_function.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/interpreter/interpreter.h"
#include "qbswf/script/interpreter/thrown_value.h"
#include "qbswf/script/scope_version.h"
#include "qbswf/timeline/character.h"

#include <algorithm>
#include <array>
#include <typeinfo>

namespace qbswf {
namespace {

/// Deleting leaves the member in place, undefined.
bool undefine_member(as_object* object, const qb_string& name) {
    as_value existing;
    if (!object || !object->get_member(name, &existing)) return false;
    object->set_member(name, as_value());
    return true;
}

bool is_constructor(const as_value& value) {
    const as_object* object = value.to_object();
    return object && (object->is(AS_C_FUNCTION) || object->is(AS_S_FUNCTION));
}

/// Keeps a new object from a collection that runs before anything refers to it.
as_value&& stamped(as_value&& value) {
    if (as_object* object = value.to_object()) object->stamp_alive();
    return std::move(value);
}

}  // namespace

inline int interpreter::take_count() {
    m_stack.require(1);
    const double count = m_stack.top().to_number();
    m_stack.drop();
    return count > 0 ? platform::toInt(std::min<double>(count, m_stack.size_above_floor())) : 0;
}

void interpreter::get_variable(int pc) {
    const as_value name = take();
    const qb_string& text = name.to_qb_string();
    decoded_actions& decoded = m_code->plain_lane;
    const int place = s_fast_paths && pc >= 0 && m_with_stack.empty() ? decoded.variable_site_at(pc) : -1;
    if (place >= 0) {
        as_value kept;
        if (m_env.kept_variable(text, decoded.variable_sites[place], m_env.get_player(), &kept))
            return m_stack.push(std::move(kept));
    }
    // Pushed as it comes: a copy of a text is weighed.
    m_stack.push(m_env.get_variable(text, m_with_stack));
    // A getter may have run script code, which may have decoded more of these actions.
    if (place < 0 || place >= decoded.variable_sites.size()) return;
    variable_site& site = decoded.variable_sites[place];
    site = m_env.standard_site(text);
    // A read of any other name is the interpreter's, where the lane stops without trying.
    if (site.member == M_INVALID_MEMBER) decoded.refuse_variable_read(pc);
}

namespace {

/// Reads a bound property that a write is about to store, in a value off the stack (the getter may move the stack):
/// false when the getter threw, and the write must not happen, since the throw is caught before the value is used.
bool read_for_writing(as_value& value) {
    if (!value.get_property_target()) [[likely]]
        return true;
    value.resolve();
    return !thrown_value::is_pending();
}

}  // namespace

void interpreter::set_variable() {
    as_value value = take();
    const as_value name = take();
    if (!read_for_writing(value)) return;
    m_env.set_variable(name.to_qb_string(), value, m_with_stack);
}

void interpreter::set_local() {
    as_value value = take();
    const as_value name = take();
    if (!read_for_writing(value)) return;
    m_env.set_local(name.to_qb_string(), value);
}

void interpreter::delete_member() {
    const as_value name = take();
    const as_value object = take();
    m_stack.push(undefine_member(object.to_object(), name.to_qb_string()));
}

void interpreter::delete_variable() {
    const as_value operand = take();
    const qb_string& name = operand.to_qb_string();
    if (m_env.get_variable_raw(name, m_with_stack).is_undefined()) return m_stack.push(false);

    const int local = m_env.find_local(name, true);
    if (local >= 0) m_env.local_value(local) = as_value();
    m_stack.push(local >= 0 || undefine_member(m_env.get_target_object(), name));
}

void interpreter::get_member() {
    const as_value key = take();
    const as_value receiver = take();
    as_value member;
    if (as_object* object = receiver.to_object()) {
        static const qb_string& s_resolve = get_static_string("__resolve");
        qb_string scratch;
        as_value resolver;
        // A text field fills `member` even when it answers false.
        const bool found = key.is_number() ? object->get_member(key.to_int(), &member)
                                           : object->get_member(key.to_string(scratch), &member);
        if (!found && object->get_member(s_resolve, &resolver) && resolver.is_function()) {
            member = call_with_arguments(resolver, &m_env, receiver, {&key, 1}, s_resolve.c_str());
        }
    } else if (receiver.get_member(key.to_qb_string(), &member)) {
        member.get_property(receiver, &member);
    }
    // An object's property goes on the stack unread.
    m_stack.push(std::move(member));
}

void interpreter::set_member() {
    as_value value = take();
    const as_value key = take();
    const as_value receiver = take();
    as_object* object = receiver.to_object();
    if (!object || !read_for_writing(value)) return;
    if (key.is_number())
        object->set_member(key.to_int(), value);
    else
        object->set_member(key.to_qb_string(), value);
}

void interpreter::object_literal() {
    const smart_ptr<as_object> object = new as_object(m_env.get_player());
    for (int pairs = take_count(); pairs > 0 && m_stack.size_above_floor() > 0; --pairs) {
        const as_value value = take();
        object->set_member(take().to_qb_string(), value);
    }
    m_stack.push(object.get_ptr());
}

void interpreter::array_literal() {
    m_stack.push_number(take_count());
    const as_value no_this(nullptr);
    as_value result;
    as_global_array_ctor({&result, nullptr, &no_this, &m_env, ARRAY_LITERAL_CALL, ARRAY_LITERAL_CALL, "array"});
    m_stack.push(std::move(result));
}

/// A native constructor returns its object; a script constructor fills in a new one.
as_value interpreter::construct(const as_value& constructor, int arg_count, const char* name) {
    if (constructor.to_object()->is(AS_C_FUNCTION)) {
        return qbswf::call_method(constructor, &m_env, nullptr, arg_count, m_env.get_top_index(), name);
    }
    as_value instance(new as_object(m_env.get_player()));
    as_object* object = instance.to_object();
    object->create_proto(constructor)->set_bound_this(object);
    qbswf::call_method(constructor, &m_env, instance, arg_count, m_env.get_top_index(), name);
    object->set_ctor(constructor);
    return instance;
}

void interpreter::new_object() {
    const as_value class_name = take();
    const int arg_count = take_count();
    qb_string scratch;
    const qb_string& name = class_name.to_string(scratch);
    const as_value constructor = m_env.get_variable(name, m_with_stack);
    if (is_constructor(constructor)) {
        const bool is_native = constructor.to_object()->is(AS_C_FUNCTION);
        return finish_call(arg_count, stamped(construct(constructor, arg_count, is_native ? "new" : name.c_str())));
    }

    array<as_value> arguments;
    for (int i = 0; i < arg_count; ++i) arguments.push_back(m_stack.top(i));
    as_object* plugin = action_buffer::load_as_plugin(m_env.get_player(), class_name.to_qb_string(), arguments);
    if (!plugin) log_error("can't create object with unknown class '%.*s'\n", LOG_TEXT, name.c_str());
    finish_call(arg_count, stamped(plugin ? as_value(plugin) : as_value()));
}

void interpreter::new_method() {
    m_stack.require(2);
    as_value constructor = m_env.pop();
    const as_value package = m_env.pop();
    const int arg_count = take_count();
    if (as_object* object = package.to_object(); object && !is_constructor(constructor)) {
        const qb_string name = constructor.to_qb_string();
        object->get_member(name, &constructor);
    }
    as_value instance(nullptr);
    if (is_constructor(constructor)) instance.set_as_object(construct(constructor, arg_count, "???").to_object());
    finish_call(arg_count, stamped(std::move(instance)));
}

[[gnu::flatten]] void interpreter::call_function(int pc) {
    if (s_fast_paths && call_light_function(m_env, m_code->plain_lane, m_with_stack, pc)) return;
    const as_value callee = take();
    const int arg_count = take_count();
    as_value this_value(nullptr);
    if (!callee.is_string()) {
        return finish_call(
            arg_count, qbswf::call_method(as_value(callee), &m_env, this_value, arg_count, m_env.get_top_index(), "?"));
    }

    const qb_string& name = callee.to_qb_string();
    int with_index = -1;
    const int place = s_fast_paths ? m_code->plain_lane.call_site_at(pc) : -1;
    as_value function = place >= 0
                            ? m_env.get_callee(name, m_with_stack, &with_index, m_code->plain_lane.call_sites[place])
                            : m_env.get_variable(name, m_with_stack, &with_index);

    // A method found through `with (clip)` acts on that clip.
    character* with_clip = with_index < 0 ? nullptr : cast_to<character>(m_with_stack[with_index].object.get_ptr());
    const smart_ptr<as_object> outer_target = with_clip ? m_env.get_target_object() : nullptr;
    if (with_clip) m_env.set_target(with_clip);

    // Calling an object calls its constructor; `super()` does so on the object itself.
    if (const smart_ptr<as_object> object = function.to_object();
        object && object->get_ctor(&function) && name == "super") {
        this_value.set_as_object(object.get_ptr());
        object->create_proto(function);
    }
    if (!function.is_function())
        log_error("error in call_function: '%.*s' is not a function\n", LOG_TEXT, name.c_str());

    finish_call(arg_count,
                qbswf::call_method(function, &m_env, this_value, arg_count, m_env.get_top_index(), name.c_str()));
    if (with_clip) m_env.set_target(outer_target.get_ptr());
}

namespace {

/// Where the look-up of a method's name on a plain object last led: the slot of the member that answered it, in the
/// object or along its prototypes, all of them plain objects. The slot stays where it is and still answers the name
/// while no member anywhere comes or goes and no object or prototype changes, which `scope_version::of_names`
/// follows; its value is read again at each call.
struct kept_method {
    std::uint64_t version = 0;
    const as_object* receiver = nullptr;
    const qb_string* name = nullptr;
    const as_value* slot = nullptr;
};

constexpr std::size_t KEPT_METHODS = 64;
std::array<kept_method, KEPT_METHODS> s_kept_methods;

kept_method& kept_method_for(const as_object* receiver, const qb_string& name) {
    const std::uintptr_t key =
        reinterpret_cast<std::uintptr_t>(receiver) >> 4 ^ reinterpret_cast<std::uintptr_t>(&name) >> 3;
    return s_kept_methods[(key ^ key >> 7) % KEPT_METHODS];
}

/// The slot of the member that answers `name` on `object`, as `as_object::get_member` finds it, when every object that
/// the walk passes is a plain object and the member is no property; else null.
const as_value* plain_member_slot(as_object* object, const qb_string& name) {
    constexpr int MAX_KEPT_CHAIN = 64;
    for (int depth = 0; object; ++depth, object = object->get_proto()) {
        if (depth == MAX_KEPT_CHAIN || typeid(*object) != typeid(as_object) ||
            get_builtin(METHODS_OBJECT, name, nullptr))
            return nullptr;
        if (const as_value* stored = object->get_members().lookup(&name))
            return stored->is_property() ? nullptr : stored;
    }
    return nullptr;
}

/// `receiver.get_member(name, out)`, from the kept slot where it may.
bool find_method(const as_value& receiver, const qb_string& name, as_value* out) {
    as_object* const object = receiver.to_object();
    if (!object || !name.is_permanent() || !interpreter::has_fast_paths()) return receiver.get_member(name, out);
    kept_method& kept = kept_method_for(object, name);
    // A value stored over the member may have made it a property, whose look-up binds it to the object.
    if (kept.version == scope_version::of_names() && kept.receiver == object && kept.name == &name &&
        !kept.slot->is_property()) {
        *out = *kept.slot;
        return true;
    }
    if (!receiver.get_member(name, out)) return false;
    if (const as_value* slot = plain_member_slot(object, name)) kept = {scope_version::of_names(), object, &name, slot};
    return true;
}

}  // namespace

bool interpreter::call_method_of_object(as_environment& env) {
    value_stack& stack = env.stack;
    if (stack.size_above_floor() < 3 || !stack.top().is_string() || !stack.top(1).is_object() ||
        stack.top(2).get_type() != as_value::NUMBER)
        return false;
    // The steps of `call_method`, from the look-up on: one that finds nothing is left to it, which logs it.
    const qb_string& name = stack.top().to_qb_string();
    as_value method;
    if (name.empty() || !find_method(stack.top(1), name, &method)) return false;
    const as_value method_name = stack.top();
    const as_value receiver = stack.top(1);
    const double count = stack.top(2).to_number();
    stack.drop(3);
    const int arg_count = count > 0 ? platform::toInt(std::min<double>(count, stack.size_above_floor())) : 0;
    as_value result =
        qbswf::call_method(method, &env, receiver, arg_count, env.get_top_index(), method_name.to_qb_string().c_str());
    result.resolve();
    stack.drop(arg_count);
    stack.push(std::move(result));
    return true;
}

void interpreter::call_method() {
    const as_value method_name = take();
    const as_value receiver = take();
    const int arg_count = take_count();
    const qb_string& name = method_name.to_qb_string();

    if (as_value method; find_method(receiver, name, &method)) {
        finish_call(arg_count,
                    qbswf::call_method(method, &m_env, receiver, arg_count, m_env.get_top_index(), name.c_str()));
    } else if (name.empty()) {
        finish_call(arg_count, call_object(receiver, arg_count));
    } else {
        log_error("error: can't find method %.*s\n", LOG_TEXT, name.c_str());
        finish_call(arg_count, {});
    }
}

/// A method call without a name: a function held in a value, or `super()` with the prototype in a register.
as_value interpreter::call_object(const as_value& callee, int arg_count) {
    as_object* object = callee.to_object();
    if (callee.is_function()) return qbswf::call_method(callee, &m_env, callee, arg_count, m_env.get_top_index(), "");
    if (!object || !object->get_bound_this()) {
        log_error("error: call_method can't call constructor 0x%p.%s\n", static_cast<void*>(object), "");
        return {};
    }
    as_value constructor;
    if (!object->get_ctor(&constructor)) return {};
    object->create_proto(constructor);
    return qbswf::call_method(constructor, &m_env, callee, arg_count, m_env.get_top_index(), "");
}

void interpreter::finish_call(int arg_count, as_value&& result) {
    result.resolve();
    m_stack.drop(arg_count);
    m_stack.push(std::move(result));
}

void interpreter::instance_of() {
    const as_value constructor = take();
    m_stack.push(take().is_instance_of(constructor.to_function()));
}

void interpreter::cast_object() {
    const as_value value = take();
    const as_value constructor = take();
    as_object* object = value.to_object();
    m_stack.push(object && object->is_instance_of(constructor.to_function()) ? object : nullptr);
}

void interpreter::extends() {
    const as_value base = take();
    const as_value derived = take();
    if (!base.to_object() || !derived.to_object()) return;

    as_value base_prototype;
    base.get_member("prototype", &base_prototype);
    const smart_ptr<as_object> prototype = new as_object(m_env.get_player());
    prototype->set_proto(base_prototype.to_object());
    prototype->set_ctor(base);
    derived.to_object()->set_member("prototype", prototype.get_ptr());
}

/// Returns the offset behind the body.
int interpreter::define_function(action_payload payload, int body_start, bool is_function2) {
    const qb_string name = payload.read_text();
    as_value existing;
    if (!name.empty()) m_env.get_member(name, &existing);
    // A frame script that runs again keeps the function that it made the first time.
    if (const auto* known = cast_to<as_s_function>(existing.to_object());
        known && known->starts_at(m_buffer, body_start)) {
        return body_start + known->get_length();
    }

    const smart_ptr<as_s_function> function =
        new as_s_function(m_env.get_player(), &m_buffer, body_start, m_with_stack);
    function->set_defining_target(m_env.get_target());
    const int parameter_count = payload.read_u16();
    if (is_function2) {
        const std::uint8_t register_count = payload.read_u8();
        function->set_function2(register_count, payload.read_u16());
    }
    for (int i = 0; i < parameter_count && !payload.is_exhausted(); ++i) {
        const int register_number = is_function2 ? payload.read_u8() : 0;
        function->add_arg(register_number, payload.read_text());
    }
    function->set_length(payload.read_u16());
    if (payload.is_exhausted()) return FINISHED;

    if (name.empty())
        m_stack.push(function.get_ptr());
    else
        m_env.set_member(name, function.get_ptr());
    return body_start + function->get_length();
}

bool interpreter::run_object_action(action_code code) {
    switch (code) {
    case action_code::set_variable: set_variable(); break;
    case action_code::set_local: set_local(); break;
    case action_code::declare_local: m_env.declare_local(take().to_qb_string()); break;
    case action_code::delete_member: delete_member(); break;
    case action_code::delete_variable: delete_variable(); break;
    case action_code::get_member: get_member(); break;
    case action_code::set_member: set_member(); break;
    case action_code::object_literal: object_literal(); break;
    case action_code::array_literal: array_literal(); break;
    case action_code::new_object: new_object(); break;
    case action_code::new_method: new_method(); break;
    case action_code::call_method: call_method(); break;
    case action_code::instance_of: instance_of(); break;
    case action_code::cast_object: cast_object(); break;
    case action_code::extends: extends(); break;
    case action_code::enumerate_variable: get_variable(-1); [[fallthrough]];
    case action_code::enumerate_object:
        m_stack.require(1);
        action_buffer::enumerate(&m_env, m_env.pop().to_object());
        break;
    case action_code::trace: {
        m_stack.require(1);
        // A property is read first, into a value of its own: what its getter throws is caught, and nothing printed.
        if (m_stack.top().get_property_target()) [[unlikely]] {
            const as_value read(m_stack.top());
            if (thrown_value::is_pending()) {
                m_stack.drop();
                break;
            }
            m_stack.top() = read;
        }
        const as_value no_this;
        as_value ignored;
        as_global_trace({&ignored, nullptr, &no_this, &m_env, 1, m_env.get_top_index(), "trace"});
        m_stack.drop();
        break;
    }
    default: return false;
    }
    return true;
}

}  // namespace qbswf
