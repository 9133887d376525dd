// try, catch, finally and throw.
//
// A try record is followed by its try block, then its catch block, then its finally block. The catch block runs only
// for a value thrown while the try block runs, with the value in its register or variable; the finally block runs
// however the others end. A throw that no catch takes ends the run that made it, and every run out to one that has a
// catch for it.

#include "qbswf/base/log.h"
#include "qbswf/script/interpreter/interpreter.h"
#include "qbswf/script/interpreter/thrown_value.h"

namespace qbswf {
namespace {

// The flags of a try record.
constexpr std::uint8_t HAS_CATCH = 0x01;
constexpr std::uint8_t HAS_FINALLY = 0x02;
constexpr std::uint8_t CATCH_IN_REGISTER = 0x04;

}  // namespace

void interpreter::open_try_block(action_payload payload, int next) {
    const std::uint8_t flags = payload.read_u8();
    const int try_size = payload.read_u16();
    const int catch_size = payload.read_u16();
    const int finally_size = payload.read_u16();
    const bool in_register = (flags & CATCH_IN_REGISTER) != 0;
    const int catch_register = in_register ? payload.read_u8() : -1;
    const char* catch_name = in_register ? "" : payload.read_text();
    if (m_try_blocks.size() >= MAX_TRY_DEPTH) {
        log_error("error: try blocks nested more than %d deep; the inner ones run as plain code\n", MAX_TRY_DEPTH);
        return;
    }
    try_block block{.try_start = next,
                    .catch_start = next + try_size,
                    .finally_start = next + try_size + catch_size,
                    .end = next + try_size + catch_size + finally_size,
                    .stack_height = m_stack.size_above_floor(),
                    .has_catch = (flags & HAS_CATCH) != 0,
                    .has_finally = (flags & HAS_FINALLY) != 0,
                    .catch_register = catch_register,
                    .catch_name = catch_name};
    m_try_blocks.push_back(std::move(block));
}

void interpreter::throw_value() {
    thrown_value::raise(take());
}

int interpreter::pass_try_blocks(int pc) {
    while (!m_try_blocks.empty()) {
        try_block& block = m_try_blocks.back();
        if (block.phase == try_block::FINALLY) {
            if (pc >= block.finally_start && pc < block.end) return pc;
            // The finally block has run to its end, or a jump or a return has left it, which drops what it would
            // have done afterwards.
            const bool ran_to_its_end = pc == block.end;
            const int resume_at = block.resume_at;
            const bool rethrows = block.rethrows;
            as_value passed_on = std::move(block.passed_on);
            m_try_blocks.pop_back();
            if (!ran_to_its_end) continue;
            if (rethrows) {
                thrown_value::raise(passed_on);
                return catch_thrown();
            }
            if (resume_at >= 0) pc = resume_at;
            continue;
        }
        const bool trying = block.phase == try_block::TRYING;
        const int phase_start = trying ? block.try_start : block.catch_start;
        const int phase_end = trying ? block.catch_start : block.finally_start;
        if (pc >= phase_start && pc < phase_end) return pc;
        // The block has ended: at its end, or by a jump or a return.
        const bool at_its_end = pc == phase_end;
        if (block.has_finally) {
            block.phase = try_block::FINALLY;
            if (!at_its_end) block.resume_at = pc;
            pc = block.finally_start;
            continue;
        }
        if (at_its_end) pc = block.end;
        m_try_blocks.pop_back();
    }
    return pc;
}

int interpreter::catch_thrown() {
    while (!m_try_blocks.empty()) {
        try_block& block = m_try_blocks.back();
        const int height = m_stack.size_above_floor();
        if (block.phase == try_block::TRYING && block.has_catch) {
            m_stack.drop(std::max(0, height - block.stack_height));
            const as_value thrown = thrown_value::take();
            if (block.catch_register >= 0) {
                if (as_value* slot = find_register(block.catch_register)) *slot = thrown;
            } else {
                m_env.set_local(block.catch_name, thrown);
            }
            block.phase = try_block::CATCHING;
            return block.catch_start;
        }
        if (block.phase != try_block::FINALLY && block.has_finally) {
            m_stack.drop(std::max(0, height - block.stack_height));
            block.passed_on = thrown_value::take();
            block.rethrows = true;
            block.resume_at = -1;
            block.phase = try_block::FINALLY;
            return block.finally_start;
        }
        // A throw from a finally block takes the place of what it would have passed on.
        m_try_blocks.pop_back();
    }
    return FINISHED;
}

}  // namespace qbswf
