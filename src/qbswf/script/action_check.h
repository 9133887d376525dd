#pragma once

#include <cstdint>
#include <span>

namespace qbswf {

/// What is wrong with a block of ActionScript 2 byte code, and where.
struct action_damage {
    const char* reason;
    int offset;  ///< Of the record, from the start of the code.
};

/// Checks that byte code is whole, as the format lays it out: every record a code that the format defines, with the
/// fields of a long record filling its length exactly, every branch landing on a record and every block (a function's
/// body, a `with` or a `try`) ending at one, and an end action after the last record. The movies' code is run whether
/// it passes or not; this only tells where damage lies. Null reason when the code is whole.
action_damage find_action_damage(std::span<const std::uint8_t> code);

}  // namespace qbswf
