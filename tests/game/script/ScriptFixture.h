#pragma once

#include "game/data/Lua.h"
#include "game/flow/GameFlow.h"
#include "game/script/CObjectEventListener.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace scripttest {

/// What the scripts of a test wrote with VQ.Trace, in order.
std::vector<std::string>& trace();

/// Rows that only tests register beside the game's: "Trace" (text), "Self" (the caller's handle), "Current" (the
/// host's current script's handle), "Stop" (handle), "Spawn" (source text: a new coroutine; its handle) and
/// "Direct" (a global function's name: a direct call).
std::span<const luaL_Reg> TestRows();

/// A host built with the given families and the test rows, in plain data mode over an empty data folder; everything
/// is torn down at the end of the test.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Call from SetUp or a test; builds the state.
    void createHost(std::initializer_list<std::span<const luaL_Reg>> families);

    CScriptManager& host() { return *CScriptManager::GetInstance(); }
    CObjectEventListener& listener() { return *CObjectEventListener::GetInstance(); }
    lua_State* L() { return host().luaState(); }

    /// Runs text as a coroutine; its handle.
    ScriptHandle start(const char* text) { return host().CallString(text, "test", true); }
    /// Runs text directly on the main state.
    void run(const char* text) { host().CallString(text, "test", false); }
    /// One step, then a full collection, so that a thread that nothing anchors would be freed before the next.
    void frame(std::uint32_t milliseconds = 16);
    /// The trace since the last call.
    std::vector<std::string> takeTrace();

    support::TempDataFolder data;

private:
    bool m_packed = true;
    std::vector<luaL_Reg> m_rows;
};

/// The whole general table, without its end row. It brings the whole game with it, so it stands apart from the
/// fixtures, in WholeTable.cpp.
std::span<const luaL_Reg> wholeTable();

/// A host as above over a level of the game state: its world map, and a physical world whose floor is the plane
/// z = 0 and which knows the resource "villager" for NPCs. SetUp builds the level only; the test or a subclass makes
/// the host. The game state and the registry are emptied at the end.
class LevelScriptTest : public ScriptTest {
protected:
    /// The character table's records that the fixture holds, for as long as a test runs.
    static constexpr const char* kTableCharacters[] = {"vuvodud", "dudod", "zirid", "wolf", "ogre", "skeleton"};

    void SetUp() override;
    void TearDown() override;

    GameFlow& game;

public:
    LevelScriptTest();
};

}  // namespace scripttest
