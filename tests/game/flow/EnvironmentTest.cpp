/*
 * Starts a running game for each test, steps it to GAME_SPLASH, then makes the calls that options
 * and levels use and reads back what they left. The results are read from state(), the texture
 * manager, the driver's global material parameters and the map title's menu. The game must be
 * constructed and stepped first, because the tests reach all of these through the running
 * application. Steps within a test build on one another, so their order matters.
 */
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/data/AppSession.h"
#include "game/data/GameState.h"
#include "game/data/VariableRes.h"
#include "game/effects/MrtManager.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Overlays.h"
#include "kelvor/core/math/vector2d.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using support::RunningGame;
using support::state;

TEST(Options, VolumesChangeOneKindACallAndTheFileIsWrittenFromTheSecondCallOn) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    // Global loading applied the options twice with nothing changed in between: no file yet.
    EXPECT_FALSE(std::filesystem::exists(GameOption::filePath()));
    EXPECT_FLOAT_EQ(state().options().appliedMusic, 30);
    EXPECT_FLOAT_EQ(state().options().appliedEffects, 30);

    // The setters alone are not what is tested here: the values are expected in state().options()
    // only after AdjustOption has run.
    GameOption& option = *GameOption::GetInstance();
    option.setMusicVolume(8);
    option.setFXVolume(6);
    option.setJoystickSens(3);
    option.setBattleSpeed(8);
    option.setFullPartyControl(1);
    // One call takes the effects volume, stick, battle speed and party control together, but
    // leaves the music. Volumes come out as ten times the setting, so effects 6 gives 60.
    state().AdjustOption(false);
    EXPECT_FLOAT_EQ(state().options().appliedEffects, 60);
    EXPECT_FLOAT_EQ(state().options().appliedMusic, 30) << "the music waits for the next call";
    EXPECT_TRUE(std::filesystem::exists(GameOption::filePath()));
    EXPECT_FLOAT_EQ(state().options().joystickSensitivity, 1.5f);
    EXPECT_FLOAT_EQ(state().options().battleSpeed, 1.0f);
    EXPECT_TRUE(state().options().fullPartyControl);

    // No setter runs in between: this call picks up the music change still pending from before, 8
    // giving 80.
    state().AdjustOption(false);
    EXPECT_FLOAT_EQ(state().options().appliedMusic, 80);

    // Nothing changed: the file is left alone.
    std::filesystem::remove(GameOption::filePath());
    // The file was removed just above, so its absence afterwards shows that this call wrote
    // nothing.
    state().AdjustOption(false);
    EXPECT_FALSE(std::filesystem::exists(GameOption::filePath()));
}

