#pragma once

#include "qbswf/script/action_buffer.h"
#include "qbswf/script/action_code.h"
#include "qbswf/script/interpreter/action_payload.h"
#include "qbswf/timeline/player.h"

#include <optional>
#include <span>

namespace qbswf {

struct push_operand;

class as_function;
class as_s_function;

/// One run of a range of byte code; `action_buffer::execute` makes it.
///
/// A run sees only the part of the stack that it pushed itself. Converting an operand may run a getter, which may
/// move the stack: so a handler either takes its operands off first, or asks for the slot again before it writes.
///
/// A call by name of a script function that binds only its parameters skips the layers of a call of any function:
/// the body runs in the fast lane, and an interpreter is made for it only when the lane stops before its end.
class interpreter final : private lane_calls {
public:
    interpreter(const action_buffer& buffer, as_environment& env, as_value* retval, with_scope with_stack,
                bool is_function2);
    ~interpreter();

    void run(int start, int length);

    /// Whether runs take the fast lane and keep what calls by name found. Both must give what the plain interpreter
    /// gives, and are switched off only to compare the two.
    static void set_fast_paths(bool on) { s_fast_paths = on; }
    static bool has_fast_paths() { return s_fast_paths; }

    /// What `action_buffer::execute` does for the body of a function that binds only its parameters, whose frame is
    /// set up: the body runs in the fast lane, and an interpreter is made only where the lane stops before its end.
    static void run_body_of(const as_s_function& function, as_environment& env, as_value* result);

private:
    static constexpr int MAX_WITH_DEPTH = 8;
    /// Try blocks that nest deeper in one run run as plain code.
    static constexpr int MAX_TRY_DEPTH = 64;
    /// A program counter that ends the run.
    static constexpr int FINISHED = INT32_MAX;
    static inline bool s_fast_paths = true;

    /// The run of a function2 body that the fast lane began: the floor is raised and the entry target kept already.
    interpreter(const action_buffer& buffer, as_environment& env, as_value* retval, int outer_floor,
                smart_ptr<as_object>&& entry_target);
    /// Runs from `pc` up to `m_stop`.
    void run_from(int pc);
    /// The fast lane's calls by name, with their charge and a throw that they leave.
    int call(int pc, bool& stays) override;

    /// The calls of a body that the lane runs alone.
    class body_calls;
    /// The script function that binds only its parameters which the call site at `place` keeps for `name`, while it
    /// may; null for any other call, and for no site (-1). `owner` is the environment's player.
    static as_s_function* light_callee(as_environment& env, const player* owner, decoded_actions& decoded,
                                       with_scope with_stack, int place, const qb_string& name);
    /// Runs the call by name at `pc`, whose name and count are on the stack, when it is of such a function, and
    /// answers false, with nothing changed, for any other. The call leaves its result where the call action does.
    static bool call_light_function(as_environment& env, decoded_actions& decoded, with_scope with_stack, int pc);
    /// Runs a method call, whose name, object and count are on the stack, as `call_method` does, when the name is a
    /// text that a method of the object answers and the object and the count are plain values; answers false, with
    /// nothing changed, for any other, which the interpreter runs.
    static bool call_method_of_object(as_environment& env);
    /// What became of the push and the call of a `PUSH_CALL`.
    enum class pushed_call { REFUSED, PUSHED, CALLED };
    /// Runs the `PUSH_CALL` at `pc`: the push and the call of a light function, or only the push, charged, for the
    /// caller to run the call; or nothing, for the interpreter to run both.
    static pushed_call push_call(as_environment& env, const counted_buffer& code, decoded_actions& decoded,
                                 with_scope with_stack, int pc);
    /// Calls such a function with `count` arguments on the stack, which the result replaces.
    static void call_light(as_environment& env, player* owner, as_s_function& function, const qb_string& name,
                           double count);
    /// What `action_buffer::execute` does for the body of such a function, whose frame is set up; `Names` is the
    /// lane's (`plain_action_loop::run`).
    template <bool Names>
    static void run_light_body(const as_s_function& function, as_environment& env, as_value* result);

