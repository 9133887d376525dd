// The rows of music, effects and ambient loops, by the names of the sound map.

#include "game/data/Lua.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "game/sound/KiruSoundManager.h"

#include <string>

namespace {

using LuaGlue::checkString;

/// Null before the sound manager is made; the rows then play nothing.
KiruSoundManager* sound() {
    return KiruSoundManager::instance();
}
// A skip runs the scene to its end at once, and the rows that ask this stay silent so that its
// effects do not sound all together.
bool skipping() {
    return CScriptManager::GetInstance()->IsSkippingCutScene();
}

int SetSoundMap(lua_State* L) {
    const std::string name(checkString(L, 1));
    const std::string alias(checkString(L, 2));
    const std::string file(checkString(L, 3));
    // The texts are read before the manager is asked for, so a mistyped argument raises its error
    // even when there is no sound.
    if (sound()) sound()->SetSoundMap(name, alias, file);
    return 0;
}

int PlayBGM_Script(lua_State* L) {
    std::string name(checkString(L, 1));
    if (!sound()) return 0;
    // The running music is stopped first, without comparing names. A cut-scene skip does not hold
    // this row back.
    sound()->StopMusicName();
    sound()->PlayMusicName(std::move(name), true, false);
    return 0;
}

int PlayStartBGM(lua_State* L) {
    std::string name(checkString(L, 1));
    // This hands over a name and plays nothing here.
    if (sound()) sound()->SetStartMusicName(std::move(name));
    return 0;
}

int PlaySound_Script(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    if (sound() && !skipping()) sound()->PlayBeatName(name, false, false);
    return 0;
}

int PlayEventSound_Script(lua_State* L) {
    const std::string_view alias = checkString(L, 1);
    // Goes by the alias, the second text of SetSoundMap, and is silent during a skip like
    // PlaySound_Script.
    if (sound() && !skipping()) sound()->Ani_PlaySoundName(alias);
    return 0;
}

int PlayStepSound_Script(lua_State* L) {
    const std::string_view alias = checkString(L, 1);
    // Steps do not ask about a skip, unlike the two rows above.
    if (sound()) sound()->Ani_StepSound(alias);
    return 0;
}

int PlayAmbient_Script(lua_State* L) {
    std::string name(checkString(L, 1));
    if (sound()) sound()->PlayAmbient(std::move(name), true, false);
    return 0;
}

int PlayAmbientSound(lua_State* L) {
    std::string name(checkString(L, 1));
    // Gives the manager the level's loop without starting it; PlayLevelAmbient_Script is the row
    // that calls StartAmbient, which takes no name.
    if (sound()) sound()->SetLevelAmbientName(std::move(name));
    return 0;
}

int PlayLevelAmbient_Script(lua_State* L) {
    checkString(L, 1);  // must be a text, and says nothing
    if (sound()) sound()->StartAmbient();
    return 0;
}

int StopAmbientSound(lua_State*) {
    if (sound()) sound()->StopAmbient();
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"SetSoundMap", SetSoundMap},
    {"PlayBGM_Script", PlayBGM_Script},
    {"PlayStartBGM", PlayStartBGM},
    {"PlaySound_Script", PlaySound_Script},
    {"PlayEventSound_Script", PlayEventSound_Script},
    {"PlayStepSound_Script", PlayStepSound_Script},
    {"PlayAmbient_Script", PlayAmbient_Script},
    {"PlayAmbientSound", PlayAmbientSound},
    {"PlayLevelAmbient_Script", PlayLevelAmbient_Script},
    {"StopAmbientSound", StopAmbientSound},
};

}  // namespace

// GeneralLibrary copies these rows into its table the first time it is asked for, and not again.
std::span<const luaL_Reg> LuaGlue::SoundRows() {
    return kRows;
}
