#pragma once

#include "qbswf/script/as_object.h"
#include "qbswf/script/scope_version.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/script/value_stack.h"

#include <array>
#include <span>

namespace qbswf {

class as_s_function;
class character;

/// An open `with` block.
struct with_stack_entry {
    smart_ptr<as_object> object;  ///< Null when the operand was no object.
    int block_end = 0;            ///< An offset in the byte code.
};

/// The open `with` blocks, outermost first.
using with_scope = std::span<const with_stack_entry>;

/// What the name of one call site last resolved to: a function, found through the target, its prototypes or
/// `_global`, in a scope that has changed in nothing that could alter the answer since (`scope_version`).
struct call_site {
    std::uint64_t version = 0;  ///< 0 until a look-up could be kept.
    const qb_string* name = nullptr;
    const as_object* target = nullptr;
    const player* owner = nullptr;
    as_object* function = nullptr;  ///< Not held: the count changes before it can die.
    /// The same function when it is written in byte code and binds nothing but its parameters, which a call can run
    /// without the layers that a call of any function goes through.
    as_s_function* light = nullptr;
};

/// What the read of a plain name at one place last found, when a standard name (`this`, `_root`, `_level0`,
/// `_global`, `Stage`) answered it: no `with` block was open, no variable had the name, and neither the target nor
/// its prototypes had a member, a child or a built-in method of it. That holds while `scope_version::of_names` stands
/// and the target is the same; the value itself is read again each time.
struct variable_site {
    std::uint64_t version = 0;  ///< 0 until a look-up could be kept.
    const qb_string* name = nullptr;
    const as_object* target = nullptr;
    const player* owner = nullptr;
    as_standard_member member = M_INVALID_MEMBER;
    /// Whether the target, a clip, answers the name, or the environment does.
    bool target_answers = false;
};

/// Registers, numbered down from `end`. Valid until script code runs.
struct register_window {
    as_value* end;
    int count;

    /// Null for a register that does not exist.
    as_value* find(int number) const { return number < count ? end - 1 - number : nullptr; }
};

/// Where byte code runs: the value stack, the registers, the variables of all active calls and the target, which is
/// the clip that code addresses by default. Every clip has one; getters, watches and events get a temporary one.
///
/// Scope is dynamic: a function sees the named variables of the calls below it. Their names are case-sensitive.
class as_environment : public swf_allocated {
public:
    static constexpr int GLOBAL_REGISTER_COUNT = 4;

    /// The variables, registers and stack space of one call, given back when this goes out of scope.
    class call_frame {
    public:
        call_frame(as_environment& env, int register_count);
        ~call_frame();
        call_frame(const call_frame&) = delete;
        call_frame& operator=(const call_frame&) = delete;

    private:
        as_environment& m_env;
        int m_stack_size;
        int m_local_count;
        int m_outer_barrier;
        int m_outer_register_count;
    };

    explicit as_environment(player* owner);
    ~as_environment();

    /// Null once the player is gone.
    player* get_player() const { return m_player.get_ptr(); }
    root* get_root() const;
    /// Null unless the player has a movie.
    character* get_root_movie() const;

    value_stack stack;

    void push(const as_value& value) { stack.push(value); }
    /// Undefined when the stack is empty.
    as_value pop();
    void drop(int count) { stack.drop(count); }
    as_value& top(int depth = 0) { return stack.top(depth); }
    int get_top_index() const { return stack.size() - 1; }
    /// Pushes the last first, so that argument 0 ends on top.
    void push_arguments(std::span<const as_value> arguments);

    /// The current call's own registers, or else the four that all other code shares.
    register_window get_registers(bool local) {
        if (local) return {m_local_registers.end(), m_register_count};
        return {m_global_registers.data() + GLOBAL_REGISTER_COUNT, GLOBAL_REGISTER_COUNT};
    }

    /// Null when there is none, or when it is not a character.
    character* get_target() const;
    as_object* get_target_object() const { return m_target.get_ptr(); }
    void set_target(as_object* target) {
        if (m_target != target) m_target = target;
    }
    /// The empty string goes back to `entry_target`. What names no character changes nothing.
    void set_target(const as_value& path_or_object, as_object* entry_target);

    /// These four ask the target, and fail without one.
    bool get_member(const qb_string& name, as_value* out);
    bool set_member(const qb_string& name, const as_value& value);
    as_object* find_target(const char* path) const;
    as_object* find_target(const as_value& path_or_object) const;

    /// The newest variable of that name, or -1. Without `ignore_barriers` only the current call's count.
    int find_local(const qb_string& name, bool ignore_barriers) const;
    as_value& local_value(int index) { return m_local_frames[index].value; }
    void add_local(const qb_string& name, const as_value& value);
    void declare_local(const qb_string& name);
    void set_local(const qb_string& name, const as_value& value);
    /// Starts a new call's variables: those that exist become its callers'.
    void add_frame_barrier() { m_barrier = m_local_frames.size(); }

