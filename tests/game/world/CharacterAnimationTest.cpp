/*
 * Follows a character from movement, scripts and riding to the clip, mesh and place that result.
 * The fixture writes the sample's figure to a scene file and initialises a character from it,
 * which starts in its idle clip. Most tests then set a target, a velocity or the game's state,
 * call an animation method and read back the clip's name, time, speed or remaining blend. Others
 * swap the mesh for a detail level or a mount and check what is carried over and what is put back.
 */
#include "game/characters/CCharacter.h"
#include "game/characters/CPlayer.h"
#include "game/data/TrophyTriggers.h"
#include "game/items/CInventory.h"
#include "game/quest/TrophySystem.h"
#include "game/world/CResourceDic.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/LentEngine.h"
#include "support/NullDevice.h"
#include "support/StateOfTheTest.h"
#include "support/TempFolder.h"
#include "tools/sample/Models.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using kelvor::core::vector3df;

/// The field that the figure walks in: the engine, and the game's state, which a test may put in a battle.
struct Field {
    explicit Field(support::NullDevice& device) : engine(&device.driver()) {}
    support::LentEngine engine;
    support::LentState state;
};

/// The sample's figure, with every field and battle clip.
class CharacterAnimation : public testing::Test {
protected:
    void SetUp() override {
        sample::models::Description figure{.kind = "figure", .name = "walker"};
        scenefile::Scene scene;
        std::string error;
        ASSERT_TRUE(sample::models::build(figure, scene, error)) << error;
        data.write("walker.zozi", scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
        walker.Init(&device.driver(), nullptr, &device.sceneManager(), "walker.zozi", "walker.zozi", false, 0, "");
        ASSERT_TRUE(walker.HasAnims());
        ASSERT_EQ(walker.GetPlayAniName(), "normal_idle");
        walker.SetSpeed(2, 4);
        // The character faces negative y, so a move towards negative y goes ahead and one towards
        // positive y goes backwards. Both walking tests rely on this.
        walker.SetDir({0, -1, 0});
    }
    void TearDown() override { device.resFiles().unloadAll(); }

    support::NullDevice device;
    support::TempDataFolder data;
    Field field{device};
    CCharacter walker;
};

}  // namespace

TEST_F(CharacterAnimation, WalkingAheadPlaysMoveOnceAtTheSpeedRatio) {
    walker.MoveTo({0, -1000, 0});
    walker.CMovement::SetVelocity({0, -5, 0});
    walker.PlayFieldAnimation();
    EXPECT_EQ(walker.GetPlayAniName(), "move");
    // The clip's rate is the ratio of the two speeds given in SetUp, 2 / 4 = 0.5. The velocity's
    // length of 5 does not enter it.
    EXPECT_FLOAT_EQ(walker.GetAnim().speed, 0.5f);
    const std::int32_t started = walker.GetBlendRemaining();
    EXPECT_EQ(started, 450);  // 500 ms of blend, begun at 90 per cent
    walker.PlayFieldAnimation();
    EXPECT_EQ(walker.GetBlendRemaining(), started) << "the same state starts nothing";
}

TEST_F(CharacterAnimation, WalkingBackwardsKeepsTheAnimationInTheFieldAndStepsBackInBattle) {
    walker.MoveToKeepDir({0, 1000, 0});
    // MoveToKeepDir leaves the character facing negative y while the velocity points to positive
    // y, which makes this a walk backwards.
    walker.CMovement::SetVelocity({0, 5, 0});
    walker.PlayFieldAnimation();
    EXPECT_EQ(walker.GetPlayAniName(), "normal_idle");
    // Target, direction and velocity stay as they were, so the change of clip below comes from the
    // battle state alone.
    field.state->setState(GAME_BATTLE);
    walker.PlayFieldAnimation();
    EXPECT_EQ(walker.GetPlayAniName(), "bstep");
}

TEST_F(CharacterAnimation, AScriptedClipThatDoesNotLoopReturnsToTheBaseAnimation) {
    walker.PlayAnimation_Script("attack", false);
    EXPECT_EQ(walker.GetPlayAniName(), "attack");
    // 80 frames of 16 ms are 1280 ms, which takes the clip past its end. The return to the base
    // animation happens within these updates.
    for (int frame = 0; frame < 80; ++frame) walker.UpdateAnim(16);
    // "attack_idle" is no clip: back to the base animation, with a blend of a second.
    EXPECT_EQ(walker.GetPlayAniName(), "normal_idle");
    // The return must also clear the Scripted bit. The mask keeps the other bits of the state out
    // of the check.
    EXPECT_EQ(walker.m_state & CCharacter::Scripted, 0u);
}

