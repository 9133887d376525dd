#include "game/data/UnknownEntries.h"

#include "game/data/ApplicationServices.h"
#include "game/data/GameLog.h"

#include <set>
#include <string>
#include <tuple>

namespace {

/// The entries that the running game's rows have already been told missing, so that a row called on every frame logs
/// its entry once.
struct ToldMissing {
    std::set<std::tuple<std::string, std::string, std::string>> told;
};

}  // namespace

void LuaGlue::tellUnknownEntry(const char* row, const char* table, std::string_view entry) {
    ToldMissing& missing =
        ApplicationServices::Get<ToldMissing>([] { return new ToldMissing(); }, [](ToldMissing* made) { delete made; });
    if (!missing.told.emplace(row, table, std::string(entry)).second) return;
    const std::string name(entry);
    gamePrint("Not Find %s \"%s\" of the script's %s: no table holds it, and the row does nothing with it\n", table,
              name.c_str(), row);
}
