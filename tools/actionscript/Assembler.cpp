/*
 * Builds a block of byte code by appending records to one buffer. Neighbouring push items grow the
 * record that m_openPush marks; writing anything else, or binding a label, closes it. Jumps go out
 * with a zero offset and are noted in a list, and finish() fills the offsets into a copy once the
 * labels are bound. A size that outgrows 16 bits just sets a flag, so callers can chain calls and
 * check once, at finish().
 */
#include "tools/actionscript/Assembler.h"

#include <array>
#include <bit>
#include <cmath>

namespace actionscript {
namespace {

using qbswf::action_code;
using qbswf::push_type;

void storeU16(uint8_t* bytes, size_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

void appendU32(std::vector<uint8_t>& bytes, uint32_t value) {
    appendU16(bytes, value & UINT16_MAX);
    appendU16(bytes, value >> 16);
}

bool isInt32(double value) {
    // Negative zero has to stay a float64, since an integer would drop its sign. NaN fails the
    // range comparisons and 2.5 fails the trunc test, so the cast in pushNumber() stays in range.
    const bool negativeZero = value == 0 && std::signbit(value);
    return value >= INT32_MIN && value <= INT32_MAX && value == std::trunc(value) && !negativeZero;
}

}  // namespace

void appendU16(std::vector<uint8_t>& bytes, size_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void appendText(std::vector<uint8_t>& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

Assembler& Assembler::action(action_code code) {
    m_openPush.reset();
    m_code.push_back(static_cast<uint8_t>(code));
    return *this;
}

Assembler& Assembler::record(action_code code, std::span<const uint8_t> payload) {
    m_overflowed |= payload.size() > UINT16_MAX;
    action(code);
    appendU16(m_code, payload.size());
    return append(payload);
}

Assembler& Assembler::storeRegister(uint8_t number) {
    return record(action_code::store_register, {&number, 1});
}

// Jump offsets are relative, so finished code can land at any position.
Assembler& Assembler::append(std::span<const uint8_t> code) {
    m_openPush.reset();
    m_code.insert(m_code.end(), code.begin(), code.end());
    return *this;
}

Assembler& Assembler::pushItem(push_type type, std::span<const uint8_t> data) {
    const auto payloadSize = [this] { return m_code.size() - *m_openPush - qbswf::LONG_ACTION_HEADER_SIZE; };
    if (!m_openPush || payloadSize() + 1 + data.size() > UINT16_MAX) {
        // record() closes the open push, so the start is taken before it and marked after it.
        const size_t start = m_code.size();
        record(action_code::push, {});
        m_openPush = start;
    }
    m_code.push_back(static_cast<uint8_t>(type));
    m_code.insert(m_code.end(), data.begin(), data.end());
    // An item too large even for a record of its own is caught here.
    m_overflowed |= payloadSize() > UINT16_MAX;
    storeU16(&m_code[*m_openPush + 1], payloadSize());
    return *this;
}

Assembler& Assembler::pushNumber(double value) {
    std::vector<uint8_t> data;
    if (isInt32(value)) {
        appendU32(data, static_cast<uint32_t>(static_cast<int32_t>(value)));
        return pushItem(push_type::int32, data);
    }
    // The high half goes first, each half little-endian: 1.5 becomes 00 00 F8 3F 00 00 00 00.
    const auto bits = std::bit_cast<uint64_t>(value);
    appendU32(data, static_cast<uint32_t>(bits >> 32));
    appendU32(data, static_cast<uint32_t>(bits));
    return pushItem(push_type::float64, data);
}

Assembler& Assembler::pushString(std::string_view text) {
    std::vector<uint8_t> data;
    appendText(data, text);
    return pushItem(push_type::string, data);
}

Assembler& Assembler::pushConstant(uint16_t index) {
    std::array<uint8_t, 2> data{};
    storeU16(data.data(), index);
    if (index <= UINT8_MAX) return pushItem(push_type::constant8, std::span(data).first(1));
    return pushItem(push_type::constant16, data);
}

Assembler& Assembler::pushRegister(uint8_t number) {
    return pushItem(push_type::register_value, {&number, 1});
}

Assembler& Assembler::pushBool(bool value) {
    const uint8_t data = value ? 1 : 0;
    return pushItem(push_type::boolean, {&data, 1});
}

Assembler& Assembler::pushNull() {
    return pushItem(push_type::null, {});
}

Assembler& Assembler::pushUndefined() {
    return pushItem(push_type::undefined, {});
}

Assembler::Label Assembler::newLabel() {
    m_labelOffsets.push_back(0);
    return Label{m_labelOffsets.size() - 1};
}

Assembler& Assembler::bind(Label label) {
    // Without this, a push after the label would join a record that starts before it, and a jump
    // would land inside that record.
    m_openPush.reset();
    m_labelOffsets[static_cast<size_t>(label)] = m_code.size();
    return *this;
}

Assembler& Assembler::jump(Label label) {
    return transfer(action_code::jump, label);
}

Assembler& Assembler::branchIfTrue(Label label) {
    return transfer(action_code::branch_if_true, label);
}

Assembler& Assembler::transfer(action_code code, Label label) {
    constexpr uint8_t UNRESOLVED[2] = {};
    record(code, UNRESOLVED);
    m_jumps.push_back({m_code.size(), label});
    return *this;
}

std::optional<std::vector<uint8_t>> Assembler::finish() const {
    if (m_overflowed) return std::nullopt;
    std::vector<uint8_t> code = m_code;
    for (const auto& [recordEnd, target] : m_jumps) {
        // Offsets count from the end of the jump's record. With that end at 20 and the label at 5,
        // the unsigned difference wraps and casts to -15, stored as F1 FF.
        const auto offset = static_cast<ptrdiff_t>(m_labelOffsets[static_cast<size_t>(target)] - recordEnd);
        if (offset < INT16_MIN || offset > INT16_MAX) return std::nullopt;
        storeU16(&code[recordEnd - 2], static_cast<size_t>(offset));
    }
    return code;
}

}  // namespace actionscript
