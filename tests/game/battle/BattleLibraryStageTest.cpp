/*
 * Runs Lua chunks against the `BL` table in a staged battle of two heroes and two wolves, then
 * reads the results back from the battle manager, camera, material parameters, scene nodes and
 * effects. The first test pins the table's contents and order. The next two drive the camera, fog
 * and stage rows with good arguments, and the last two pass bad ones. The `Arena` must be started
 * before any chunk runs, because the rows act on its current battle. Within a test the chunks
 * build on each other, so their order matters.
 */
#include "game/battle/BattleHud.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/glue/BattleGlue.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/Lua.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "game/world/WorldPorts.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "platform/Clock.h"
#include "support/LentEngine.h"
#include "tests/game/battle/BattleArena.h"
#include "tests/game/script/BadArguments.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using battletest::Arena;
using battletest::ArenaWorld;
using battletest::Fighter;
using battletest::RunLua;

namespace {

// The two sides share one run of slots, heroes first: heroes take 0 and 1, wolves 2 and 3. Scripts
// name a combatant by side and index instead, so `(1, 1)` in a chunk is `At(3)` here.
const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}};

/// The table as the battle scripts know it, in its order, misspellings included.
constexpr const char* TableNames =
    "GetAIType GetTeamNum GetTotalNum GetHighestHeight SetCameraAngle AddCameraAngle ClearCameraAngle RandCameraAngle "
    "SelectNearestCameraAngle SetCameraLocatioOffset SetCameraTargetOffset SetStateTypeAnimation "
    "SetPlayerAttackCameraPosBack SetPlayerHittedCameraPosBack SetCommonAttackCameraPosSide "
    "SetCommonAttackCameraPosHeight SetAttackCameraRotateSpeed SetIdleCameraLRRotateSpeed SetIdleCameraUDRotateSpeed "
    "SetCameraInterPolatePosSpeed SetCameraInterPolateTargetPosSpeed SetEffectPosName SetEventEffectInfo SetSkillInfo "
    "AddCharStateToSkillInfo SetCharacterInfo AddCharSkill SetBasicAttack SetBasicAttackByCharacterID GetStat SetStat "
    "BattlePause BattleResume BattleEnd PlayCutscene KillCharacter ReviveCharacter StopAttack ResumeAttack ChangeState "
    "PlaySound ChangeTargetCharacter HideCharacter ShowCharacter HideAllCharacter ShowAllCharacter SetSwitch GetSwitch "
    "ClearSwitch GetCharName GetCharState ScriptPlayEffect ScriptStopEffect SetScriptTimer ChangeCharacter SetImmortal "
    "trace AddCooperationSkillInfo SetNextSkill GetNextSkill GetAliveTeamNum SetCinematicCamera SummonCharacter "
    "ShowMessage SetAmbientColor EnableBattleFog SetBattleFogColor SetBattleFogStartEnd SetBattleFogDensity "
    "DisableBattleFog AddLimitBreakSkill AddAnimationEventTrans SetCameraMargin SetCameraInitialPos "
    "AddXMLLimitBreakName "
    "SetNextAIAction GetGreatestDamageSkill GetBuffSkill GetKillImmediatlySkill SetTotalDamageShowSkill GetSkillAttack "
    "GetSkillDamage GetSkillMagicAttack GetSkillMagicDamage GetSkillElementType GetSkillElementValue GetMovementStat "
    "GetMovedDistance GetIsDebuff SetBuffEffect GetCharSkillType GetPlayerID GetIsBuffExist GetSkillMPConsume "
    "PushBuffCandidate ClearBuffCandidate GetInBuffCandidate GetIsPerfectMove GetIsBossStage GetRandomSkill GetRound "
    "GetSkillTargetType AddAnimationEventTransWithName GetQueueChainBonus SelectBuffSkill IsBossMonster "
    "TryToLoadEffects";

// The registration array carries no length and ends at a row whose name is null. The span leaves
// that row out, so callers may read every name and function in it.
std::span<const luaL_Reg> Rows() {
    const luaL_Reg* rows = BattleGlue::Library();
    size_t count = 0;
    while (rows[count].name) ++count;
    return {rows, count};
}

