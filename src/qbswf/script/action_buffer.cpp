#include "qbswf/script/action_buffer.h"

#include "qbswf/base/log.h"
#include "qbswf/base/qb_loadlib.h"
#include "qbswf/script/action_check.h"
#include "qbswf/script/action_code.h"
#include "qbswf/script/interpreter/action_payload.h"
#include "qbswf/swf/stream.h"
#include "qbswf/timeline/player.h"

#include <algorithm>

namespace qbswf {
namespace {

/// What the positions of a compressed stream leave out.
constexpr int FILE_HEADER_SIZE = 8;
/// A tag may claim any length; beyond this, memory is taken as the bytes arrive.
constexpr int MAX_RESERVED_BYTES = 1 << 16;

}  // namespace

void action_buffer::read(stream* in) {
    membuf& bytes = m_code->bytes;
    m_code->plain_lane.clear();
    bytes.reserve(bytes.size() + std::min(in->get_bytes_left_in_tag(), MAX_RESERVED_BYTES));
    const auto copy_byte = [&] {
        const std::uint8_t byte = in->read_u8();
        bytes.append(byte);
        return byte;
    };

    m_file_offset = in->get_position() + (in->is_compressed() ? FILE_HEADER_SIZE : 0);
    const int first = bytes.size();
    // Past the end of its tag a stream reads zeros: a record that is cut short is dropped, and an end action follows.
    while (const std::uint8_t code = copy_byte()) {
        if (code < FIRST_LONG_ACTION) continue;
        int length = copy_byte();
        length |= copy_byte() << 8;
        const int payload_start = bytes.size();
        bytes.resize(payload_start + length);
        if (in->read_bytes(bytes.data() + payload_start, length) < length) {
            bytes.resize(payload_start - LONG_ACTION_HEADER_SIZE);
        }
    }
    // The code runs as it is; the log tells where it is damaged, once, as it is read. A movie that is cut short says
    // so in a line of its own, which covers the code that the cut left unfinished.
    if (in->input_ended()) return;
    if (in->overrun()) {
        log_error("error: the actions at byte %d run past the end of their tag\n", m_file_offset);
        return;
    }
    const auto code = bytes.bytes().subspan(static_cast<std::size_t>(first));
    if (const action_damage damage = find_action_damage(code); damage.reason) {
        log_error("error: the actions at byte %d are damaged: %s, at byte %d\n", m_file_offset, damage.reason,
                  m_file_offset + damage.offset);
    }
}

void action_buffer::process_decl_dict(int start, int end, player* owner) const {
    if (m_pool_offset == start) return;
    if (m_pool_offset != -1) {
        return log_error("error: process_decl_dict(%d, %d): decl_dict was already processed at %d\n", start, end,
                         m_pool_offset);
    }
    m_pool_offset = start;

    const int payload_start = start + LONG_ACTION_HEADER_SIZE;
    action_payload payload(m_code->bytes.data() + payload_start, end - payload_start);
    array<const qb_string*>& dictionary = m_code->dictionary;
    dictionary.resize(payload.read_u16());
    for (const qb_string*& entry : dictionary) {
        const char* text = payload.read_text();
        entry = &intern_string(owner, payload.is_exhausted() ? "<invalid>" : text);
    }
    if (payload.is_exhausted()) log_error("error: action buffer dict length exceeded\n");
}

void action_buffer::enumerate(as_environment* env, as_object* object) {
    env->push(nullptr);
    if (object) object->enumerate(env);
}

as_object* action_buffer::load_as_plugin(player* owner, const qb_string& class_name, const array<as_value>& arguments) {
    // A library that failed to load stays in the table, so that it is tried once.
    player_context* context = owner ? owner->get_context() : nullptr;
    if (!context) return nullptr;
    shared_libraries& libraries = context->shared_libs;
    if (!libraries.contains(class_name) && libraries.size() >= MAX_PLUGIN_LIBRARIES) return nullptr;
    auto& library = libraries[class_name];
    if (!library) library = std::make_unique<qb_loadlib>(class_name.c_str());

    using module_init = as_object* (*)(player*, const array<as_value>&);
    const auto entry_point = reinterpret_cast<module_init>(library->get_function("qbswf_module_init"));
    return entry_point ? entry_point(owner, arguments) : nullptr;
}

void execute_actions(as_environment* env, const array<action_buffer*>& buffers) {
    // By index: a script may queue more.
    for (int i = 0; i < buffers.size(); ++i) buffers[i]->execute(env);
}

}  // namespace qbswf
