#include "qbswf/script/action_check.h"

#include "qbswf/script/action_code.h"
#include "qbswf/script/interpreter/action_payload.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qbswf {
namespace {

/// The codes that the format defines, whether this player runs them or not. Any other is damage.
constexpr std::array<bool, 256> defined_codes() {
    std::array<bool, 256> defined{};
    for (const int code : {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x17, 0x18, 0x1c, 0x1d, 0x20, 0x21, 0x22, 0x23,
                           0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x30, 0x31, 0x32, 0x33,
                           0x34, 0x35, 0x36, 0x37, 0x54, 0x55, 0x66, 0x67, 0x68, 0x69, 0x81, 0x83, 0x87, 0x88,
                           0x8a, 0x8b, 0x8c, 0x8d, 0x8e, 0x8f, 0x94, 0x96, 0x99, 0x9a, 0x9b, 0x9d, 0x9e, 0x9f})
        defined[code] = true;
    for (int code = 0x0a; code <= 0x15; ++code) defined[code] = true;
    for (int code = 0x3a; code <= 0x53; ++code) defined[code] = true;
    for (int code = 0x60; code <= 0x65; ++code) defined[code] = true;
    return defined;
}
constexpr std::array<bool, 256> DEFINED = defined_codes();

/// Wait for a frame: a frame number and a count of actions to skip. The player does not run it.
constexpr std::uint8_t WAIT_FOR_FRAME = 0x8a;
/// A goto by expression carries a scene bias when this bit of its flags is set.
constexpr std::uint8_t SCENE_BIAS = 0x02;
/// A try block keeps what it catches in a register, not under a name, when this bit of its flags is set.
constexpr std::uint8_t CATCH_IN_REGISTER = 0x04;

/// Where the records of a block of code lie, and the ends that its branches and blocks claim.
class record_walk {
public:
    explicit record_walk(std::span<const std::uint8_t> code) : m_code(code), m_starts(code.size() + 1, false) {}

    action_damage run() {
        std::size_t at = 0;
        for (;;) {
            if (at >= m_code.size()) return {"the code ends without its end action", static_cast<int>(at)};
            m_starts[at] = true;
            const std::uint8_t code = m_code[at];
            if (code == static_cast<std::uint8_t>(action_code::end)) break;
            if (!DEFINED[code]) return {"a code that the format does not define", static_cast<int>(at)};
            if (code < FIRST_LONG_ACTION) {
                ++at;
                continue;
            }
            if (m_code.size() - at < LONG_ACTION_HEADER_SIZE)
                return {"a record cut short in its header", static_cast<int>(at)};
            const int length = u16_at(&m_code[at + 1]);
            const std::size_t next = at + LONG_ACTION_HEADER_SIZE + length;
            if (next > m_code.size()) return {"a record longer than the code", static_cast<int>(at)};
            if (const char* reason =
                    check_fields(code, &m_code[at + LONG_ACTION_HEADER_SIZE], length, static_cast<int>(next)))
                return {reason, static_cast<int>(at)};
            at = next;
        }
        m_starts[m_code.size()] = true;
        for (const auto& [record, target] : m_ends) {
            if (target < 0 || target > static_cast<int>(m_code.size()) || !m_starts[static_cast<std::size_t>(target)])
                return {"a branch or a block that ends between records", record};
        }
        return {nullptr, 0};
    }

private:
    /// Null when the fields of a long record fill its `length` bytes; `next` is where the record after it starts,
    /// from which its branches and blocks count.
    const char* check_fields(std::uint8_t code, const std::uint8_t* fields, int length, int next) {
        action_payload payload(fields, length);
        const auto texts = [&](int count) {
            for (int i = 0; i < count; ++i) payload.read_text();
        };
        const auto claim = [&](int end) { m_ends.emplace_back(next - length - LONG_ACTION_HEADER_SIZE, end); };
        switch (static_cast<action_code>(code)) {
        case action_code::goto_frame:
        case action_code::jump:
        case action_code::branch_if_true:
        case action_code::with: {
            const std::uint16_t word = payload.read_u16();
            if (code == static_cast<std::uint8_t>(action_code::with)) {
                claim(next + word);
            } else if (code != static_cast<std::uint8_t>(action_code::goto_frame)) {
                claim(next + static_cast<std::int16_t>(word));
            }
            break;
        }
        case action_code::store_register:
        case action_code::wait_for_frame_expression:
        case action_code::get_url2: payload.read_u8(); break;
        case action_code::goto_frame_expression:
            if (payload.read_u8() & SCENE_BIAS) payload.read_u16();
            break;
        case action_code::call_frame: break;
        case action_code::get_url: texts(2); break;
        case action_code::set_target:
        case action_code::goto_label: texts(1); break;
        case action_code::constant_pool: texts(payload.read_u16()); break;
        case action_code::push:
            while (!payload.is_exhausted() && payload.remaining() > 0) {
                if (!push_item(payload)) return "a push of a type that the format does not define";
            }
            break;
        case action_code::define_function: {
            texts(1);
            texts(payload.read_u16());
            const std::uint16_t body = payload.read_u16();
            claim(next + body);
            break;
        }
        case action_code::define_function2: {
            texts(1);
            const std::uint16_t parameters = payload.read_u16();
            payload.read_u8();   // registers
            payload.read_u16();  // flags
            for (int i = 0; i < parameters && !payload.is_exhausted(); ++i) {
                payload.read_u8();
                payload.read_text();
            }
            const std::uint16_t body = payload.read_u16();
            claim(next + body);
            break;
        }
        case action_code::try_block: {
            const std::uint8_t flags = payload.read_u8();
            const int trying = payload.read_u16();
            const int catching = payload.read_u16();
            const int finally = payload.read_u16();
            if (flags & CATCH_IN_REGISTER) {
                payload.read_u8();
            } else {
                payload.read_text();
            }
            claim(next + trying);
            claim(next + trying + catching);
            claim(next + trying + catching + finally);
            break;
        }
        default:
            if (code != WAIT_FOR_FRAME) return nullptr;
            payload.read_u16();
            payload.read_u8();
            break;
        }
        if (payload.is_exhausted()) return "a record shorter than its fields";
        if (payload.remaining() != 0) return "a record longer than its fields";
        return nullptr;
    }

    static bool push_item(action_payload& payload) {
        switch (static_cast<push_type>(payload.read_u8())) {
        case push_type::string: payload.read_text(); return true;
        case push_type::null:
        case push_type::undefined: return true;
        case push_type::register_value:
        case push_type::boolean:
        case push_type::constant8: payload.read_u8(); return true;
        case push_type::constant16: payload.read_u16(); return true;
        case push_type::float32:
        case push_type::int32:
            for (int i = 0; i < 4; ++i) payload.read_u8();
            return true;
        case push_type::float64:
            for (int i = 0; i < 8; ++i) payload.read_u8();
            return true;
        case push_type::cached_string: break;
        }
        return false;
    }

    std::span<const std::uint8_t> m_code;
    std::vector<bool> m_starts;  ///< Whether a record starts at each offset; the end of the code counts as one.
    std::vector<std::pair<int, int>> m_ends;  ///< A record, and where one of its branches or blocks ends.
};

}  // namespace

action_damage find_action_damage(std::span<const std::uint8_t> code) {
    return record_walk(code).run();
}

}  // namespace qbswf
