#include "kelvor/core/strings/Utf8.h"

namespace kelvor::core {

std::uint32_t getUTF8charValue(std::string_view text, std::size_t& length) {
    length = 0;
    if (text.empty()) return 0;
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t size = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        size = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4;
        value = lead & 0x07;
    } else {
        length = 1;
        return 0;
    }
    for (std::size_t i = 1; i < size; ++i) {
        if (i >= text.size() || (static_cast<std::uint8_t>(text[i]) & 0xC0) != 0x80) {
            length = i;  // cut short: the bytes read so far go, the next one starts afresh
            return 0;
        }
        value = value << 6 | (static_cast<std::uint8_t>(text[i]) & 0x3F);
    }
    length = size;
    return value;
}

}  // namespace kelvor::core