// Keeps each popup call as text, so one vector comparison checks the name, the flag and the order
// of the calls.
struct PopupHud : IBattleHud {
    void setSkillNamePopupCutScean(const std::string& name, bool shown) override {
        popups.push_back(name + (shown ? " on" : " off"));
    }
    std::vector<std::string> popups;
};

// Gives the stage test the arena's app through its base, and an engine lent the arena's driver. It
// holds a pointer to that driver, so it has to be declared after the arena and die before it.
class Services : public ArenaWorld {
public:
    explicit Services(Arena& arena) : ArenaWorld(arena.app), m_engine(&arena.device.driver()) {}

private:
    support::LentEngine m_engine;
};

}  // namespace

TEST(BattleLibrary, TheTableHoldsItsHundredAndSevenRowsInOrder) {
    // Names are split at whitespace, so each literal above needs its trailing blank. Without it
    // two neighbouring names would merge into one, and the count of 107 below would fail.
    std::istringstream names(TableNames);
    std::vector<std::string> expected;
    for (std::string name; names >> name;) expected.push_back(name);
    ASSERT_EQ(expected.size(), 107u);
    std::vector<std::string> registered;
    for (const luaL_Reg& row : Rows()) {
        registered.push_back(row.name);
        EXPECT_NE(row.func, nullptr) << row.name;
    }
    // Comparing whole vectors catches a missing, added, renamed or moved row alike. A new row
    // therefore has to be entered in `TableNames` at the same place.
    EXPECT_EQ(registered, expected);
}

