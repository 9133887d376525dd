#pragma once

#include "qbswf/base/memory.h"

namespace qbswf {

/// A native plug-in that a script names. Movies may not bring native code into the game, so every one fails to load,
/// with a line on standard output.
class qb_loadlib : public swf_allocated {
public:
    explicit qb_loadlib(const char* name);
    void* get_function(const char* symbol) const;
};

}  // namespace qbswf
