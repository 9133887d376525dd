#pragma once

#include "qbswf/base/counted_buffer.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/interpreter/decoded_actions.h"
#include "qbswf/script/script_budget.h"

#include <span>

namespace qbswf {

class stream;

/// ActionScript 2 byte code: a frame script, a clip event or a button action. Copies share the bytes.
///
/// The bytes need not be sound. Missing operands read as undefined, and a record or a jump that leaves the buffer ends
/// the run. Once run, a buffer refers to the strings of that player and must not be run by another.
class action_buffer : public swf_allocated {
public:
    /// Runs that nest deeper are refused, and so is every further one until the outermost has ended.
    static constexpr int MAX_NESTED_RUNS = 256;
    // What a run may spend is its movie's script_budget.

    action_buffer() = default;
    explicit action_buffer(std::span<const std::uint8_t> code) {
        m_code->bytes.append(code.data(), static_cast<int>(code.size()));
    }

    /// Appends the records up to the end action, or to the end of the open tag.
    void read(stream* in);

    /// The number of bytes.
    int get_length() const { return m_code->bytes.size(); }
    std::span<const std::uint8_t> get_bytes() const { return m_code->bytes.bytes(); }
    /// Where the records began in the uncompressed movie file; 0 when they came from no file.
    int get_file_offset() const { return m_file_offset; }
    void set_file_offset(int offset) { m_file_offset = offset; }
    bool shares_bytes_with(const action_buffer& other) const { return m_code == other.m_code; }

    void execute(as_environment* env) const { execute(env, 0, get_length(), nullptr, {}, false); }
    /// `retval`, which may be null, receives what the code returns. `is_function2` selects the local registers.
    void execute(as_environment* env, int start, int length, as_value* retval, with_scope with_stack,
                 bool is_function2) const;

    /// Fills the dictionary from the constant pool record in [start, end). A buffer has one pool: others are refused.
    void process_decl_dict(int start, int end, player* owner) const;

    /// Pushes null as an end marker, then the member names of `object`, which may be null.
    static void enumerate(as_environment* env, as_object* object);
    /// The plug-in libraries that are looked for at most: a script naming ever new classes cannot grow the table.
    static constexpr int MAX_PLUGIN_LIBRARIES = 64;

    /// An instance of a class that a native library provides, or null. Each library is looked for once.
    static as_object* load_as_plugin(player* owner, const qb_string& class_name, const array<as_value>& arguments);

private:
    friend class interpreter;

    struct shared_code : counted_buffer {
        /// The inline strings that have been pushed, apart from the dictionary so that a late pool cannot rename them.
        array<const qb_string*> cached_strings;
        decoded_actions plain_lane;
        /// The handlers in these bytes that have been logged as given up.
        script_budget::reported_handlers given_up;
    };

    smart_ptr<shared_code> m_code = new shared_code;
    mutable int m_pool_offset = -1;
    int m_file_offset = 0;
};

void execute_actions(as_environment* env, const array<action_buffer*>& buffers);

}  // namespace qbswf
