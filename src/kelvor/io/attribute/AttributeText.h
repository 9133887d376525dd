#pragma once

#include <span>
#include <string>
#include <vector>

/// Numbers in the text of attributes. Whatever `formatFloat` writes is read back.
namespace kelvor::io {

/// Six significant digits.
std::string formatFloat(float value);

/// The number that starts the text; 0 when none does.
float readFloat(const char* text);

/// Every number in the text, whatever stands between them. As doubles, which hold any 32-bit integer exactly.
std::vector<double> readNumbers(const char* text);

/// Copies as much as fits, and always terminates the copy.
template <class Char>
void copyText(const std::basic_string<Char>& text, std::span<Char> buffer) {
    if (!buffer.empty()) buffer[text.copy(buffer.data(), buffer.size() - 1)] = 0;
}

}  // namespace kelvor::io
