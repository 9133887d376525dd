#pragma once

#include "tools/actionscript/FirstError.h"
#include "tools/actionscript/Node.h"

#include <cstdint>
#include <vector>

namespace actionscript {

/// The byte code of a parsed script: its constant pool, its statements and the end action.
std::vector<uint8_t> generate(const Node& script, FirstError& error);

}  // namespace actionscript
