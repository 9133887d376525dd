#include "game/battle/CCharacterLogic.h"
#include "game/battle/CCharacterManager.h"
#include "game/script/CScriptManager.h"
#include "game/script/Lua.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

#include <string>

using battletest::Arena;
using battletest::Fighter;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

/// Runs a chunk on the battle's Lua state; its first result as text, or "error: " and the message.
std::string RunLua(const std::string& chunk) {
    lua_State* L = CScriptManager::GetInstance()->luaState();
    const int top = lua_gettop(L);
    std::string answer;
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        answer = std::string("error: ") + lua_tostring(L, -1);
    } else if (lua_isnil(L, -1)) {
        answer = "nil";
    } else {
        lua_pushvalue(L, -1);
        answer = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return answer;
}

}  // namespace

TEST(BattleLibrary, QueriesAnswerForTheNamedCombatantAndAsMissingOutsideTheSides) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    arena.At(2)->m_Info.m_Stat.hp = 0;
    arena.At(2)->CharStateStart(CharState::Dying);
    arena.At(3)->m_Info.m_nCharID = 95;  // the enemies follow the two heroes
    arena.Battle().bossBattle = true;
    const std::string dying = std::to_string(static_cast<int32_t>(CharState::Dying));
    const struct {
        const char* chunk;
        std::string expected;
    } cases[] = {
        {"return BL.GetTotalNum()", "5"},
        {"return BL.GetTeamNum(0)", "2"},
        {"return BL.GetTeamNum(1)", "3"},
        {"return BL.GetTeamNum(7)", "3"},
        {"return BL.GetAliveTeamNum(1)", "2"},
        {"return BL.GetAliveTeamNum(0)", "2"},
        {"return BL.GetPlayerID()", std::to_string(CCharacterManager::GetInstance()->m_nControlIndex)},
        {"return BL.GetCharName(0, 1)", "dudod"},
        {"return BL.GetCharName(1, 2)", "wolf_c"},
        {"return BL.GetCharState(1, 0)", dying},
        {"return BL.IsBossMonster(1, 1)", "1"},
        {"return BL.IsBossMonster(1, 2)", "0"},
        {"return BL.GetIsBossStage()", "1"},
        // Outside the sides: the hero side has two, and no side has more than three places.
        {"return BL.GetCharName(0, 2)", ""},
        {"return BL.GetCharName(0, -1)", ""},
        {"return BL.GetCharName(1, 3)", ""},
        {"return BL.GetCharName(1, 65536)", ""},
        {"return BL.GetCharName(1, 1e12)", ""},
        {"return BL.GetCharState(0, 2)", "0"},
        {"return BL.IsBossMonster(0, -65535)", "0"},
        // Switches: one set to 0 is told from one never set.
        {"BL.SetSwitch('gate', 0) return BL.GetSwitch('gate')", "0"},
        {"BL.SetSwitch('door', 1.9) return BL.GetSwitch('door')", "1"},
        {"return BL.GetSwitch('never')", "-1"},
        {"BL.ClearSwitch() return BL.GetSwitch('door')", "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunLua(c.chunk), c.expected) << c.chunk;
}

TEST(BattleLibrary, CombatantRowsChangeOnlyTheNamedCombatant) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& wolf = *arena.At(2);
    CCharacterLogic& other = *arena.At(3);
    EXPECT_EQ(RunLua("BL.KillCharacter(1, 0)"), "nil");
    EXPECT_EQ(wolf.m_Info.m_Stat.hp, 0.0f);
    EXPECT_FALSE(wolf.IsLiving());
    EXPECT_TRUE(other.IsLiving());
    // The fraction of a percent is dropped before the division.
    EXPECT_EQ(RunLua("BL.ReviveCharacter(1, 0, 50.9)"), "nil");
    EXPECT_EQ(wolf.m_Info.m_Stat.hp, static_cast<float>(wolf.m_Info.m_Stat.maxHP / 2.0));
    EXPECT_TRUE(wolf.IsLiving());
    EXPECT_EQ(RunLua("BL.ChangeState(1, 1, '" + std::to_string(CharState::Dying) + "')"), "nil");
    EXPECT_FALSE(other.IsLiving());
    RunLua("BL.SetImmortal(1, 0, 1) BL.SetImmortal(1, 2, 2) BL.StopAttack(0, 1)");
    EXPECT_TRUE(wolf.m_bImmortal);
    EXPECT_FALSE(arena.At(4)->m_bImmortal);
    EXPECT_TRUE(arena.At(1)->m_bStopAttack);
    RunLua("BL.ResumeAttack(0, 1) BL.SetScriptTimer('wave', 12.7)");
    EXPECT_FALSE(arena.At(1)->m_bStopAttack);
    EXPECT_EQ(arena.Battle().scriptTimers["wave"], 12);
    RunLua("BL.BattlePause()");
    EXPECT_TRUE(arena.Battle().paused);
    RunLua("BL.BattleResume()");
    EXPECT_FALSE(arena.Battle().paused);
    // A missing combatant is left alone.
    RunLua("BL.KillCharacter(0, 2) BL.KillCharacter(0, -1) BL.ReviveCharacter(1, 9, 100)");
    EXPECT_TRUE(arena.At(0)->IsLiving());
    EXPECT_TRUE(arena.At(1)->IsLiving());
}

TEST(BattleLibrary, BadArgumentsRaiseALuaErrorAndChangeNothing) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    const char* calls[] = {
        "BL.GetTeamNum()",
        "BL.GetAliveTeamNum({})",
        "BL.GetCharName(0)",
        "BL.GetCharState('x', 0)",
        "BL.ChangeState(1, 0)",
        "BL.ChangeState(1, 0, {})",
        "BL.KillCharacter(1)",
        "BL.KillCharacter(1, 'zero')",
        "BL.ReviveCharacter(1, 0)",
        "BL.SetImmortal(1, 0)",
        "BL.StopAttack(nil, 0)",
        "BL.ResumeAttack(1)",
        "BL.IsBossMonster()",
        "BL.SetSwitch('gate')",
        "BL.SetSwitch(nil, 1)",
        "BL.GetSwitch()",
        "BL.SetScriptTimer('wave')",
        "BL.trace()",
        "BL.trace({})",
    };
    for (const char* call : calls) {
        const std::string answer = RunLua(call);
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << call << " answered " << answer;
        EXPECT_NE(answer.find("bad argument"), std::string::npos) << call << " answered " << answer;
    }
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_TRUE(arena.At(slot)->IsLiving()) << slot;
        EXPECT_FALSE(arena.At(slot)->m_bImmortal) << slot;
        EXPECT_FALSE(arena.At(slot)->m_bStopAttack) << slot;
    }
    EXPECT_TRUE(arena.Battle().scriptSwitches.empty());
    EXPECT_TRUE(arena.Battle().scriptTimers.empty());
    // Registered once, the table survives later battles.
    EXPECT_EQ(RunLua("return BL.GetTotalNum()"), "5");
}
