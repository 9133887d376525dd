/*
 * Loads one ActionScript 3 method from a byte-code block and interprets it. The signature and the
 * body come from separate passes over a stream; the body pass fills the code buffer that the
 * interpreter walks. A call picks the object for register 0, builds registers and a scope chain,
 * and hands them with an empty stack to the interpreter loop. Operands in the code are mostly
 * indices into the pools of the block, which is held weakly, so a run first has to check that the
 * block still exists.
 */
#include "qbswf/script/as_3_function.h"

#include "qbswf/base/log.h"
#include "qbswf/script/call_method.h"
#include "qbswf/swf/stream.h"

#include <algorithm>

namespace qbswf {
namespace {

/// The registers that a call makes, whatever the body's local count claims.
constexpr int MAX_REGISTERS = 256;

/// As `read_vu30`, but reading no further than `end`; 0 when the value is cut off.
int read_vu30_within(int& result, const std::uint8_t* in, const std::uint8_t* end) {
    // Cleared first because the groups are OR-ed in. When the value is cut off, the groups read so
    // far stay in the result, so the return value is what tells failure.
    result = 0;
    for (int i = 0; i < 5; i++) {
        if (in + i >= end) return 0;
        // The shift is done unsigned: the fifth group moves up by 28 bits, and its upper three
        // bits drop off instead of overflowing a signed int. A value with bit 31 set comes out
        // negative, which is why counts are tested for being below zero.
        result |= static_cast<int>(static_cast<std::uint32_t>(in[i] & 0x7F) << (7 * i));
        if (!(in[i] & 0x80)) return i + 1;
    }
    // Five bytes end the value even if the fifth has its continuation bit set.
    return 5;
}

// The stack must not be empty; callers test its size first. The value is copied out before its
// slot goes.
as_value pop(array<as_value>& stack) {
    as_value value = stack.back();
    stack.pop_back();
    return value;
}

}  // namespace

// Has no end to check against, so the caller must ensure that the whole value is readable. For the
// bytes 0x85 0x01 the groups are 5 and 1, the result is 5 + 1 * 128 = 133, and the return value is
// 2.
int read_vu30(int& result, const std::uint8_t* in) {
    result = 0;
    for (int i = 0; i < 5; i++) {
        result |= static_cast<int>(static_cast<std::uint32_t>(in[i] & 0x7F) << (7 * i));
        if (!(in[i] & 0x80)) return i + 1;
    }
    return 5;
}

as_3_function::as_3_function(abc_def* abc, int method, player* owner)
    : as_function(owner), m_abc(abc), m_method(method) {
    set_bound_this(this);
}

as_3_function::~as_3_function() = default;

void as_3_function::read(stream* in) {
    // The count stands before the return type but the types after it, so it is kept until then,
    // and it also sizes the list of names at the end.
    const std::uint32_t param_count = read_abc_count(in);
    m_return_type = static_cast<std::int32_t>(in->read_vu32());
    // The overrun test stops a count that is larger than the stream can satisfy.
    for (std::uint32_t i = 0; i < param_count && !in->overrun(); i++) {
        m_param_type.push_back(static_cast<std::int32_t>(in->read_vu32()));
    }
    m_name = static_cast<std::int32_t>(in->read_vu32());
    m_flags = in->read_u8();
    // Default values are in the stream only when this flag is set; reading them without it would
    // shift everything that follows.
    if (m_flags & 0x08) {
        const std::uint32_t option_count = read_abc_count(in);
        for (std::uint32_t i = 0; i < option_count && !in->overrun(); i++) {
            option_detail option;
            option.value = static_cast<std::int32_t>(in->read_vu32());
            option.kind = in->read_u8();
            m_options.push_back(option);
        }
    }
    if (m_flags & 0x80) {
        // Still read, to leave the stream at the start of the next entry.
        for (std::uint32_t i = 0; i < param_count && !in->overrun(); i++) in->read_vu32();  // names, not kept
    }
}

void as_3_function::read_body(stream* in) {
    m_max_stack = static_cast<std::int32_t>(in->read_vu32());
    m_local_count = static_cast<std::int32_t>(in->read_vu32());
    m_init_scope_depth = static_cast<std::int32_t>(in->read_vu32());
    m_max_scope_depth = static_cast<std::int32_t>(in->read_vu32());
    // The length comes right before the code and the exception count right after it, so the code
    // must be consumed in full for the rest to line up.
    const std::uint32_t length = read_abc_count(in);
    m_code.resize(0);
    in->read_bytes_into(&m_code, length);
    const std::uint32_t exception_count = read_abc_count(in);
    for (std::uint32_t i = 0; i < exception_count && !in->overrun(); i++) {
        smart_ptr<except_info> e = new except_info;
        e->from = static_cast<std::int32_t>(in->read_vu32());
        e->to = static_cast<std::int32_t>(in->read_vu32());
        e->target = static_cast<std::int32_t>(in->read_vu32());
        e->exc_type = static_cast<std::int32_t>(in->read_vu32());
        e->var_name = static_cast<std::int32_t>(in->read_vu32());
        m_exception.push_back(e);
    }
    // The traits close the body, and can be read only from the position that the exception entries
    // leave.
    read_traits(&m_traits, in);
}

void as_3_function::operator()(const fn_call& call) {
    as_environment* env = call.env;
    if (call.this_object && call.this_object->get_environment()) env = call.this_object->get_environment();

    as_object* self = nullptr;
    // A bound object takes precedence over the object that the call names; without either, the
    // environment's target serves. The result may be null.
    if (call.this_object) {
        as_object* bound = call.this_object->get_bound_this();
        self = bound ? bound : call.this_object;
    } else if (env) {
        self = env->get_target_object();
    }

    array<as_value> lregister;
    // Register 0 exists whatever the count says: a count of 3 gives 4 registers, -1 gives 1, and
    // 1000 gives 256.
    lregister.resize(std::clamp(m_local_count, 0, MAX_REGISTERS - 1) + 1);
    lregister[0] = as_value(self);

    array<as_value> scope;
    as_object* global = get_global();
    // The search runs from the back, so the global object, pushed first, is asked last, after
    // `flash.Events` and whatever the code pushes.
    scope.push_back(as_value(global));
    as_value events;
    as_value flash;
    if (global && global->get_member(qb_string("flash"), &flash) && flash.to_object()) {
        flash.to_object()->get_member(qb_string("Events"), &events);
    }
    // Pushed even when nothing was found; the search passes over an entry that yields no object.
    scope.push_back(events);

    array<as_value> stack;
    execute(lregister, stack, scope, call.result);
}

void as_3_function::execute(array<as_value>& lregister, array<as_value>& stack, array<as_value>& scope,
                            as_value* result) {
    const abc_def* abc = m_abc.get_ptr();
    if (!abc) {
        // The pools that the code indexes went with the block.
        log_error("error: method %d outlived its ABC block and does nothing\n", m_method);
        // The caller's result stays as it was.
        return;
    }
    const std::uint8_t* code = m_code.data();
    const std::uint8_t* end = code + m_code.size();
    int pc = 0;

    // Reads a u30 operand; a value cut off by the end of the code ends the method.
    auto operand = [&](int* value) {
        // Nothing is consumed on failure, and each opcode that gets false returns at once.
        const int used = read_vu30_within(*value, code + pc, end);
        pc += used;
        return used > 0;
    };
    // The object of the innermost scope entry that has the member, or null.
    auto find_scope = [&](const qb_string& name, as_value* member) -> as_object* {
        // Innermost first, so an inner scope hides the same name further out.
        for (int i = scope.size() - 1; i >= 0; i--) {
            as_object* object = scope[i].to_object();
            if (object && object->get_member(name, member)) return object;
        }
        return nullptr;
    };

    // Running off the end finishes the method without touching the result.
    while (code + pc < end) {
        const std::uint8_t op = code[pc++];
        int index = 0;
        switch (op) {
        case 0x24:  // pushbyte
            if (code + pc >= end) return;
            // The byte is signed: 0xFF pushes -1, not 255.
            stack.push_back(as_value(static_cast<double>(static_cast<std::int8_t>(code[pc++]))));
            break;
        case 0x2C:  // pushstring
            if (!operand(&index)) return;
            stack.push_back(as_value(qb_string(abc->get_string(index).view())));
            break;
        case 0x2D:  // pushint
            if (!operand(&index)) return;
            // Integers go on the stack as doubles, like every other number here.
            stack.push_back(as_value(static_cast<double>(abc->get_integer(index))));
            break;
        case 0x2F:  // pushdouble
            if (!operand(&index)) return;
            stack.push_back(as_value(abc->get_double(index)));
            break;
        case 0x30:  // pushscope
            if (stack.empty()) return;
            scope.push_back(pop(stack));
            break;
        case 0x47:  // returnvoid
            if (result) result->set_undefined();
            return;
        case 0x49: {  // constructsuper
            int count = 0;
            // One more than the count, for the object below the arguments; the test keeps the
            // resize from going below zero.
            if (!operand(&count) || count < 0 || count + 1 > stack.size()) return;
            stack.resize(stack.size() - count - 1);
            break;
        }
        case 0x4F: {  // callpropvoid
            int count = 0;
            if (!operand(&index) || !operand(&count) || count < 0 || count + 1 > stack.size()) return;
            const qb_string& name = abc->get_multiname_name(index);
            // With 5 values on the stack and 2 arguments, the receiver is at 2 and the arguments
            // are at 3 and 4.
            const int receiver_at = stack.size() - count - 1;
            {
                // Without a player once it is gone: the receiver's method is called all the same.
                as_environment temporary(get_player());
                // Copied last argument first, so argument 0 ends on top, where the call is told to
                // find it; the others lie below it, as `fn_call::arg` expects.
                for (int i = stack.size() - 1; i > receiver_at; i--) temporary.push(stack[i]);
                as_object* receiver = stack[receiver_at].to_object();
                as_value method;
                if (receiver && receiver->get_member(name, &method)) {
                    call_method(method, &temporary, as_value(receiver), count, temporary.get_top_index());
                }
            }
            // Receiver and arguments go whether or not a method was found, and no result replaces
            // them.
            stack.resize(receiver_at);
            break;
        }
        case 0x5D:    // findpropstrict
        case 0x5E: {  // findproperty
            if (!operand(&index)) return;
            as_value member;
            // Pushes the object that has the name, null if there is none; getlex below pushes the
            // member's value instead.
            stack.push_back(as_value(find_scope(abc->get_multiname_name(index), &member)));
            break;
        }
        case 0x60: {  // getlex
            if (!operand(&index)) return;
            as_value member;
            if (!find_scope(abc->get_multiname_name(index), &member)) member.set_undefined();
            stack.push_back(member);
            break;
        }
        case 0x66: {  // getproperty
            if (!operand(&index) || stack.empty()) return;
            as_value member;
            as_object* object = stack.back().to_object();
            if (!object || !object->get_member(abc->get_multiname_name(index), &member)) member.set_undefined();
            // The object keeps its stack slot until the look-up is over; only then does the value
            // replace it.
            stack.back() = member;
            break;
        }
        case 0x68: {  // initproperty
            if (!operand(&index) || stack.size() < 2) return;
            // The value lies on top of its target, so it has to be popped first.
            const as_value value = pop(stack);
            const as_value target = pop(stack);
            if (as_object* object = target.to_object()) object->set_member(abc->get_multiname_name(index), value);
            break;
        }
        case 0xD0:
        case 0xD1:
        case 0xD2:
        case 0xD3: {  // getlocal_0 to getlocal_3
            const int reg = op - 0xD0;
            // A register beyond the array reads as undefined: with a local count of 1 there are
            // two registers, and getlocal_3 pushes undefined.
            stack.push_back(reg < lregister.size() ? lregister[reg] : as_value());
            break;
        }
        // The operand length of an unknown opcode is unknown too, so the next instruction cannot
        // be found and the method has to end.
        default: log_msg("TODO opcode 0x%02X\n", op); return;
        }
    }
}

}  // namespace qbswf