TEST(BattleLibrary, CameraAndFogRowsSetWhatTheyName) {
    // The clock is declared before the arena so that it is still frozen while the arena is torn
    // down.
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CBattleManager& battle = arena.Battle();
    // Read before the chunk runs, because the location and target offsets are checked as sums with
    // these base values.
    const auto base = battle.BaseCameraLocation(), target = battle.BaseCameraTarget();
    // The fractions show which rows cut to whole numbers: -12.7 becomes -12, 10.9 becomes 10 and a
    // margin of 90.9 becomes 90. The speeds keep theirs.
    RunLua(
        "BL.SetCameraAngle(70000.9, -12.7) BL.AddCameraAngle(10.9, 20) BL.AddCameraAngle(30, -40)"
        " BL.SetCameraLocatioOffset(1, 2, 3) BL.SetCameraTargetOffset(-4, 5.5, 6)"
        " BL.SetPlayerAttackCameraPosBack(510) BL.SetPlayerHittedCameraPosBack(1020) "
        "BL.SetCommonAttackCameraPosSide(310)"
        " BL.SetCommonAttackCameraPosHeight(180) BL.SetAttackCameraRotateSpeed(0.5) BL.SetIdleCameraLRRotateSpeed(0.07)"
        " BL.SetIdleCameraUDRotateSpeed(0.08) BL.SetCameraInterPolatePosSpeed(0.2) "
        "BL.SetCameraInterPolateTargetPosSpeed(0.3)"
        " BL.SetCameraMargin(90.9, 40, 30, 20.5) BL.SetCameraInitialPos(1.9, -2.9, 3)");
    EXPECT_EQ(battle.CurrentPitch(), 32767) << "past 16 bits an angle saturates, as every script's number does";
    EXPECT_EQ(battle.CurrentYaw(), -12);
    ASSERT_EQ(battle.CameraAngles().size(), 2u);
    EXPECT_EQ(battle.CameraAngles()[0].pitch, 10);
    EXPECT_EQ(battle.CameraAngles()[1].yaw, -40);
    EXPECT_EQ(battle.CameraLocation(), base + kelvor::core::vector3df(1, 2, 3));
    EXPECT_EQ(battle.CameraTarget(), target + kelvor::core::vector3df(-4, 5.5f, 6));
    EXPECT_EQ(battle.AttackCameraBack(), 510);
    EXPECT_EQ(battle.HittedCameraBack(), 1020);
    EXPECT_EQ(battle.AttackCameraSide(), 310);
    EXPECT_EQ(battle.AttackCameraHeight(), 180);
    EXPECT_FLOAT_EQ(battle.AttackRotateSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(battle.IdleYawStep(), 0.07f);
    EXPECT_FLOAT_EQ(battle.IdlePitchStep(), 0.08f);
    EXPECT_FLOAT_EQ(arena.camera.GetPositionEasing(), 0.2f);
    EXPECT_FLOAT_EQ(arena.camera.GetLookEasing(), 0.3f);
    EXPECT_EQ(battle.MarginLeft(), 90);
    EXPECT_EQ(battle.MarginBottom(), 20);
    EXPECT_EQ(battle.CameraInitialPos()[0], 1);
    EXPECT_EQ(battle.CameraInitialPos()[1], -2);
    RunLua("BL.RandCameraAngle()");
    // The draw picks one of the two listed angles, whose yaws are 20 and -40, so the check accepts
    // either and does not depend on the generator.
    EXPECT_TRUE(battle.CurrentYaw() == 20 || battle.CurrentYaw() == -40);
    // Selecting from an emptied list must not fail. The pitch was 10 or 30 after the draw, so
    // reading 0 below shows that it was really reset.
    RunLua("BL.ClearCameraAngle() BL.SelectNearestCameraAngle()");
    EXPECT_TRUE(battle.CameraAngles().empty());
    EXPECT_EQ(battle.CurrentPitch(), 0);

    // The easing belongs to the battle camera only.
    arena.app.currentCamera = nullptr;
    RunLua("BL.SetCameraInterPolatePosSpeed(0.9)");
    EXPECT_FLOAT_EQ(arena.camera.GetPositionEasing(), 0.2f);
    arena.app.currentCamera = &arena.camera;

    kelvor::video::IVideoDriver& driver = arena.device.driver();
    kelvor::video::CGlobalMaterialParameterManager& globals = *driver.getGlobalMaterialParameterManager();
    RunLua("BL.EnableBattleFog()");
    EXPECT_TRUE(battle.BattleFogOn());
    kelvor::core::vector2df band;
    // `band` is filled by the call, so the test stops here if the parameter is missing instead of
    // comparing an unset value.
    ASSERT_TRUE(globals.getParameter(driver.getFogStartEndParameterId(), 0, band));
    EXPECT_EQ(band, kelvor::core::vector2df(100, 10000));  // the end is replaced by the far distance
    RunLua("BL.SetBattleFogColor(300, 20, -1) BL.SetBattleFogStartEnd(50, 800) BL.SetBattleFogDensity(0.25)");
    kelvor::video::SColor colour;
    ASSERT_TRUE(globals.getParameter(driver.getFogColorParameterId(), 0, colour));
    // Colour parts keep their low eight bits rather than saturating: 300 becomes 44 and -1 becomes
    // 255. Alpha is 255 although the script passes three parts.
    EXPECT_EQ(colour, kelvor::video::SColor(300 & 0xFF, 20, 0xFF, 255));
    ASSERT_TRUE(globals.getParameter(driver.getFogStartEndParameterId(), 0, band));
    EXPECT_EQ(band, kelvor::core::vector2df(50, 800));
    float density = 0;
    ASSERT_TRUE(globals.getParameter(driver.getFogDensityParameterId(), 0, density));
    EXPECT_FLOAT_EQ(density, 0.25f);
    RunLua("BL.DisableBattleFog()");
    EXPECT_FALSE(battle.BattleFogOn());
    // Disabling clears the on flag at once but leaves the fog marked as opening, so the two flags
    // have to be read separately.
    EXPECT_TRUE(battle.FogOpening());
    // Unlisted: the scripts cannot reach it.
    EXPECT_EQ(RunLua("return BL.SetBattleFog"), "nil");
}

TEST(BattleLibrary, StageRowsShowHideAndRedressTheModelsAndReachTheHudAndTheEffects) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    Services services(arena);
    PopupHud hud;
    arena.Battle().LendHud(&hud);
    // Fetches the node anew at each call, so the answer stays right even after a combatant's model
    // has been replaced.
    const auto visible = [&](int slot) { return arena.At(slot)->GetMeshNode()->isVisible(); };

    RunLua("BL.HideCharacter(1, 1)");
    EXPECT_FALSE(visible(3));
    EXPECT_TRUE(visible(2));
    // Neither pair names a combatant: the wolves end at index 1, and -1 lies before the first
    // hero. `HideAllCharacter` follows, so these calls only have to return without trouble.
    RunLua("BL.HideCharacter(1, 2) BL.HideCharacter(0, -1)");  // nobody
    RunLua("BL.HideAllCharacter()");
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(visible(slot)) << slot;
    RunLua("BL.ShowCharacter(0, 1)");
    EXPECT_TRUE(visible(1));
    RunLua("BL.ShowAllCharacter()");
    for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(visible(slot)) << slot;

    // The row answers with a whole number, so the box's upper z edge is cut the same way before
    // the comparison. The check above zero keeps an empty box from passing.
    const int top = static_cast<int>(arena.At(0)->GetMeshNode()->getBoundingBox().maxEdge.z);
    EXPECT_GT(top, 0);
    EXPECT_EQ(RunLua("return BL.GetHighestHeight(0)"), std::to_string(top));
    EXPECT_EQ(RunLua("return BL.GetHighestHeight(1)"), std::to_string(top));

    arena.At(2)->SetMovedDistance(12.5f);
    arena.At(2)->SetPerfectMove(true);
    EXPECT_EQ(RunLua("return BL.GetMovedDistance(1, 0)"), "12.5");
    EXPECT_EQ(RunLua("return BL.GetIsPerfectMove(1, 0)"), "1");
    EXPECT_EQ(RunLua("return BL.GetIsPerfectMove(1, 1)"), "0");
    EXPECT_EQ(RunLua("return BL.GetMovedDistance(1, 5)"), "0");

    RunLua("BL.ShowMessage('Howl', 1) BL.ShowMessage('Hush', 0.5)");
    // The second argument is cut to a whole number before it is used as a flag, so 0.5 counts as 0
    // and the popup goes off.
    EXPECT_EQ(hud.popups, (std::vector<std::string>{"Howl on", "Hush off"}));
    EXPECT_EQ(RunLua("BL.PlaySound(7, 1) BL.BattleEnd() return 1"), "1");  // no sound manager and no game state here

    // The model changes in place: the old node's placement goes to the new one.
    arena.At(3)->GetMeshNode()->setPosition({123, 45, 6});
    // The absolute position is what gets compared after the change, so it is brought up to date
    // from the new relative position first.
    arena.At(3)->GetMeshNode()->updateAbsolutePosition(true);
    RunLua("BL.ChangeCharacter(1, 1, 'dudod', 'vuvodud')");
    ASSERT_TRUE(arena.At(3)->GetMeshNode());
    EXPECT_EQ(arena.At(3)->GetMeshNode()->getAbsolutePosition(), kelvor::core::vector3df(123, 45, 6));
    EXPECT_GE(arena.At(3)->GetAnimIndexFromName("attack"), 0);
    // A model name that no resource has leaves the combatant without a model.
    RunLua("BL.ChangeCharacter(1, 1, 'nobody', 'vuvodud')");
    EXPECT_FALSE(arena.At(3)->GetMeshNode());
    EXPECT_FALSE(arena.At(3)->HasModel());
    // Starts from a combatant without a node, so the row must also work when there is no old
    // placement to hand over.
    RunLua("BL.ChangeCharacter(1, 1, 'dudod', 'vuvodud')");
    EXPECT_TRUE(arena.At(3)->GetMeshNode());

    RunLua("BL.TryToLoadEffects('fighter.zozi')");
    CEffect* loaded = nullptr;
    // Walks the indexes until the manager answers null and keeps the last effect found, which is
    // the one just loaded.
    for (unsigned i = 0; CEffect* effect = CEffectManager::GetInstance()->GetExistEffect(i); ++i) loaded = effect;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_fileName, "fighter.zozi");
    // Loading must not start playback: the effect stands finished, with no loops, and the manager
    // does not count it as playing.
    EXPECT_TRUE(loaded->m_finished);
    EXPECT_EQ(loaded->m_loops, 0);
    EXPECT_FALSE(CEffectManager::GetInstance()->IsPlaying(loaded));
    RunLua("BL.TryToLoadEffects('no_such.zozi')");
    CEffectManager::GetInstance()->ReleaseAll();
    // `hud` is a local declared after the arena and is destroyed first, so the battle has to let
    // go of the pointer before the test ends.
    arena.Battle().LendHud(nullptr);
}

