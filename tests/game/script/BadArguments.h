#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct luaL_Reg;

namespace scripttest {

/// Argument lists that no row of a script table accepts as they stand: none at all, tables where names and numbers
/// belong, every Lua type in turn, texts where numbers belong, and numbers at the edges of what a conversion takes.
/// A designator in the list (a name or an index of an object the test has made) lets a row get past its object.
std::vector<std::string> badArgumentLists(std::span<const std::string> designators = {});

/// What a row did to the scripts around it.
struct BadCallOutcome {
    std::string row;
    bool bystanderWentOn = true;  ///< A script that waited through the calls kept running.
};

/// Calls every row of the table `tableName` (as registered in the running script host) with each argument list, each
/// call in a script of its own, while a bystander script counts its steps; `frame` advances the host by one step.
/// The bystander parks itself with `wait`, a call of the host's wait rows. A row that raises a Lua error only ends its
/// own script. One outcome for each row, in the rows' order.
std::vector<BadCallOutcome> callEveryRowBadly(std::string_view tableName, std::span<const luaL_Reg> rows,
                                              std::span<const std::string> argumentLists,
                                              const std::function<void()>& frame,
                                              std::string_view wait = "VQ.WaitTime(0)");

}  // namespace scripttest
