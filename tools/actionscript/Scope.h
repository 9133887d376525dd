#pragma once

#include "tools/actionscript/Node.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace actionscript {

/// Where the variables of one body live. A function's are in registers, except those that a function inside it
/// mentions: the player has no closures, and finds such a variable by name while its owner runs.
class Scope {
public:
    /// Holds a value for the length of one operation. Timeline code has it too.
    static constexpr uint8_t SCRATCH_REGISTER = 0;

    /// Timeline code, whose variables all go by name.
    Scope() = default;
    explicit Scope(const Node& function);

    std::optional<uint8_t> registerOf(const std::string& name) const;
    uint8_t registerCount() const { return static_cast<uint8_t>(m_registers.size() + 1); }
    uint16_t functionFlags() const { return m_flags; }

private:
    void assignRegister(const std::string& name);

    std::map<std::string, uint8_t> m_registers;
    uint16_t m_flags = 0;
};

}  // namespace actionscript