TEST_F(CharacterAnimation, ALevelOfDetailTakesOverTheClipAndThePlace) {
    // The clip, its time and the place are all set to something a newly loaded model would not
    // have, so the checks on the reduced figure show that each was handed over.
    walker.SetAnimation("talk", true, 1.0f, 0);
    walker.UpdateAnim(300);
    walker.GetMeshNode()->setPosition({10, 20, 30});
    walker.AddDetails(1, &device.driver(), nullptr, &device.sceneManager(), "walker.zozi", "walker.zozi");
    kelvor::scene::ISceneNode* full = walker.GetMeshNode();
    walker.SetDetails(5);  // beyond the list: its last entry
    // The walker remains the object that callers use: its GetMeshNode now answers with the reduced
    // mesh, while GetCurrentLOD gives the character that plays the clip.
    ASSERT_NE(walker.GetCurrentLOD(), &walker);
    kelvor::scene::ISceneNode* reduced = walker.GetMeshNode();
    EXPECT_NE(reduced, full);
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(reduced->isVisible());
    EXPECT_EQ(reduced->getPosition(), vector3df(10, 20, 30));
    EXPECT_EQ(walker.GetCurrentLOD()->GetPlayAniName(), "talk");
    EXPECT_EQ(walker.GetCurrentLOD()->GetAnim().time, 300);
    walker.SetDetails(0);
    EXPECT_EQ(walker.GetMeshNode(), full);
    EXPECT_TRUE(full->isVisible());
}

TEST_F(CharacterAnimation, MadeAgainAtADetailLevelAboveZeroItLeavesNoCopyInTheScene) {
    kelvor::scene::ISceneNode* root = device.sceneManager().getRootSceneNode();
    // The walker's own mesh is already under the root and is part of this count, which is why the
    // test ends at one less, after ClearMeshAni has taken it out.
    const std::size_t alone = root->getChildren().size();
    walker.AddDetails(1, &device.driver(), nullptr, &device.sceneManager(), "walker.zozi", "walker.zozi");
    walker.SetDetails(1);  // as the field camera does beyond its clip distance
    ASSERT_NE(walker.GetCurrentLOD(), &walker);
    // The full mesh stays under the root beside the reduced one; changing the level hides it but
    // does not remove it.
    ASSERT_EQ(root->getChildren().size(), alone + 1);
    // Made again, as riding the mount and "ChangeCharacterMesh" do.
    walker.ClearAll();
    walker.Init(&device.driver(), nullptr, &device.sceneManager(), "walker.zozi", "walker.zozi", false, 0, "");
    // At full detail the current level is the walker itself. ClearAll and Init have to bring it
    // back there, or calls would still go to the old reduced copy.
    EXPECT_EQ(walker.GetCurrentLOD(), &walker);
    EXPECT_EQ(root->getChildren().size(), alone) << "no second mesh stays under the root";
    walker.ClearMeshAni();
    EXPECT_EQ(root->getChildren().size(), alone - 1);
}

TEST_F(CharacterAnimation, AScriptedMoveToWhereTheCharacterStandsPlaysItsClipThere) {
    walker.PlayAnimation_PosDirSpeed({6, -8, 0}, "talk", 3, false, true);  // 10 units away
    // The walker stands at the origin. Ten units count as having arrived, so no move is begun and
    // the clip starts at once; the hundred units further down do not.
    EXPECT_EQ(walker.m_state & CCharacter::ScriptedMoveBit, 0u);
    EXPECT_EQ(walker.GetPlayAniName(), "talk");
    for (int frame = 0; frame < 3; ++frame) walker.Update(16u);
    EXPECT_EQ(walker.GetPlayAniName(), "talk") << "the clip is not cut for the base animation";
    // Farther away the move is scripted until the character arrives.
    walker.PlayAnimation_PosDirSpeed({0, -100, 0}, "talk", 3, false, true);
    EXPECT_NE(walker.m_state & CCharacter::ScriptedMoveBit, 0u);
}

