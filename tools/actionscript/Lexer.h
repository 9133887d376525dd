#pragma once

#include "tools/actionscript/FirstError.h"

#include <string>
#include <string_view>
#include <vector>

namespace actionscript {

struct Token {
    enum class Kind { End, Name, Keyword, Symbol, Number, String };

    Kind kind = Kind::End;
    int line = 0;
    std::string text;  ///< The spelling; for a string, its contents with the escapes resolved.
    double number = 0;
};

/// The last token is always an `End`.
std::vector<Token> tokenize(std::string_view source, int firstLine, FirstError& error);

}  // namespace actionscript
