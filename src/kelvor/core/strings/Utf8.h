#pragma once

#include <cstdint>
#include <string_view>

namespace kelvor::core {

/// The value of the UTF-8 character at the start of the text, and how many bytes it takes (0 for an empty text).
/// A byte that starts no character, and a sequence that the end of the text or a stray byte cuts short, yield 0 and
/// take only the bytes that belong to them; nothing beyond the text is read.
std::uint32_t getUTF8charValue(std::string_view text, std::size_t& length);

/// Calls `visit(value)` for every character of the text, as getUTF8charValue reads them.
template <class Visit>
void iterateUTF8String(std::string_view text, Visit visit) {
    while (!text.empty()) {
        std::size_t length = 0;
        const std::uint32_t value = getUTF8charValue(text, length);
        visit(value);
        text.remove_prefix(length);
    }
}

}  // namespace kelvor::core
