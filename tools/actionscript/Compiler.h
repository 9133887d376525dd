#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A compiler from a subset of ActionScript to the player's byte code; docs/data-formats.md lists the subset.
namespace actionscript {

struct Compilation {
    /// The body of a DoAction tag or a clip event, end action included. Empty after an error.
    std::vector<uint8_t> code;
    /// The first error, as "file:line: message". Empty on success.
    std::string error;

    explicit operator bool() const { return error.empty(); }
};

/// `fileName` and `firstLine` only label the error, so a script can be cut out of a larger file.
[[nodiscard]] Compilation compile(std::string_view source, std::string_view fileName, int firstLine = 1);

}  // namespace actionscript
