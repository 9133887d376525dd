#pragma once

#include "qbswf/base/array.h"
#include "qbswf/script/as_environment.h"

#include <cstdint>

namespace qbswf {

/// The fast lane's actions of one buffer, each decoded from its bytes the first time that the lane meets it, so that
/// a loop reads its records, push items and jump offsets once. What a decoded action needs that may change between
/// runs (a register's value, the dictionary, where the range ends, the stack) is still checked as it runs.
struct decoded_actions {
    enum kind : std::uint8_t {
        NOT_DECODED,
        REFUSED,  ///< An action that the interpreter runs.
        PUSH,
        STORE_REGISTER,
        POP,
        ADD,
        SUBTRACT,
        MULTIPLY,
        DIVIDE,
        LESS,
        GREATER,
        EQUALS,
        INCREMENT,
        DECREMENT,
        NOT,
        JUMP,
        BRANCH,
        /// A store to a register and the pop after it.
        STORE_POP,
        /// A numeric comparison, perhaps a logical not, and the branch on the result.
        COMPARE_BRANCH,
        /// A push whose last items are the operands of the arithmetic action after it, numbers or registers;
        /// `register_number` is 0, or 1 plus a second arithmetic right after, whose right operand is the first one's
        /// result. The kinds tell how many of the operands the stack gives, below the items: none, the top (`ON_TOP`)
        /// or two (`ON_TWO`).
        PUSH_ARITHMETIC,
        PUSH_ARITHMETIC_ON_TOP,
        PUSH_ARITHMETIC_TWICE,
        PUSH_ARITHMETIC_TWICE_ON_TOP,
        PUSH_ARITHMETIC_TWICE_ON_TWO,
        /// The same, with a store of the result to a register and the pop after it; `store` is 1 plus the register.
        PUSH_ARITHMETIC_STORE,
        PUSH_ARITHMETIC_ON_TOP_STORE,
        PUSH_ARITHMETIC_TWICE_STORE,
        PUSH_ARITHMETIC_TWICE_ON_TOP_STORE,
        PUSH_ARITHMETIC_TWICE_ON_TWO_STORE,
        /// A push of one register, an increment or a decrement, a store to a register and the pop after it;
        /// `register_number` is the register read, `comparison` the one stored and `operand` the step.
        STEP_REGISTER,
        /// A push whose last item is the right operand of the numeric comparison after it, perhaps a logical not, and
        /// the branch on the result; the item after the push's holds the branch's target as its `index`. Its last two
        /// items are numbers or registers.
        PUSH_COMPARE_BRANCH,
        /// A `STEP_REGISTER` and the `PUSH_COMPARE_BRANCH` of two items after it, whose operands see the stepped
        /// register; `register_number` is the register read, `store` 1 plus the one stored, the rest the branch's.
        STEP_UP_COMPARE_BRANCH,
        STEP_DOWN_COMPARE_BRANCH,
        /// A return of a plain value, which ends the run.
        RETURN,
        /// A call of a function by name, which the interpreter runs; `operand` is its place in `call_sites` plus 1,
        /// or 0 before its first look-up.
        CALL_FUNCTION,
        /// A push of a number and a constant, the count and the name of the call by name right after it, which the
        /// lane's calls run; the call is decoded too.
        PUSH_CALL,
        /// A call of a method, whose name, object and count are on top, which the lane's calls run.
        CALL_METHOD,
        /// A push of one item, not a constant, and the return of it, which ends the run.
        PUSH_RETURN,
        /// The read of a plain object's own member named by a text, and the write over one; `operand` is the place
        /// in `member_sites` of what the action last found.
        GET_MEMBER,
        SET_MEMBER,
        /// A push whose last two items are a register and a constant, and the read of the member that the constant
        /// names of the object that the register holds, which pushes only the member; or, of a text that the register
        /// holds, the read of its length. The item after the push's holds the place in `member_sites` of what the
        /// read last found as its `index`.
        PUSH_GET_MEMBER,
        /// A copy of the top value pushed, and the top two values exchanged.
        DUPLICATE,
        SWAP,
        /// `o.name++` or `o.name--` as a statement, with `o` on top: a copy of it, the push of the name's constant (its
        /// index in `store`), the store of the name to a register (`register_number`), the swap, the push of that
        /// register, the read of the member, the step (`comparison` 1 for a decrement) and the write; `operand` is the
        /// place in `member_sites` of what it last found.
        STEP_MEMBER,
        /// The read of a variable whose name is on top, which the lane runs where its site keeps what the name found;
        /// `operand` is its place in `variable_sites` plus 1, or 0 before the interpreter's first look-up.
        GET_VARIABLE,
        /// A push of one constant and the read of the variable that it names, decoded too, whose site the push reads.
        PUSH_GET_VARIABLE,
    };
    /// The arithmetic of a `PUSH_ARITHMETIC`.
    enum arithmetic : std::uint8_t { ARITHMETIC_ADD, ARITHMETIC_SUBTRACT, ARITHMETIC_MULTIPLY, ARITHMETIC_DIVIDE };
    /// The comparisons that a `COMPARE_BRANCH` makes; `NEGATED` is added when a logical not follows.
    enum comparison : std::uint8_t { COMPARE_LESS, COMPARE_GREATER, COMPARE_EQUALS, NEGATED = 4 };

