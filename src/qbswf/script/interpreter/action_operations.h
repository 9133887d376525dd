#pragma once

// The operations that both the interpreter and its fast lane perform, each defined here once. They work on values
// that are already in place: converting operands, and choosing between the two ways, is the caller's.

#include "qbswf/script/action_code.h"
#include "qbswf/script/as_value.h"
#include "qbswf/script/interpreter/action_payload.h"

#include <bit>
#include <concepts>

namespace qbswf {

/// Writes the result of an arithmetic action or of a numeric comparison over its left operand, whose member flags
/// stay.
template <class Operation>
void store_numeric_result(as_value& left, double a, double b, Operation operation) {
    const auto result = operation(a, b);
    if constexpr (std::same_as<decltype(result), const bool>)
        left.set_bool(result);
    else
        left.set_double(result);
}

/// Increment and decrement.
inline void step_value(as_value& value, double amount) {
    const double stepped = value.to_number() + amount;
    value.set_double(stepped);
}

inline void negate_value(as_value& value) {
    const bool truth = value.to_bool();
    value.set_bool(!truth);
}

/// Where a jump or a taken branch goes: its offset counts from the first byte after its record.
inline int jump_target(int next, const std::uint8_t* payload) {
    return next + static_cast<std::int16_t>(u16_at(payload));
}

/// One item of a push record, read from its bytes but not yet pushed.
struct push_operand {
    enum kind : std::uint8_t {
        NUMBER,
        BOOLEAN,
        NULL_VALUE,
        UNDEFINED,
        REGISTER,     ///< `index` is the register number.
        CONSTANT,     ///< `index` is the dictionary index.
        TEXT,         ///< An inline text, which starts at `next`.
        CACHED_TEXT,  ///< An index into the cached strings, which starts at `next`.
        SKIPPED,      ///< An unknown type, a single byte.
        CUT_SHORT,    ///< The record ends inside the item.
    };

    kind what;
    int index = 0;
    double number = 0;
    bool truth = false;
    /// The byte after the item; for the two texts, the byte after the type.
    const std::uint8_t* next = nullptr;
};

/// Reads the item whose type byte is at `item`, in a record that ends at `end`.
inline push_operand read_push_item(const std::uint8_t* item, const std::uint8_t* end) {
    const std::uint8_t* const data = item + 1;
    const std::ptrdiff_t available = end - data;
    const auto needs = [&](std::ptrdiff_t size, push_operand operand) {
        if (available < size) return push_operand{push_operand::CUT_SHORT};
        operand.next = data + size;
        return operand;
    };
    switch (push_type{*item}) {
    case push_type::string: return {push_operand::TEXT, 0, 0, false, data};
    case push_type::cached_string: return {push_operand::CACHED_TEXT, 0, 0, false, data};
    case push_type::null: return {push_operand::NULL_VALUE, 0, 0, false, data};
    case push_type::undefined: return {push_operand::UNDEFINED, 0, 0, false, data};
    case push_type::boolean: return needs(1, {push_operand::BOOLEAN, 0, 0, available > 0 && *data != 0});
    case push_type::register_value: return needs(1, {push_operand::REGISTER, available > 0 ? *data : 0});
    case push_type::constant8: return needs(1, {push_operand::CONSTANT, available > 0 ? *data : 0});
    case push_type::constant16: return needs(2, {push_operand::CONSTANT, available > 1 ? u16_at(data) : 0});
    case push_type::int32:
        if (available < 4) return {push_operand::CUT_SHORT};
        return {push_operand::NUMBER, 0, static_cast<double>(static_cast<std::int32_t>(u32_at(data))), false, data + 4};
    case push_type::float32:
        if (available < 4) return {push_operand::CUT_SHORT};
        return {push_operand::NUMBER, 0, std::bit_cast<float>(u32_at(data)), false, data + 4};
    case push_type::float64:
        if (available < 8) return {push_operand::CUT_SHORT};
        return {push_operand::NUMBER, 0, std::bit_cast<double>(std::uint64_t{u32_at(data)} << 32 | u32_at(data + 4)),
                false, data + 8};
    default: return {push_operand::SKIPPED, 0, 0, false, data};
    }
}

}  // namespace qbswf
