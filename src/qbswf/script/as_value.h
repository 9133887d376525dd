#pragma once

#include "qbswf/base/hash.h"
#include "qbswf/base/qb_string.h"
#include "qbswf/base/smart_ptr.h"

#include <cassert>
#include <concepts>
#include <cstdint>
#include <cstring>

namespace qbswf {

class as_function;
class as_object;
class as_property;
struct fn_call;

using as_c_function_ptr = void (*)(const fn_call& call);

class visited_set;

/// A text that many values share.
class as_string : public ref_counted {
public:
    explicit as_string(const qb_string& text) : m_text(text) {}
    const qb_string& get_text() const { return m_text; }

private:
    qb_string m_text;
};

/// True when the whole text is a number, in any locale. The number read is stored either way.
bool string_to_number(double* result, const char* text);
bool string_to_number(int* result, const char* text);

/// Whatever a script can hold: every stack slot, register, variable and member is one.
///
/// A property read from an object comes bound to it and stays unread until it is converted or copied. Those
/// operations then run its getter, which may be script code.
class as_value {
public:
    enum type : std::int8_t { UNDEFINED, BOOLEAN, NUMBER, SHARED_STRING, STRING, OBJECT, PROPERTY };

    /// They matter while the value is a member of an object. Assignment copies them; the setters leave them.
    enum flag : std::uint8_t { DONT_ENUM = 1, DONT_DELETE = 2, READ_ONLY = 4 };

    as_value() {}
    as_value(const char* text) { set_string(text); }
    as_value(const qb_string& text) { set_qb_string(text); }
    as_value(const wchar_t* text);
    /// A template, so that no pointer ends up here by conversion.
    template <std::same_as<bool> Bool>
    as_value(Bool truth) : m_type(BOOLEAN) {
        m_payload.truth = truth;
    }
    as_value(int number) : as_value(static_cast<double>(number)) {}
    as_value(double number) : m_type(NUMBER) { m_payload.number = number; }
    /// A null pointer makes the script value null.
    as_value(as_object* object) { set_as_object(object); }
    as_value(std::nullptr_t) : m_type(OBJECT) {}
    /// An unbound property. Whichever of the two is not a function is left out.
    as_value(const as_value& getter, const as_value& setter);

    as_value(const as_value& other) {
        if (other.is_plain())
            copy_plain(other);
        else
            assign_held(other);
    }
    /// Takes the value as it is: a bound property stays unread.
    as_value(as_value&& other) noexcept : m_payload(other.m_payload), m_flags(other.m_flags), m_type(other.m_type) {
        other.m_type = UNDEFINED;
    }
    ~as_value() {
        if (!is_plain()) release();
    }

    /// Assigning a bound property stores what its getter gives.
    as_value& operator=(const as_value& other) {
        if (is_plain() && other.is_plain())
            copy_plain(other);
        else
            assign_held(other);
        return *this;
    }

    /// Lets go of what the value holds, which leaves it undefined.
    void drop_refs() {
        if (!is_plain()) release();
    }

    void set_undefined() { become(UNDEFINED); }
    void set_null() { set_as_object(nullptr); }
    void set_bool(bool truth) {
        become(BOOLEAN);
        m_payload.truth = truth;
    }
    void set_double(double number) {
        become(NUMBER);
        m_payload.number = number;
    }
    void set_int(int number) { set_double(number); }
    void set_string(const char* text);
    void set_string(as_string* text);
    /// A permanent string is pointed at; any other is copied.
    void set_qb_string(const qb_string& text);
    void set_qb_string(qb_string&& text);
    void set_as_object(as_object* object);
    /// A new native function that belongs to no player.
    void set_as_c_function(as_c_function_ptr callback);
    as_value& operator/=(double divisor) {
        set_double(to_number() / divisor);
        return *this;
    }

    type get_type() const { return m_type; }
    bool is_undefined() const { return m_type == UNDEFINED; }
    bool is_bool() const { return m_type == BOOLEAN; }
    /// NaN does not count.
    bool is_number() const { return m_type == NUMBER && m_payload.number == m_payload.number; }
    bool is_string() const { return m_type == SHARED_STRING || m_type == STRING; }
    /// Null counts.
    bool is_object() const { return m_type == OBJECT; }
    bool is_null() const { return m_type == OBJECT && !m_payload.object; }
    bool is_property() const { return m_type == PROPERTY; }
    bool is_function() const { return to_function() != nullptr; }