    /// How many times the interpreter runs an action at which the lane refused to start before trying the lane again.
    static constexpr std::uint8_t LANE_SKIPS_AFTER_A_REFUSAL = 15;

    struct action {
        kind what = NOT_DECODED;
        std::uint8_t weight = 1;  ///< The actions of the byte code that this one stands for.
        std::uint8_t register_number = 0;
        std::uint8_t comparison = 0;  ///< Or the arithmetic.
        std::uint16_t item_count = 0;
        int next = INT32_MAX;  ///< The offset after the last record.
        int operand = 0;       ///< A jump's target, or a push's first item.
        /// One more than the highest register that a push's items read: the run's registers must reach so far.
        std::uint16_t registers_read = 0;
        std::uint16_t store = 0;
        /// How many more runs that reach this action go on without the lane (`may_start_at`).
        std::uint8_t lane_skips = 0;
    };

    struct item {
        enum kind : std::uint8_t { NUMBER, BOOLEAN, UNDEFINED, REGISTER, CONSTANT };
        kind what;
        int index = 0;  ///< A register number or a dictionary index.
        double number = 0;
        /// A register's place in bytes from the end of the registers, which lie in reverse.
        int register_offset = 0;
    };

    /// One entry for each byte offset of the buffer, most of them never decoded, and one for the offset after the last
    /// byte, which never is.
    array<action> by_offset;
    array<item> items;
    array<call_site> call_sites;
    array<variable_site> variable_sites;
    /// Where the member that a `GET_MEMBER` or a `SET_MEMBER` last found lies in its object: while no name changes
    /// where it leads (`scope_version::of_names`), the same object and name find the same value, whose flags are
    /// still checked each time. A site with no object and no value kept that its name reads the length of a text.
    struct member_site {
        std::uint64_t version = 0;
        const as_object* object = nullptr;
        const qb_string* name = nullptr;
        as_value* value = nullptr;
    };
    array<member_site> member_sites;

    /// The place in `call_sites` of the call by name at `pc`, made on its first look-up; -1 when the action there is no
    /// such call.
    int call_site_at(int pc) {
        if (pc >= by_offset.size() || by_offset[pc].what != CALL_FUNCTION) return -1;
        int& place = by_offset[pc].operand;
        if (place == 0) {
            call_sites.push_back({});
            place = call_sites.size();
        }
        return place - 1;
    }

    /// The place in `variable_sites` of the read of a variable at `pc`, made on its first look-up; -1 when the action
    /// there is no such read, or was never decoded.
    int variable_site_at(int pc) {
        if (pc >= by_offset.size() || by_offset[pc].what != GET_VARIABLE) return -1;
        int& place = by_offset[pc].operand;
        if (place == 0) {
            variable_sites.push_back({});
            place = variable_sites.size();
        }
        return place - 1;
    }

    /// Leaves the read of a variable at `pc` to the interpreter for good: its name is one that no standard name
    /// answers, or the interpreter runs it with what follows it.
    void refuse_variable_read(int pc) {
        if (pc < by_offset.size() && by_offset[pc].what == GET_VARIABLE) by_offset[pc].what = REFUSED;
    }

    /// Whether a run should try the lane at `pc`: not for an action that only the interpreter runs, nor for one
    /// whose values kept the lane from starting there a moment ago. The interpreter alone defines what each action
    /// does, so that running one without the lane changes nothing but the time.
    bool may_start_at(int pc) {
        if (pc >= by_offset.size()) return true;
        action& at = by_offset[pc];
        if (at.what == REFUSED) return false;
        if (at.lane_skips == 0) return true;
        --at.lane_skips;
        return false;
    }
    /// The lane ran nothing from `pc`: the next few runs that reach it leave it to the interpreter, and then the lane
    /// is tried again, for values that change their types.
    void refused_start(int pc) {
        if (pc < by_offset.size()) by_offset[pc].lane_skips = LANE_SKIPS_AFTER_A_REFUSAL;
    }

    /// Forgets everything, when the bytes change.
    void clear() {
        by_offset.resize(0);
        items.resize(0);
        call_sites.resize(0);
        variable_sites.resize(0);
        member_sites.resize(0);
    }
};

/// What runs the calls by name that the fast lane meets, in the lane's place.
class lane_calls {
public:
    /// Runs the call at `pc`, a `CALL_FUNCTION`, a `PUSH_CALL` or a `CALL_METHOD`, and charges it, as the interpreter
    /// would, and returns the offset where the run goes on; `stays` tells whether the lane may go on there. Returns
    /// `pc`, with nothing changed and `stays` false, for an action that the interpreter must run itself.
    virtual int call(int pc, bool& stays) = 0;

protected:
    ~lane_calls() = default;
};

}  // namespace qbswf