    /// A plain name is looked for in the `with` objects, the variables, the target and `_global`; "a.b" and "/a:b"
    /// name a member of another object. `with_index` is set only when a `with` object had the name.
    as_value get_variable(const qb_string& path, with_scope with_stack = {}, int* with_index = nullptr);
    as_value get_variable_raw(const qb_string& name, with_scope with_stack = {}, int* with_index = nullptr);
    /// `get_variable` for the name of a called function, which `site` remembers while it may. `site` is read first,
    /// and written only after a look-up that ran no script code, so it may lie in a table that script code can grow.
    as_value get_callee(const qb_string& name, with_scope with_stack, int* with_index, call_site& site);
    /// The function that `site` keeps for the name, while it may; null when it must be looked up. `owner` is
    /// `get_player()`.
    as_object* kept_callee(const qb_string& name, with_scope with_stack, const call_site& site,
                           const player* owner) const {
        return site.version == scope_version::current() && site.name == &name && site.target == m_target.get_ptr() &&
                       site.owner == owner && with_stack.empty() &&
                       (m_local_frames.empty() || find_local(name, true) < 0)
                   ? site.function
                   : nullptr;
    }
    /// What the read that `site` keeps gives for the name, in `out`, while it may; false when the name must be looked
    /// up. For a read with no `with` block open; `owner` is `get_player()`.
    bool kept_variable(const qb_string& name, const variable_site& site, const player* owner, as_value* out) const {
        if (site.version != scope_version::of_names() || site.name != &name || site.target != m_target.get_ptr() ||
            site.owner != owner || (!m_local_frames.empty() && find_local(name, true) >= 0))
            return false;
        standard_value(site, out);
        return true;
    }
    /// What a read of `name` with no `with` block open may keep, made right after its look-up: version 0 unless a
    /// standard name answers it, and `M_INVALID_MEMBER` as the member for a name that no standard name could answer.
    variable_site standard_site(const qb_string& name) const;
    /// A plain name that exists nowhere becomes a member of the target. A path must lead to a character.
    void set_variable(const qb_string& path, const as_value& value, with_scope with_stack = {});
    void set_variable_raw(const qb_string& name, const as_value& value, with_scope with_stack = {});
    /// A text that a script may grow where it lies, for `s += x`: the text, and the object whose member holds it (null
    /// for a variable of a call).
    struct text_in_place {
        qb_string* text = nullptr;
        as_object* owner = nullptr;
    };
    /// The text of the variable `name` that reading and storing the name both reach, with no `with` block open, and
    /// that the variable alone holds; none when the name is a path or any other rule answers it.
    text_in_place variable_text(const qb_string& name);
    /// The same for the member `name` of `object`, which may be null.
    static text_in_place member_text(as_object* object, const qb_string& name);

    /// False for a plain name.
    static bool parse_path(const qb_string& path, qb_string* target_path, qb_string* variable);

    /// Replaces the character that `target` names by a movie or an image, and returns what took its place, or null.
    /// The empty URL unloads it.
    character* load_file(const char* url, const as_value& target);

    /// The collector's two passes. The owner of a lasting environment calls them from its own.
    void this_alive();
    void clear_refs(visited_set* visited, as_object* target);

private:
    struct frame_slot {
        qb_string name;
        as_value value;
    };

    /// `get_variable_raw`; `is_lasting`, when given, tells whether the answer is a function that a call site may keep.
    as_value look_up(const qb_string& name, with_scope with_stack, int* with_index, bool* is_lasting);
    /// Whether the look-up of a name that found no variable asks only objects whose answer `scope_version` follows.
    bool has_plain_scope() const;
    /// The innermost `with` object that has the member, or -1.
    static int find_with_member(with_scope with_stack, const qb_string& name, as_value* out);
    void get_global_variable(const qb_string& name, as_value* out) const;
    /// The value of the standard names that the environment answers, or false for another member.
    bool get_standard_variable(as_standard_member member, as_value* out) const;
    void standard_value(const variable_site& site, as_value* out) const;
    template <class Visit>
    void for_each_value(Visit visit);

    std::array<as_value, GLOBAL_REGISTER_COUNT> m_global_registers;
    value_stack m_local_registers;  ///< One block for each active call; register 0 is the top.
    int m_register_count = 0;       ///< The size of the newest block.
    smart_ptr<as_object> m_target;
    array<frame_slot> m_local_frames;
    int m_barrier = 0;  ///< Where the current call's variables begin.
    weak_ptr<player> m_player;
};

inline as_environment::call_frame::call_frame(as_environment& env, int register_count)
    : m_env(env),
      m_stack_size(env.stack.size()),
      m_local_count(env.m_local_frames.size()),
      m_outer_barrier(env.m_barrier),
      m_outer_register_count(std::exchange(env.m_register_count, register_count)) {
    env.add_frame_barrier();
    env.m_local_registers.resize(env.m_local_registers.size() + register_count);
}

[[gnu::always_inline]] inline as_environment::call_frame::~call_frame() {
    m_env.stack.resize(m_stack_size);
    m_env.m_local_frames.truncate(m_local_count);
    m_env.m_barrier = m_outer_barrier;
    m_env.m_local_registers.drop(std::exchange(m_env.m_register_count, m_outer_register_count));
}

/// How every function, native or scripted, receives its arguments.
struct fn_call {
    as_value* result;            ///< Starts undefined.
    as_object* this_object;      ///< May be null.
    const as_value* this_value;  ///< Also set for the methods of booleans, numbers and strings.
    as_environment* env;         ///< Null only for the getters of those three.
    int arg_count;
    int first_arg_index;  ///< Where argument 0 is on the stack; the others lie below it.
    const char* call_name = "???";

    /// An argument that was not passed reads as undefined.
    const as_value& arg(int n) const { return n < arg_count ? env->stack[first_arg_index - n] : s_missing_argument; }
    player* get_player() const { return env ? env->get_player() : nullptr; }
    root* get_root() const { return env ? env->get_root() : nullptr; }

private:
    static const as_value s_missing_argument;
};

}  // namespace qbswf
