/*
 * Implements the script value: who owns its payload, how it converts and how it compares. Copies
 * that involve strings, objects or properties go through `assign_held`, which takes new references
 * before `replace` lets the old ones go. Conversions switch on the type; a property is first read
 * by `read_property`, and its result is then converted. Such a read may run script, and a release
 * may destroy objects, so code here must expect the value itself to change during either.
 */
#include "qbswf/script/as_value.h"

#include "platform/Numbers.h"
#include "qbswf/base/permanent_string.h"
#include "qbswf/classes/as_number.h"
#include "qbswf/classes/as_string_methods.h"
#include "qbswf/classes/object_methods.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/as_property.h"
#include "qbswf/script/builtin_methods.h"

#include <cmath>
#include <limits>

namespace qbswf {
namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

template <class T>
T* retained(T* object) {
    if (object) object->add_ref();
    return object;
}

void release_ref(const ref_counted* object) {
    if (object) object->drop_ref();
}

// Fourteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
const qb_string& format_number(double number, qb_string& out) {
    if (std::isnan(number)) return out = "NaN";
    char text[50];
    platform::formatTo(text, sizeof text, "%.14g", number);
    return out = text;
}

}  // namespace

bool string_to_number(double* result, const char* text) {
    const char* end = text;
    *result = platform::parseDouble(text, &end);
    // "12px" stores 12 but returns false, because text remains. An empty text fails because
    // nothing was consumed.
    return end != text && *end == '\0';
}

bool string_to_number(int* result, const char* text) {
    const char* end = text;
    *result = platform::parseInt(text, &end);
    return end != text && *end == '\0';
}

as_value::as_value(const wchar_t* text) {
    qb_string encoded;
    qb_string::encode_utf8_from_wchar(&encoded, text);
    set_qb_string(std::move(encoded));
}

as_value::as_value(const as_value& getter, const as_value& setter) {
    replace(PROPERTY, {.property = {nullptr, retained(new as_property(getter, setter))}});
}

void as_value::release() {
    // Undefined first: what dies here may look at this value.
    switch (std::exchange(m_type, UNDEFINED)) {
    case SHARED_STRING: return release_ref(m_payload.shared.holder);
    case STRING: return destruct(m_payload.owned);
    case OBJECT: return release_ref(m_payload.object);
    case PROPERTY: {
        // Copied out, because dropping the accessors may destroy objects that reach this value and
        // overwrite its payload before the target is dropped.
        const bound_property property = m_payload.property;
        release_ref(property.accessors);
        return release_ref(property.target);
    }
    default: return;
    }
}

void as_value::replace(type new_type, payload new_payload) {
    // The move leaves this value undefined, and `old` is destroyed only on return, after the new
    // payload is in place. In `v = member of the object v holds`, releasing first could destroy
    // the source. The flags stay as they are.
    const as_value old(std::move(*this));
    m_type = new_type;
    m_payload = new_payload;
}

void as_value::assign_held(const as_value& other) {
    m_flags = other.m_type == UNDEFINED ? 0 : other.m_flags;
    const payload& source = other.m_payload;
    switch (other.m_type) {
    case SHARED_STRING: return replace(SHARED_STRING, {.shared = {source.shared.text, retained(source.shared.holder)}});
    case STRING: return set_qb_string(*source.owned);
    case OBJECT: return set_as_object(source.object);
    // A bound property is read, and the flags then come from the getter's result. An unbound one
    // has no target to read from, so the copy shares its accessors and stays a property.
    case PROPERTY:
        if (source.property.target)
            *this = other.read_property();
        else
            replace(PROPERTY, {.property = {nullptr, retained(source.property.accessors)}});
        return;
    default: return replace(other.m_type, source);
    }
}

void as_value::set_string(const char* text) {
    set_qb_string(qb_string(text));
}

void as_value::set_string(as_string* text) {
    // The text pointer leads into the holder, so the reference on the holder is what keeps it
    // valid.
    replace(SHARED_STRING, {.shared = {&text->get_text(), retained(text)}});
}

