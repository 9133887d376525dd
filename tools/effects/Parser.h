#pragma once

#include "tools/effects/Effect.h"

#include <string_view>

namespace effects {

struct Parsed {
    /// Empty after an error.
    std::vector<Effect> effects;
    /// The first error, as "file:line: message". Empty on success.
    std::string error;

    explicit operator bool() const { return error.empty(); }
};

/// `fileName` only labels the error.
[[nodiscard]] Parsed parse(std::string_view source, std::string_view fileName);

}  // namespace effects