    // interpreter.cpp: dispatch, pushes, registers, jumps and arithmetic. What returns an int returns the next offset.
    int run_long_action(action_code code, int pc);
    int run_short_action(action_code code, int pc);
    template <class Operation>
    void arithmetic(Operation operation);
    template <class Ordering>
    void typed_compare(Ordering ordering);
    void typed_add();
    void step_number(double amount);
    std::uint8_t* push_item(std::uint8_t* item, const std::uint8_t* end);
    std::uint8_t* push_inline_string(std::uint8_t* data, const std::uint8_t* end);
    std::uint8_t* push_cached_string(std::uint8_t* data, const std::uint8_t* end);
    void push_constant(int index);
    as_value* find_register(int number) const;
    void push_register(int number);
    void store_register(int number, bool popped_next);
    bool is_append_to_register(int number, const std::uint8_t* rest, const std::uint8_t* end) const;
    const std::uint8_t* item_end(const push_operand& operand, const std::uint8_t* end) const;
    int append_in_place(int pc, bool member);
    int read_text_member(std::uint8_t* items, const std::uint8_t* end, int next);
    bool take_condition();
    int jump(int next, const std::uint8_t* payload, bool is_conditional);
    void negate();
    void return_value();

    // value_actions.cpp. This dispatcher and the next answer false for a code of another group.
    bool run_value_action(action_code code);
    void concatenate_texts();
    void substring();
    template <class Operation>
    void unary(Operation operation);
    template <class Operation>
    void binary(Operation operation);

    // object_actions.cpp
    bool run_object_action(action_code code);
    /// The read at `pc`, which keeps at its site what a standard name gave; -1 for a read that has no site.
    void get_variable(int pc);
    void set_variable();
    void set_local();
    void delete_member();
    void delete_variable();
    void get_member();
    void set_member();
    void object_literal();
    void array_literal();
    void new_object();
    void new_method();
    as_value construct(const as_value& constructor, int arg_count, const char* name);
    void call_function(int pc);
    void call_method();
    as_value call_object(const as_value& callee, int arg_count);
    void finish_call(int arg_count, as_value&& result);
    void instance_of();
    void cast_object();
    void extends();
    int define_function(action_payload payload, int body_start, bool is_function2);

    // try_actions.cpp: try, catch, finally and throw.
    void open_try_block(action_payload payload, int next);
    void throw_value();
    /// Where the run goes on once the try blocks have seen `pc`: a block that ends, or that a jump or a return
    /// leaves, passes on to its finally block or is closed.
    int pass_try_blocks(int pc);
    /// Where the run goes on after a throw: the innermost catch or finally block that takes it, or FINISHED, with the
    /// value still pending for the caller.
    int catch_thrown();

    // timeline_actions.cpp
    void run_timeline_action(action_code code, action_payload payload);
    void get_url(const qb_string& url, const qb_string& target_text, const as_value& target);
    void get_url2();
    void get_property();
    void set_property();
    void duplicate_sprite();
    void remove_sprite();
    void start_drag();

    /// Removes the top value, undefined when there is none. A bound property stays unread.
    as_value take() {
        m_stack.require(1);
        return m_stack.take();
    }
    void open_with_block(const with_stack_entry& entry);
    /// Removes a count of values, cut down to what is on the stack.
    int take_count();
    smart_ptr<character> take_character();
    character* target_root_movie() const;
    /// The host's handler of `fscommand`s, from this player's context; null when there is none.
    fscommand_callback fscommand_handler() const;

    const action_buffer& m_buffer;
    const smart_ptr<action_buffer::shared_code> m_code;
    as_environment& m_env;
    value_stack& m_stack;
    as_value* const m_retval;
    const bool m_is_function2;
    const smart_ptr<as_object> m_entry_target;
    const int m_outer_floor;
    array<with_stack_entry> m_with_stack;
    /// The `with` objects' hold on the collector, taken when the first is open: most runs have none.
    std::optional<player::held_values> m_held_scopes;
    int m_stop = 0;
    bool m_restores_target = true;

    /// An open try statement: its three blocks lie one after the other from `try_start`.
    struct try_block {
        enum phase_id : std::uint8_t { TRYING, CATCHING, FINALLY };
        int try_start;
        int catch_start;
        int finally_start;
        int end;
        /// The stack's height above the run's floor when the block opened.
        int stack_height;
        /// Where a jump or a return that left the block goes once its finally block has run.
        int resume_at = -1;
        phase_id phase = TRYING;
        bool has_catch;
        bool has_finally;
        /// Whether the finally block runs for a throw that it passes on afterwards.
        bool rethrows = false;
        /// The catch block's register, or -1 for a variable of the name.
        int catch_register;
        const char* catch_name;
        as_value passed_on;
    };
    array<try_block> m_try_blocks;
};

}  // namespace qbswf
