#pragma once

// The Lua library is built as C++ here, so its headers are included without C linkage. Its numbers are doubles.
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