TEST(PostEffects, SepiaIsMadeOnceNullDrawsWithoutItALostContextRemakesItAndClearingTheLevelDropsIt) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    // A device of Low capability makes no target at all, so the checks below would not apply to
    // it.
    ASSERT_NE(AppSession::current().deviceCapability, VariableRes::Low);
    state().levelLook().SetPostEffect("sepia");
    ASSERT_EQ(state().postEffects().size(), 1u);
    // Kept to compare identity later: switching sepia off and on must give back this same object.
    MrtManager* sepia = state().environment().postEffect;
    ASSERT_NE(sepia, nullptr);
    EXPECT_TRUE(state().environment().sepia);
    EXPECT_TRUE(sepia->HasEffect()) << "the sample's post-effect scene has the effect";
    ASSERT_NE(sepia->ColorTarget(), nullptr);
    // Copied into a string because the name is still needed after the lost context has replaced
    // the target.
    const std::string targetName = sepia->ColorTarget()->getName();
    EXPECT_EQ(targetName.rfind("MRTColorTarget__", 0), 0u) << targetName;
    kelvor::video::CTextureManager* textures = Application::running()->getTextureMgr();
    EXPECT_NE(textures->findTexture(targetName.c_str()), nullptr);

    // Null only detaches the effect from the environment; the list keeps its one entry for reuse.
    state().levelLook().SetPostEffect(nullptr);
    EXPECT_EQ(state().environment().postEffect, nullptr);
    EXPECT_EQ(state().postEffects().size(), 1u);
    EXPECT_FALSE(state().environment().sepia);
    state().levelLook().SetPostEffect("unknown");
    EXPECT_EQ(state().environment().postEffect, nullptr);
    state().levelLook().SetPostEffect("sepia");
    EXPECT_EQ(state().environment().postEffect, sepia);
    EXPECT_TRUE(state().environment().sepia) << "on again, though the target was made before";
    game.frame();  // drawn through the target

    // A lost context: the target is made anew, and the effect is on again.
    appSurfaceCreated(1);
    // The restore happens while frames run, so the test steps until the flag is back to 0, up to a
    // limit of 100.
    ASSERT_TRUE(game.stepUntil([] { return hostWords().contextLost == 0; }, 100));
    ASSERT_NE(state().environment().postEffect, nullptr);
    const std::string restoredName = state().environment().postEffect->ColorTarget()->getName();
    // The names must differ for the next check to mean anything: under a reused name the lookup
    // would find the new texture.
    EXPECT_NE(restoredName, targetName);
    EXPECT_EQ(textures->findTexture(targetName.c_str()), nullptr);
    EXPECT_TRUE(state().environment().sepia);

    state().ClearLevel(false);
    EXPECT_TRUE(state().postEffects().empty());
    EXPECT_EQ(state().environment().postEffect, nullptr);
    EXPECT_EQ(textures->findTexture(restoredName.c_str()), nullptr);
}

TEST(PostEffects, AWeakDeviceShowsTheMapTitlesOldFilmInstead) {
    RunningGame game(RunningGame::Settings{.manufacturer = 0});
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH, 200));
    // Manufacturer 0 in the settings is what leads to Low here; the fallback below depends on it.
    ASSERT_EQ(AppSession::current().deviceCapability, VariableRes::Low);
    UI_MapTitle* title = Application::running()->getMenuMgr()->Get_MapTitle();
    state().levelLook().SetPostEffect("sepia");
    EXPECT_TRUE(state().postEffects().empty());
    EXPECT_FALSE(state().environment().sepia);
    EXPECT_TRUE(title->hasOldEffect());
    state().levelLook().SetPostEffect(nullptr);
    EXPECT_FALSE(title->hasOldEffect());
}

TEST(Fog, SwitchingItOnSetsTheDriversFogAndNothingChangesWhereFogIsNotUsed) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    kelvor::video::IVideoDriver* driver = Application::running()->getDriver();
    auto& globals = *driver->getGlobalMaterialParameterManager();
    state().levelLook().SetFogColor({50, 90, 150, 255});
    state().levelLook().SetFogRange(2000, 15000);

    // Colour and range are already set, so the unusable flag alone keeps the fog off.
    state().setUp().fogUsable(false);
    state().levelLook().SetFogEnable(true);
    EXPECT_FALSE(state().environment().fog.enabled);

    state().setUp().fogUsable(true);
    state().levelLook().SetFogEnable(true);
    EXPECT_TRUE(state().environment().fog.enabled);
    kelvor::video::SColor color;
    ASSERT_TRUE(globals.getParameter(driver->getFogColorParameterId(), 0, color));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(color, (kelvor::video::SColor{50, 90, 150, 255}));
    kelvor::core::vector2df range;
    ASSERT_TRUE(globals.getParameter(driver->getFogStartEndParameterId(), 0, range));
    // The range is one vector parameter, with the start in x and the end in y.
    EXPECT_FLOAT_EQ(range.x, 2000);
    EXPECT_FLOAT_EQ(range.y, 15000);
    state().levelLook().SetFogEnable(false);
    EXPECT_FALSE(state().environment().fog.enabled);
}

}  // namespace