    int get_flags() const { return m_flags; }
    void set_flags(int flags) { m_flags = static_cast<std::uint8_t>(flags); }

    /// Takes what `other` holds, flags and all, and leaves it undefined. What this value held is released last, once
    /// the new value is in place.
    void move_from(as_value& other) noexcept {
        if (this == &other) return;
        const as_value old(std::move(*this));
        std::destroy_at(this);
        std::construct_at(this, std::move(other));
    }
    /// The text that this value alone holds, which may grow in place; null for any other value.
    qb_string* owned_text() { return m_type == STRING ? m_payload.owned : nullptr; }
    /// The text of a string value; empty for every other type. These two do not convert.
    const qb_string& to_qb_string() const;
    const char* to_string() const { return to_qb_string().c_str(); }
    /// The text of any value: the value's own string, or else `scratch`.
    const qb_string& to_string(qb_string& scratch) const;
    /// As `to_string()`, but an object gives its address.
    qb_string to_xstring() const;
    double to_number() const { return m_type == NUMBER ? m_payload.number : convert_to_number(); }
    /// Truncates and saturates; NaN gives 0.
    int to_int() const;
    bool to_bool() const { return m_type == BOOLEAN ? m_payload.truth : convert_to_bool(); }
    as_object* to_object() const { return m_type == OBJECT ? m_payload.object : nullptr; }
    as_function* to_function() const;
    const char* _typeof() const;

    as_property* to_property() const { return m_type == PROPERTY ? m_payload.property.accessors : nullptr; }
    as_object* get_property_target() const { return m_type == PROPERTY ? m_payload.property.target : nullptr; }
    /// Replaces a bound property by what its getter gives. A slot that the getter might move (a member, a variable, an
    /// element) is assigned from a resolved value, never from the property itself.
    void resolve() {
        if (get_property_target()) assign_held(*this);
    }
    /// These four do nothing on a value that is not a property.
    void set_property_target(as_object* target);
    void get_property(as_value* out) const;
    void get_property(const as_value& this_value, as_value* out) const;
    void set_property(const as_value& value) const;

    /// A member of the object, or a built-in method of a boolean, number or string.
    bool get_member(const qb_string& name, as_value* out) const;
    bool is_instance_of(const as_function* constructor) const;

    /// Loose equality. It is not symmetric: the left side chooses the conversion, and only there is a property read.
    bool operator==(const as_value& other) const;

    /// The collector's two passes, handed on to whatever objects the value holds. A value that holds `target` itself
    /// becomes undefined.
    void this_alive() const;
    void clear_refs(visited_set* visited, as_object* target);

    /// Holds nothing that needs releasing: undefined, a boolean or a number.
    bool is_plain() const { return m_type <= NUMBER; }

    /// Makes a plain value a string that points at a permanent text, which is never copied.
    void point_at_permanent(const qb_string& text) {
        assert(is_plain() && text.is_permanent());
        m_payload.shared = {&text, nullptr};
        m_type = SHARED_STRING;
    }

private:
    struct shared_text {
        const qb_string* text;
        as_string* holder;  ///< Null for a permanent string.
    };
    struct bound_property {
        as_object* target;  ///< Null while unbound.
        as_property* accessors;
    };
    union payload {
        bound_property property;
        shared_text shared;
        qb_string* owned;
        as_object* object = nullptr;
        double number;
        bool truth;
    };

    void become(type plain_type) {
        drop_refs();
        m_type = plain_type;
    }
    void copy_plain(const as_value& other) {
        // Eight bytes cover every plain payload, and read back whole what was just stored.
        std::memcpy(static_cast<void*>(&m_payload), &other.m_payload, sizeof(double));
        m_flags = other.m_type == UNDEFINED ? 0 : other.m_flags;
        m_type = other.m_type;
    }

    void assign_held(const as_value& other);
    /// Stores a payload whose references are already taken, and only then releases the old one, which may own it.
    void replace(type new_type, payload new_payload);
    void release();
    as_value read_property() const;
    double convert_to_number() const;
    bool convert_to_bool() const;

    payload m_payload;
    std::uint8_t m_flags = 0;
    type m_type = UNDEFINED;
};

}  // namespace qbswf
