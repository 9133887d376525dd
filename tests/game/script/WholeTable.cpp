/*
 * Counts the general library's rows up to the null-named end row, which the span leaves out.
 */
#include "ScriptFixture.h"

namespace scripttest {

std::span<const luaL_Reg> wholeTable() {
    const luaL_Reg* rows = LuaGlue::GeneralLibrary();
    std::size_t count = 0;
    while (rows[count].name) ++count;
    return {rows, count};
}

}  // namespace scripttest