TEST(BattleLibrary, TheNewRowsRaiseALuaErrorOnBadArgumentsAndChangeNothing) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CBattleManager& battle = arena.Battle();
    const float margin = battle.MarginLeft();
    // Each call leaves out an argument or gives one of the wrong type. Strings such as 'x' and
    // 'thick' are used because Lua would accept a numeric string as a number.
    const char* calls[] = {
        "BL.GetHighestHeight()",
        "BL.SetCameraAngle(1)",
        "BL.AddCameraAngle({}, 2)",
        "BL.SetCameraLocatioOffset(1, 2)",
        "BL.SetCameraTargetOffset('x')",
        "BL.SetPlayerAttackCameraPosBack()",
        "BL.SetIdleCameraUDRotateSpeed({})",
        "BL.SetCameraInterPolatePosSpeed()",
        "BL.SetCinematicCamera(0, 0, 'cam_x')",
        "BL.SetCinematicCamera(0, 0, {}, 1)",
        "BL.SetBattleFogColor(1, 2)",
        "BL.SetBattleFogStartEnd(1)",
        "BL.SetBattleFogDensity('thick')",
        "BL.SetCameraMargin(1, 2, 3)",
        "BL.SetCameraInitialPos(1, 2)",
        "BL.HideCharacter(1)",
        "BL.ShowCharacter(nil, 0)",
        "BL.ChangeCharacter(1, 0, 'dudod')",
        "BL.ShowMessage('x')",
        "BL.PlaySound()",
        "BL.GetMovedDistance(1)",
        "BL.GetIsPerfectMove({}, 0)",
        "BL.TryToLoadEffects()",
    };
    for (const char* call : calls) {
        const std::string answer = RunLua(call);
        EXPECT_NE(answer.find("bad argument"), std::string::npos) << call << " answered " << answer;
    }
    // A row must check all its arguments before it writes. If `SetCameraMargin(1, 2, 3)` stored
    // its first value before missing the fourth, the left margin would differ here.
    EXPECT_EQ(battle.MarginLeft(), margin);
    EXPECT_TRUE(battle.CameraAngles().empty());
    EXPECT_EQ(battle.CameraLocation(), battle.BaseCameraLocation());
    EXPECT_EQ(battle.CameraInitialPos()[0], 0);
    for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(arena.At(slot)->GetMeshNode()->isVisible()) << slot;
}

