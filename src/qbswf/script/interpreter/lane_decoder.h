#pragma once

#include "qbswf/base/counted_buffer.h"
#include "qbswf/script/interpreter/decoded_actions.h"

namespace qbswf {

/// Decodes the fast lane's actions from their bytes, once each, and makes the runs of actions that scripts use
/// together (a push and the arithmetic after it, a step and the test of a loop, `o.name++`) single actions. What it
/// writes is only a promise of what to try: the lane checks every value as it runs, and the interpreter runs whatever
/// the lane refuses.
class lane_decoder {
public:
    lane_decoder(const counted_buffer& code, decoded_actions& decoded) : m_code(code), m_decoded(decoded) {}

    /// Decodes the action at `pc`, which lies inside the bytes. Only the push of plain items may add items, which
    /// may move them.
    void decode(int pc);

private:
    using action_kind = decoded_actions::kind;
    using item_kind = decoded_actions::item::kind;

    /// Makes a comparison at `at - 1` and the branch on its result, with or without a logical not between them, one
    /// action.
    void fuse_branch(decoded_actions::action& action, int at) const;
    /// Whether the read of a member at `pc` may begin an `s += x` that the interpreter runs in place: a push of one
    /// text, the add and the member's store after it. The interpreter checks the rest.
    bool may_append_in_place(int pc) const;
    /// The items that need neither a text, nor a log line, nor a value that owns something.
    void decode_push(decoded_actions::action& action, const std::uint8_t* item, const std::uint8_t* end, int next);
    /// Makes a push of a count and a name, and the call by name at `at` after it, one action; the call is decoded on
    /// its own too, for the interpreter's look-up of its site.
    void fuse_call(decoded_actions::action& action, int at);
    /// Makes the copy at `pc` and the seven actions of `o.name++` after it one action, when they follow, with a
    /// constant as the name that names no standard property, whose store and read go to a member of the object's own.
    void fuse_member_step(decoded_actions::action& action, int pc) const;
    /// Makes a push of one constant and the read of a variable at `at` after it one action; the read is decoded on
    /// its own too, for the interpreter's look-up of its site.
    void fuse_read_variable(decoded_actions::action& action, int at);
    /// Whether the items from `first` up to `end` are numbers or registers.
    bool are_numeric(int first, int end) const;
    /// Adds a store to a register and the pop after it, when they follow, to an arithmetic push.
    void fuse_store_pop(decoded_actions::action& action) const;
    /// Makes the push of one register, the step at `action.next`, and a store to a register with its pop after it,
    /// one action; anything else leaves the push as it is.
    void fuse_step(decoded_actions::action& action, int source, int amount);
    /// Makes a step of a register and a push of two operands compared with a branch on the result, as a loop's
    /// counter and its test, one action. The action after the step is decoded for it, but nothing after that one.
    void fuse_step_branch(decoded_actions::action& step);
    /// Makes a push and the comparison and branch at `at` one action, with the branch's target in an item after the
    /// push's; answers false, with nothing changed, when no such comparison and branch follow.
    bool fuse_push_branch(decoded_actions::action& action, int at);

    const counted_buffer& m_code;
    decoded_actions& m_decoded;
    /// Set while the action after a step is decoded for it, which keeps the decoding from going further.
    bool m_decoding_step = false;
};

}  // namespace qbswf
