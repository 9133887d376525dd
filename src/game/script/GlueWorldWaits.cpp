// The waits on the world: a character's move, and an animation event of an object or of the cut-scene camera.

#include "game/camera/CCinematicCamera.h"
#include "game/characters/CCharacter.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/script/CObjectEventListener.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptPorts.h"
#include "game/script/Waiting.h"

#include <string>

namespace {

/// The index that "WaitAniEvent" takes for the cut-scene camera.
constexpr std::uint32_t kCinematicCamera = 0;

/// Whether a character is walking: either kind of move is in progress.
bool isMoving(IGameBase* object) {
    const CCharacter* character = LuaGlue::characterOf(object);
    return character && (character->GetModeFlags() & (CMovement::MoveTurning | CMovement::MoveKeepingDir)) != 0;
}

int WaitMove(lua_State* L) {
    const LuaGlue::ObjectArgument target = LuaGlue::checkObject(L, 1);
    if (CScriptManager::GetInstance()->IsSkippingCutScene()) return 0;
    CLuaObj* record =
        LuaGlue::findCaller(L, "!! Critical Script Error : Can't find child state in script manager [WaitMove] \n");
    if (!record || !isMoving(target.object)) return 0;
    const std::uint32_t id = target.object->GetObjectID();
    return LuaGlue::park(L, record, "WaitMove", SCRIPT_WAIT_EVENT, WAIT_MOVE, [id](CLuaObj* script) {
        CObjectEventListener::GetInstance()->AddListener_OnMove(script, id);
    });
}

int WaitAniEvent(lua_State* L) {
    const std::uint32_t index = LuaGlue::checkWholeUInt(L, 1);
    const std::string name(LuaGlue::checkString(L, 2));
    CLuaObj* record =
        LuaGlue::findCaller(L, "!! Critical Script Error : Can't find child state in script manager [WaitAniEvent] \n");
    if (!record) return 0;
    if (index == kCinematicCamera) {
        const CCinematicCamera* camera = ports::get<ISceneControl>().CinematicCamera();
        if (!camera || !camera->IsAnimating()) {
            // The record is marked waiting before the camera is asked, so a call that returns at once, with no camera
            // animation playing, still leaves the mark for the script manager's next look at the record. A wait that
            // goes on to yield marks it once the yield is sure.
            if (record->thread == L && !record->stopped) {
                record->state = SCRIPT_WAIT_EVENT;
                record->waitKind = WAIT_ANI_EVENT;
            }
            return 0;
        }
    }
    return LuaGlue::park(L, record, "WaitAniEvent", SCRIPT_WAIT_EVENT, WAIT_ANI_EVENT, [index, name](CLuaObj* script) {
        CObjectEventListener::GetInstance()->AddListener_OnAniCallback(script, index, name);
    });
}

constexpr luaL_Reg kRows[] = {
    {"WaitMove", WaitMove},
    {"WaitAniEvent", WaitAniEvent},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::WorldWaitRows() {
    return kRows;
}
