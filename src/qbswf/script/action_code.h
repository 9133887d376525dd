#pragma once

#include <cstdint>

namespace qbswf {

/// The first byte of an action record. From `FIRST_LONG_ACTION` on, a 16-bit length and a payload follow it.
/// The interpreter skips the codes that are missing here.
enum class action_code : uint8_t {
    end = 0x00,
    next_frame = 0x04,
    prev_frame = 0x05,
    play = 0x06,
    stop = 0x07,
    toggle_quality = 0x08,
    stop_sounds = 0x09,
    add = 0x0a,
    subtract = 0x0b,
    multiply = 0x0c,
    divide = 0x0d,
    equals = 0x0e,
    less = 0x0f,
    logical_and = 0x10,
    logical_or = 0x11,
    logical_not = 0x12,
    string_equals = 0x13,
    string_length = 0x14,
    substring = 0x15,
    pop = 0x17,
    floor = 0x18,
    get_variable = 0x1c,
    set_variable = 0x1d,
    set_target_expression = 0x20,
    string_concat = 0x21,
    get_property = 0x22,
    set_property = 0x23,
    duplicate_sprite = 0x24,
    remove_sprite = 0x25,
    trace = 0x26,
    start_drag = 0x27,
    stop_drag = 0x28,
    string_less = 0x29,
    throw_value = 0x2a,
    cast_object = 0x2b,
    implements = 0x2c,
    random = 0x30,
    multibyte_length = 0x31,
    ord = 0x32,
    chr = 0x33,
    get_timer = 0x34,
    multibyte_substring = 0x35,
    multibyte_chr = 0x37,
    delete_member = 0x3a,
    delete_variable = 0x3b,
    set_local = 0x3c,
    call_function = 0x3d,
    return_value = 0x3e,
    modulo = 0x3f,
    new_object = 0x40,
    declare_local = 0x41,
    array_literal = 0x42,
    object_literal = 0x43,
    type_of = 0x44,
    target_path = 0x45,
    enumerate_variable = 0x46,
    typed_add = 0x47,
    typed_less = 0x48,
    typed_equals = 0x49,
    to_number = 0x4a,
    to_string = 0x4b,
    duplicate = 0x4c,
    swap = 0x4d,
    get_member = 0x4e,
    set_member = 0x4f,
    increment = 0x50,
    decrement = 0x51,
    call_method = 0x52,
    new_method = 0x53,
    instance_of = 0x54,
    enumerate_object = 0x55,
    bit_and = 0x60,
    bit_or = 0x61,
    bit_xor = 0x62,
    shift_left = 0x63,
    shift_right = 0x64,
    shift_right_unsigned = 0x65,
    strict_equals = 0x66,
    typed_greater = 0x67,
    string_greater = 0x68,
    extends = 0x69,

    goto_frame = 0x81,
    get_url = 0x83,
    store_register = 0x87,
    constant_pool = 0x88,
    set_target = 0x8b,
    goto_label = 0x8c,
    wait_for_frame_expression = 0x8d,
    define_function2 = 0x8e,
    try_block = 0x8f,
    with = 0x94,
    push = 0x96,
    jump = 0x99,
    get_url2 = 0x9a,
    define_function = 0x9b,
    branch_if_true = 0x9d,
    call_frame = 0x9e,
    goto_frame_expression = 0x9f,
};

inline constexpr uint8_t FIRST_LONG_ACTION = 0x80;
/// The code and the length of a long record.
inline constexpr int LONG_ACTION_HEADER_SIZE = 3;

/// The byte before each item of a push record.
enum class push_type : uint8_t {
    string = 0,
    float32 = 1,
    null = 2,
    undefined = 3,
    register_value = 4,
    boolean = 5,
    float64 = 6,  ///< Two little-endian words, the high one first.
    int32 = 7,
    constant8 = 8,
    constant16 = 9,
    cached_string = 10,  ///< Never in a file: the interpreter rewrites `string` items into it.
};

/// What a DefineFunction2 body asks for. Preloads take registers 1, 2, 3... in this order.
enum function2_flag : uint16_t {
    PRELOAD_THIS = 0x0001,
    SUPPRESS_THIS = 0x0002,
    PRELOAD_ARGUMENTS = 0x0004,
    SUPPRESS_ARGUMENTS = 0x0008,
    PRELOAD_SUPER = 0x0010,
    SUPPRESS_SUPER = 0x0020,
    PRELOAD_ROOT = 0x0040,
    PRELOAD_PARENT = 0x0080,
    PRELOAD_GLOBAL = 0x0100,
};

/// A URL that begins with this is a command to the game.
inline constexpr char FSCOMMAND_PREFIX[] = "FSCommand:";

}  // namespace qbswf
