#pragma once

#include "qbswf/script/action_code.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace actionscript {

/// Writes action records. Pushes that follow one another share a record.
class Assembler {
public:
    /// A place in the code that jumps can name before it is bound.
    enum class Label : size_t {};

    Assembler& action(qbswf::action_code code);
    Assembler& record(qbswf::action_code code, std::span<const uint8_t> payload);
    Assembler& storeRegister(uint8_t number);
    /// Appends finished code, such as the body after a function's record.
    Assembler& append(std::span<const uint8_t> code);

    Assembler& pushNumber(double value);
    Assembler& pushString(std::string_view text);
    Assembler& pushConstant(uint16_t index);
    Assembler& pushRegister(uint8_t number);
    Assembler& pushBool(bool value);
    Assembler& pushNull();
    Assembler& pushUndefined();

    Label newLabel();
    Assembler& bind(Label label);
    Assembler& jump(Label label);
    Assembler& branchIfTrue(Label label);

    /// The code with its jumps resolved, or nothing when a jump or a record outgrew its 16 bits.
    [[nodiscard]] std::optional<std::vector<uint8_t>> finish() const;

private:
    struct Jump {
        size_t recordEnd;
        Label target;
    };

    Assembler& pushItem(qbswf::push_type type, std::span<const uint8_t> data);
    Assembler& transfer(qbswf::action_code code, Label label);

    std::vector<uint8_t> m_code;
    std::vector<size_t> m_labelOffsets;
    std::vector<Jump> m_jumps;
    std::optional<size_t> m_openPush;  ///< Where the push record starts that the next item may join.
    bool m_overflowed = false;
};

/// The two encodings that payloads are made of.
void appendU16(std::vector<uint8_t>& bytes, size_t value);
void appendText(std::vector<uint8_t>& bytes, std::string_view text);

}  // namespace actionscript
