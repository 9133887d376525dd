/*
 * Builds and takes down the script host that the tests run on, and supplies the extra Lua rows
 * through which scripts report back. Scripts append to one shared trace, and a test takes its
 * lines out between steps. The host, the listener and the game state are shared objects that
 * outlive a test, so what SetUp changes has to be undone in TearDown. LevelScriptTest puts a world
 * map, a physical floor and table records on top, and removes them only after the host is closed.
 */
#include "ScriptFixture.h"

#include "game/battle/CCharacterManager.h"
#include "game/data/DataFiles.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameWorldServices.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CWorldMapManager.h"

namespace scripttest {

namespace {

int Trace(lua_State* L) {
    trace().emplace_back(LuaGlue::checkString(L, 1));
    return 0;
}

int Self(lua_State* L) {
    // Looks the record up by the calling thread, while Current asks the host which script it is
    // running; comparing the two shows whether a nested run gave the current script back. Without
    // a record the handle is 0.
    CLuaObj* record = CScriptManager::GetInstance()->getChild(L);
    lua_pushinteger(L, record ? record->handle : 0);
    return 1;
}

int Current(lua_State* L) {
    CLuaObj* record = CScriptManager::GetInstance()->currentScript();
    lua_pushinteger(L, record ? record->handle : 0);
    return 1;
}

int Stop(lua_State* L) {
    // A script may pass its own handle: it is then forgotten by the host but runs on to its next
    // wait.
    CScriptManager::GetInstance()->StopScript(LuaGlue::checkUInt(L, 1));
    return 0;
}

int Spawn(lua_State* L) {
    const std::string text(LuaGlue::checkString(L, 1));
    // The new coroutine runs to its first wait inside this call, nested in the caller, before the
    // handle is returned.
    lua_pushinteger(L, CScriptManager::GetInstance()->CallString(text.c_str(), "spawned", true));
    return 1;
}

int Direct(lua_State* L) {
    const std::string name(LuaGlue::checkString(L, 1));
    // No coroutine is made for the function, so a wait inside it is a script error.
    CScriptManager::GetInstance()->CallFunction(name.c_str(), false);
    return 0;
}

/// The host's state closed from inside a script, as a level's end may ask.
int CleanUp(lua_State*) {
    CScriptManager::GetInstance()->CleanUp();
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"Trace", Trace}, {"Self", Self},     {"Current", Current}, {"Stop", Stop},
    {"Spawn", Spawn}, {"Direct", Direct}, {"CleanUp", CleanUp},
};

}  // namespace

std::vector<std::string>& trace() {
    // Made on first use and handed out by reference, so the rows and the tests work on the same
    // list.
    static std::vector<std::string> lines;
    return lines;
}

std::span<const luaL_Reg> TestRows() {
    return kRows;
}

void ScriptTest::SetUp() {
    // The mode is read before it is overwritten, so that TearDown can put it back.
    m_packed = GameCommon::isPackedMode();
    GameCommon::setPackedMode(false);
    trace().clear();
}

void ScriptTest::TearDown() {
    // A test that stopped early may have left the hold or the skip on; both are lifted so that the
    // next test does not start under them.
    host().holdScripts = false;
    host().EndCutSceneSkip();
    host().CleanUp();
    listener().CleanUp();
    GameCommon::setPackedMode(m_packed);
    trace().clear();
}

void ScriptTest::createHost(std::initializer_list<std::span<const luaL_Reg>> families) {
    m_rows.clear();
    for (auto family : families) m_rows.insert(m_rows.end(), family.begin(), family.end());
    m_rows.insert(m_rows.end(), TestRows().begin(), TestRows().end());
    // The null row marks the table's end for the host. It is added once, after all families, since
    // rows behind it would not be registered.
    m_rows.push_back({nullptr, nullptr});
    // The start-up files are missing here: each is reported and skipped.
    ::testing::internal::CaptureStdout();
    host().Create("./data/script", m_rows.data());
    ::testing::internal::GetCapturedStdout();
}

void ScriptTest::frame(std::uint32_t milliseconds) {
    host().Update(milliseconds);
    lua_gc(L(), LUA_GCCOLLECT, 0);
}

std::vector<std::string> ScriptTest::takeTrace() {
    std::vector<std::string> lines;
    // Swapping empties the shared list in the same step, so a line is returned by one call only.
    lines.swap(trace());
    return lines;
}

LevelScriptTest::LevelScriptTest() : game(GameFlow::instance()) {}

void LevelScriptTest::SetUp() {
    // The base comes first; the physical world must also be set before game.physics() is used
    // below.
    ScriptTest::SetUp();
    // The level's objects find the physical world through the world's services, as global loading installs them.
    InstallGameWorldServices();
    game.mutableWorldMap() = std::make_unique<CWorldMapManager>();
    game.mutablePhysics() = std::make_unique<CPhysicalWorld>();
    constexpr float kEdge = 10000;
    // Two triangles sharing the diagonal from (-10000, -10000) to (10000, 10000) form a square
    // floor 20000 units wide at z = 0.
    const COctree::_Triangle floor[] = {{{-kEdge, -kEdge, 0}, {kEdge, -kEdge, 0}, {kEdge, kEdge, 0}},
                                        {{-kEdge, -kEdge, 0}, {kEdge, kEdge, 0}, {-kEdge, kEdge, 0}}};
    game.physics()->CreatePhysicsWorld(0, floor);
    CResourceDic::GetInstance()->AddResource({"villager", "villager.zozi", "villager_ani.zozi"});
    // What the sample's tables hold of the heroes, foes and levels that the rows name: a row looks its name up first.
    for (const char* level : {"city1", "plain1", "cave1", "vuvodud", "dudod"})
        CResourceDic::GetInstance()->AddResource({level, std::string(level) + ".zozi", ""});
    for (const char* name : kTableCharacters)
        CCharacterManager::GetInstance()->MutableCharacterInfo()[name].m_strName = name;
}

void LevelScriptTest::TearDown() {
    // The character table is shared, so exactly the names that SetUp entered are taken out again.
    for (const char* name : kTableCharacters) CCharacterManager::GetInstance()->MutableCharacterInfo().erase(name);
    // Closes the host while the world services and the game state still exist; they are dropped
    // only afterwards.
    ScriptTest::TearDown();
    ForgetGameWorldServices();
    GameState::FreeInstance();
    CNaviGroupManager::GetInstance()->ClearAll();
    CBaseObjectIndex::GetInstance()->ClearAll();
}

}  // namespace scripttest
