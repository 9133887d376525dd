/*
 * Builds Lua argument lists as source text and fires them at script table rows to see whether
 * other scripts keep running. A bystander script raises a global counter each time it is resumed,
 * and a row passes if that counter has moved after its calls and two frames.
 */
#include "BadArguments.h"

#include "game/data/Lua.h"
#include "game/script/CScriptManager.h"

namespace scripttest {

namespace {

constexpr char kCounter[] = "bystander_steps";

double steps(lua_State* L) {
    lua_getglobal(L, kCounter);
    // A counter that no script has set yet is nil and reads as 0.
    const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
    lua_pop(L, 1);
    return value;
}

}  // namespace

std::vector<std::string> badArgumentLists(std::span<const std::string> designators) {
    std::vector<std::string> lists = {
        "()",
        "({}, {}, {}, {}, {}, {}, {}, {})",
        "(nil, 1, 'x', true, {}, print, coroutine.create(print), 2, 3, 4)",
        "('x', 'y', 'z', 'w', 'v', 'u', 't', 's')",
        "(0/0, 1/0, -1/0, 1e300, -1e300, 4294967296, -2147483649, 0.5)",
    };
    // Each designator adds four lists to the five fixed ones, so ten designators give 45.
    for (const std::string& designator : designators) {
        lists.push_back("(" + designator + ")");
        lists.push_back("(" + designator + ", {}, {}, {}, {}, {}, {}, {})");
        lists.push_back("(" + designator + ", 'x', 'y', 'z', 'w', 'v', 'u', 't')");
        lists.push_back("(" + designator + ", 0/0, 1/0, -1/0, 1e300, -1e300, 'x', 0)");
    }
    return lists;
}

std::vector<BadCallOutcome> callEveryRowBadly(std::string_view tableName, std::span<const luaL_Reg> rows,
                                              std::span<const std::string> argumentLists,
                                              const std::function<void()>& frame, std::string_view wait) {
    CScriptManager& host = *CScriptManager::GetInstance();
    lua_State* const L = host.luaState();
    // The wait call must yield, or this endless loop would never return to the host.
    const std::string bystander =
        std::string("while true do ") + kCounter + " = (" + kCounter + " or 0) + 1 " + std::string(wait) + " end";
    host.CallString(bystander.c_str(), "bystander", true);

    std::vector<BadCallOutcome> outcomes;
    for (const luaL_Reg& row : rows) {
        if (!row.name) break;
        // The counter is never reset, so each row is measured against its own starting value.
        const double before = steps(L);
        for (const std::string& arguments : argumentLists) {
            const std::string call = std::string(tableName) + "." + row.name + arguments;
            host.CallString(call.c_str(), row.name, true);
        }
        frame();
        frame();
        outcomes.push_back({row.name, steps(L) > before});
    }
    return outcomes;
}

}  // namespace scripttest
