#include "game/data/Lua.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"

#include <vector>

// Kept apart from the host and the readers of arguments, so that a program can run the host without the whole game
// behind the general table.

namespace LuaGlue {

const luaL_Reg* GeneralLibrary() {
    static const std::vector<luaL_Reg> table = [] {
        std::vector<luaL_Reg> rows;
        for (auto family :
             {WaitRows(),      WorldWaitRows(), FlowRows(),      GameFlowRows(),    QuestRows(),  TrophyRows(),
              LevelLinkRows(), PartyRows(),     InventoryRows(), EnvironmentRows(), DialogRows(), SoundRows(),
              ResourceRows(),  ObjectRows(),    CameraRows(),    CharacterRows(),   PlayerRows(), NpcRows(),
              MapObjectRows(), CastRows(),      RaceRows()}) {
            rows.insert(rows.end(), family.begin(), family.end());
        }
        rows.push_back({nullptr, nullptr});
        return rows;
    }();
    return table.data();
}

}  // namespace LuaGlue

void CScriptManager::Create(std::string_view scriptFolder) {
    Create(scriptFolder, LuaGlue::GeneralLibrary());
}
