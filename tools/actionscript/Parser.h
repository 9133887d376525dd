#pragma once

#include "tools/actionscript/Lexer.h"
#include "tools/actionscript/Node.h"

namespace actionscript {

/// The script as a List of statements. After an error the tree is incomplete and must not be used.
Node parse(const std::vector<Token>& tokens, FirstError& error);

}  // namespace actionscript
