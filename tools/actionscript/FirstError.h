#pragma once

#include <string>
#include <utility>

namespace actionscript {

/// Keeps the first error of a compilation; the later ones are mostly its echoes.
struct FirstError {
    int line = 0;
    std::string message;

    void report(int atLine, std::string text) {
        if (*this) return;
        line = atLine;
        message = std::move(text);
    }

    explicit operator bool() const { return !message.empty(); }
};

}  // namespace actionscript