void as_value::set_qb_string(const qb_string& text) {
    // A permanent text has no holder to count. Otherwise an owned string is overwritten in place,
    // and a new one is built before `replace` releases the old payload, which may contain `text`.
    if (text.is_permanent())
        replace(SHARED_STRING, {.shared = {&text, nullptr}});
    else if (m_type == STRING)
        *m_payload.owned = text;
    else
        replace(STRING, {.owned = new qb_string(text)});
}

void as_value::set_qb_string(qb_string&& text) {
    if (m_type == STRING)
        *m_payload.owned = std::move(text);
    else
        replace(STRING, {.owned = new qb_string(std::move(text))});
}

void as_value::set_as_object(as_object* object) {
    // Taken first, so that setting the object this value already holds cannot drop its last
    // reference. A plain value has nothing to release and skips `replace`.
    retained(object);
    if (!is_plain()) return replace(OBJECT, {.object = object});
    m_type = OBJECT;
    m_payload.object = object;
}

void as_value::set_as_c_function(as_c_function_ptr callback) {
    set_as_object(new as_c_function(nullptr, callback));
}

const qb_string& as_value::to_qb_string() const {
    if (m_type == SHARED_STRING) return *m_payload.shared.text;
    return m_type == STRING ? *m_payload.owned : get_empty_name();
}

// The result may refer to `scratch` or to this value's own string, so both must outlive its use
// and stay unchanged.
const qb_string& as_value::to_string(qb_string& scratch) const {
    switch (m_type) {
    case UNDEFINED: return scratch = "undefined";
    case BOOLEAN: return scratch = m_payload.truth ? "true" : "false";
    case NUMBER: return format_number(m_payload.number, scratch);
    case OBJECT: return scratch = m_payload.object ? m_payload.object->to_string() : "null";
    // The value read is a temporary that may own its text, so the text is copied into `scratch`
    // before the temporary dies.
    case PROPERTY: return scratch = read_property().to_string(scratch);
    default: return to_qb_string();
    }
}

qb_string as_value::to_xstring() const {
    // Numbers, booleans and properties give an empty text here, since `to_qb_string` does not
    // convert.
    if (m_type != OBJECT) return to_qb_string();
    char address[32];
    platform::formatTo(address, sizeof address, "0x%p", static_cast<void*>(m_payload.object));
    return address;
}

double as_value::convert_to_number() const {
    double number = 0;
    switch (m_type) {
    case UNDEFINED: return NOT_A_NUMBER;
    case BOOLEAN: return m_payload.truth ? 1 : 0;
    case NUMBER: return m_payload.number;
    case OBJECT: return m_payload.object ? m_payload.object->to_number() : NOT_A_NUMBER;
    case PROPERTY: return read_property().to_number();
    // The return value has to decide, because a failed parse still stores the number it began
    // with: "12px" becomes NaN, not 12.
    default: return string_to_number(&number, to_string()) ? number : NOT_A_NUMBER;
    }
}

int as_value::to_int() const {
    return platform::toInt(to_number());
}

bool as_value::convert_to_bool() const {
    switch (m_type) {
    case UNDEFINED: return false;
    case BOOLEAN: return m_payload.truth;
    case NUMBER: return m_payload.number != 0;
    case OBJECT: return m_payload.object && m_payload.object->to_bool();
    case PROPERTY: return read_property().to_bool();
    // Any text that is not empty is true, "0" and "false" included.
    default: return !to_qb_string().empty();
    }
}

as_function* as_value::to_function() const {
    return cast_to<as_function>(to_object());
}

const char* as_value::_typeof() const {
    switch (m_type) {
    case UNDEFINED: return "undefined";
    case BOOLEAN: return "boolean";
    case NUMBER: return "number";
    case OBJECT: return m_payload.object ? m_payload.object->_typeof() : "null";
    case PROPERTY: return read_property()._typeof();
    default: return "string";
    }
}