TEST(BattleLibrary, EveryRowSurvivesMissingAndMistypedArgumentsWhileAnotherScriptGoesOn) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    // The bystander waits through the general table's wait rows, which the battle's host lacks otherwise.
    std::vector<luaL_Reg> waits(LuaGlue::WaitRows().begin(), LuaGlue::WaitRows().end());
    // `luaL_register` reads rows until it meets a null name, so the copy needs this closing row.
    waits.push_back({nullptr, nullptr});
    lua_State* L = CScriptManager::GetInstance()->luaState();
    luaL_register(L, "VQ", waits.data());
    // `luaL_register` leaves the table on the stack. Popping it keeps the shared state's stack
    // level as it was.
    lua_pop(L, 1);
    // The combatant pairs let a row get past its combatant to its later arguments.
    const std::vector<std::string> designators = {"0, 0", "1, 1", "0, 1"};
    const std::vector<std::string> lists = scripttest::badArgumentLists(designators);
    ::testing::internal::CaptureStdout();
    // After the bad calls the callback moves the scripts on first and then the battle, both by 33,
    // which gives the bystander script its chance to go on.
    const auto outcomes = scripttest::callEveryRowBadly("BL", Rows(), lists, [&] {
        CScriptManager::GetInstance()->Update(33);
        arena.Frame(33);
    });
    ::testing::internal::GetCapturedStdout();
    // One outcome per row is required, so the loop below cannot pass merely because rows were
    // skipped.
    ASSERT_EQ(outcomes.size(), 107u);
    for (const scripttest::BadCallOutcome& outcome : outcomes) EXPECT_TRUE(outcome.bystanderWentOn) << outcome.row;
}