TEST(CharacterDefine, NamesAndLoops) {
    EXPECT_STREQ(CharacterDefine::GetAnimationName(25), "normal_idle");
    EXPECT_EQ(CharacterDefine::GetCutSCutAniNameToNum("move"), 2u);
    EXPECT_EQ(CharacterDefine::GetCutSCutAniNameToNum("test"), 0u);
    EXPECT_TRUE(CharacterDefine::AutoSetLoop("walk"));
    EXPECT_FALSE(CharacterDefine::AutoSetLoop("attack"));
    EXPECT_EQ(CInventory::ConvertItemName_BlankToUnderbar("Long Sword of Dawn"), "Long_Sword_of_Dawn");
    // "_field" is put in before the ending "_ani"; a name without that ending comes back
    // unchanged.
    EXPECT_EQ(CCharacter::FieldAnimationFile("data/hero_ani.zozi"), "data/hero_field_ani.zozi");
    EXPECT_EQ(CCharacter::FieldAnimationFile("data/hero.zozi"), "data/hero.zozi");
    // -2 lies outside the range of a cosine, where the standard acos gives NaN. The helper answers
    // as for -1, with pi.
    EXPECT_FLOAT_EQ(CCharacter::ACOS(-2), 3.14159265f);
}

TEST(Riding, TheMountChangesTheModelTheBodyAndTheSpeedsAndBack) {
    support::NullDevice device;
    support::TempDataFolder data;
    Field world(device);
    // Zedire_Ride takes just a flag, so the driver and the scene for the new model have to come
    // from the lent engine.
    world.engine.m_scene = &device.sceneManager();
    // The mount counts as an item used, for the trophy that asks for it and for no other item's.
    constexpr std::uint32_t kMount = 26001;  // the mount's item id
    CTrophyProc& trophies = *CTrophyProc::GetInstance();
    trophies.Clear();
    // The subject accepts two items, so the set checked later shows that riding marks the mount's
    // id and leaves the other one open.
    trophies.SetTrophySubject(0, TT_ITEM_USED, {kMount, kMount + 1});
    for (const auto& [kind, name] : {std::pair{"figure", "rider"}, std::pair{"mount", "rider_mount"}}) {
        scenefile::Scene scene;
        std::string error;
        ASSERT_TRUE(sample::models::build({.kind = kind, .name = name}, scene, error)) << error;
        data.write(std::string(name) + ".zozi", scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
    }
    // Riding changes models by name: the character's own name leads to the figure, and the name
    // with "_zedire" to the mount. Both entries must be there before the first ride.
    CResourceDic::GetInstance()->AddResource(
        {.name = "vuvodud_zedire", .file = "rider_mount.zozi", .animationFile = "rider_mount.zozi"});
    CResourceDic::GetInstance()->AddResource({.name = "vuvodud", .file = "rider.zozi", .animationFile = "rider.zozi"});

    CPlayer rider;
    rider.SetName("vuvodud");
    rider.Init(&device.driver(), nullptr, &device.sceneManager(), "rider.zozi", "rider.zozi", false);
    // The figure has an "attack" clip and the mount has none, so this name tells which of the two
    // models is loaded.
    ASSERT_TRUE(rider.IsAnimationName("attack"));
    rider.SetPos({100, 200, 0});
    const std::uint32_t id = rider.GetObjectID();

    rider.Zedire_Ride(true);
    EXPECT_TRUE(rider.IsMounted());
    EXPECT_TRUE(rider.IsAnimationName("run"));
    EXPECT_FALSE(rider.IsAnimationName("attack"));
    EXPECT_EQ(rider.m_radii, vector3df(200, 200, 400));
    // Mounted, the speed is twice the 3.4 used on foot, while the base speed drops from 4.3 to
    // 3.0. Getting off has to restore both.
    EXPECT_FLOAT_EQ(rider.GetSpeed(), 6.8f);
    EXPECT_FLOAT_EQ(rider.GetBaseSpeed(), 3.0f);
    // SetPos asked for height 0; on the mount the body is expected half a unit higher.
    EXPECT_NEAR(rider.CMovement::GetPos().z, 0.5f, 1e-5f);
    EXPECT_EQ(trophies.GetTrophy(0)->subjects[0].reached, std::set<std::uint32_t>{kMount});
    EXPECT_EQ(rider.GetObjectID(), id) << "the object stays; only its model changes";

    rider.Zedire_Ride(false);
    EXPECT_FALSE(rider.IsMounted());
    EXPECT_TRUE(rider.IsAnimationName("attack"));
    EXPECT_EQ(rider.m_radii, vector3df(80, 80, 160));
    EXPECT_FLOAT_EQ(rider.GetSpeed(), 3.4f);
    EXPECT_FLOAT_EQ(rider.GetBaseSpeed(), 4.3f);
    // The mesh is given up before the files it was loaded from. The trophies are a singleton and
    // are cleared so that this subject does not reach a later test.
    rider.ClearMeshAni();
    device.resFiles().unloadAll();
    trophies.Clear();
}