void as_value::set_property_target(as_object* target) {
    // The new target is retained before the old one is released, so binding to the same object
    // again is harmless.
    if (is_property()) release_ref(std::exchange(m_payload.property.target, retained(target)));
}

void as_value::get_property(as_value* out) const {
    // The getter may be script that overwrites this value. The local reference keeps the accessors
    // alive until the call returns, here and in the two methods below.
    if (const smart_ptr<as_property> property = to_property()) property->get(get_property_target(), out);
}

void as_value::get_property(const as_value& this_value, as_value* out) const {
    if (const smart_ptr<as_property> property = to_property()) property->get(this_value, out);
}

void as_value::set_property(const as_value& value) const {
    if (const smart_ptr<as_property> property = to_property()) property->set(get_property_target(), value);
}

as_value as_value::read_property() const {
    // Starts undefined, which is what remains when there is no getter, as `as_property::get` then
    // leaves its output alone.
    as_value current;
    get_property(&current);
    // A getter that answers with an unbound property would have the conversions ask it for ever.
    if (current.is_property()) current.set_undefined();
    return current;
}

bool as_value::get_member(const qb_string& name, as_value* out) const {
    switch (m_type) {
    case BOOLEAN: return get_builtin(METHODS_BOOLEAN, name, out);
    case NUMBER: return get_builtin(METHODS_NUMBER, name, out);
    case SHARED_STRING:
    case STRING: return get_builtin(METHODS_STRING, name, out);
    case OBJECT: return m_payload.object && m_payload.object->get_member(name, out);
    default: return false;
    }
}

bool as_value::is_instance_of(const as_function* constructor) const {
    if (m_type == UNDEFINED || m_type == PROPERTY) return false;
    if (m_type == OBJECT) return m_payload.object && m_payload.object->is_instance_of(constructor);

    // A primitive has no object to ask, so its class is told by the native constructor: 5 is an
    // instance of Number and of Object, but not of String.
    const as_c_function_ptr own_class = m_type == BOOLEAN  ? as_global_boolean_ctor
                                        : m_type == NUMBER ? as_global_number_ctor
                                                           : as_global_string_ctor;
    const as_c_function_ptr asked = native_callback_of(constructor);
    return asked == own_class || asked == as_global_object_ctor;
}

// The cases run in order, and the left type is tested first. `true == 2` holds, because 2 is
// converted to a boolean, but `2 == true` compares 2 with 1 and fails. Two strings compare as
// text, so "1" differs from "1.0", while 1 equals "1.0" as a number.
bool as_value::operator==(const as_value& other) const {
    switch (m_type) {
    case UNDEFINED: return other.is_undefined() || other.is_null();
    case OBJECT:
        return other.is_object() ? m_payload.object == other.m_payload.object : is_null() && other.is_undefined();
    case PROPERTY: return read_property() == other;
    default: break;
    }
    // With a boolean, number or string on the left, an object or property on the right is unequal
    // without being converted or read.
    if (other.is_undefined() || other.is_object() || other.is_property()) return false;
    if (is_string() && other.is_string()) return to_qb_string() == other.to_qb_string();
    if (is_bool() && !other.is_string()) return m_payload.truth == other.to_bool();
    return to_number() == other.to_number();
}

void as_value::this_alive() const {
    if (as_object* object = to_object()) object->this_alive();
    // A bound property keeps two things alive: the object it is bound to and its accessors.
    if (as_object* target = get_property_target()) target->this_alive();
    if (const as_property* property = to_property()) property->this_alive();
}

void as_value::clear_refs(visited_set* visited, as_object* target) {
    if (as_object* object = to_object()) {
        if (visited->is_target(object, target))
            set_undefined();
        else
            object->clear_refs(visited, target);
    } else if (as_property* property = to_property()) {
        // Losing its target leaves the property unbound but with its accessors. The target is only
        // compared, not walked into; the walk goes on through the accessors.
        if (visited->is_target(get_property_target(), target)) set_property_target(nullptr);
        property->clear_refs(visited, target);
    }
}

}  // namespace qbswf
