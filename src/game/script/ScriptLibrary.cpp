#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"

// Kept apart from the host, so that a program can run the host without the whole game behind the general table.
void CScriptManager::Create(std::string_view scriptFolder) { Create(scriptFolder, LuaGlue::GeneralLibrary()); }
