#include "game/data/VariableRes.h"
#include "game/flow/GameState.h"
#include "game/world/CResourceDic.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldTalk, TalkLinesAndRangesAsTheScriptsSetThem) {
    GameState& game = *GameState::GetInstance();
    game.Set_TalkList(101, 201);
    game.Set_TalkList(102, 202);
    EXPECT_EQ(game.Get_TalkList_Name(1), 102u);
    EXPECT_EQ(game.Get_TalkList_Text(0), 201u);
    EXPECT_EQ(game.Get_TalkList_Name(2), 0u);  // past the end
    EXPECT_EQ(game.Get_TalkList_Text(99), 0u);

    game.Set_NpcTalkList(7, 12 * 10000 + 34);
    EXPECT_EQ(game.GetNpcTalkStart(7), 12u);
    EXPECT_EQ(game.GetNpcTalkEnd(7), 34u);
    game.Set_NpcTalkList(7, 5 * 10000 + 6);
    EXPECT_EQ(game.GetNpcTalkStart(7), 5u);
    EXPECT_EQ(game.GetNpcTalkEnd(8), 0u);

    game.SetDialogNameText("Baker");
    game.SetDialogText(nullptr);
    EXPECT_EQ(game.dialog.speakerName, "Baker");
    EXPECT_EQ(game.dialog.text, "");
    GameState::FreeInstance();
}

}  // namespace

namespace {

TEST(Environment, RandomEffectsAreAddedOnlyOnCapableDevicesAndForKnownResources) {
    GameState& game = *GameState::GetInstance();
    CResourceDic::GetInstance()->AddResource({"leaves", "data/3d/effect/leaves.zozi", "", 0, 0});
    VariableRes::s_DeviceCapability = VariableRes::Low;
    game.AddRandomEnvEffect("leaves", 1000, 3000);
    EXPECT_TRUE(game.environment.randomEffects.empty());
    VariableRes::s_DeviceCapability = 1;
    game.AddRandomEnvEffect("unknown", 1000, 3000);
    game.AddRandomEnvEffect("leaves", 1000, 3000);
    ASSERT_EQ(game.environment.randomEffects.size(), 1u);
    EXPECT_EQ(game.environment.randomEffects[0].file, "data/3d/effect/leaves.zozi");
    EXPECT_EQ(game.environment.randomEffects[0].minInterval, 1000u);
    EXPECT_EQ(game.environment.randomEffects[0].maxInterval, 3000u);
    EXPECT_EQ(game.environment.randomEffects[0].elapsed, 0u);
    VariableRes::s_DeviceCapability = VariableRes::Low;
    GameState::FreeInstance();
}

}  // namespace

namespace {

TEST(Environment, ARandomEffectFiresOnItsFirstStepAndThenWithinItsInterval) {
    GameState& game = *GameState::GetInstance();
    game.environment.randomEffects.push_back({"data/3d/effect/none.zozi", 1000, 3000, 0, 0});
    game.environment.randomEffects.push_back({"data/3d/effect/none.zozi", 500, 500, 0, 0});
    game.Update_EnvEffect(16);
    for (const auto& entry : game.environment.randomEffects) EXPECT_EQ(entry.elapsed, 0u);
    const auto& spread = game.environment.randomEffects[0];
    EXPECT_GE(spread.nextInterval, 1000u);
    EXPECT_LT(spread.nextInterval, 3000u);
    EXPECT_EQ(game.environment.randomEffects[1].nextInterval, 500u);
    game.Update_EnvEffect(400);
    EXPECT_EQ(game.environment.randomEffects[1].elapsed, 400u);
    game.Update_EnvEffect(101);
    EXPECT_EQ(game.environment.randomEffects[1].elapsed, 0u);
    GameState::FreeInstance();
}

}  // namespace
