#include "game/app/Application.h"
#include "game/characters/CCharNPC.h"
#include "game/data/GameState.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using support::Picture;
using support::RunningGame;
using support::state;

/// Loads the level from the title, as a new game does, and enters the field through the loading screen's button.
bool enter(RunningGame& game, const std::string& level) {
    if (!game.skipToTitle()) return false;
    state().setUp().levelName(level);
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!game.stepUntil([] { return state().loading().step == 10; }, 60)) return false;
    if (!game.tapCharacter(MENU_LOADING, "btn_go")) return false;
    if (!game.stepUntilState(GAME_FIELD_SCENE, 10)) return false;
    // The roaming monsters are held where they stand, so that none comes to start a battle before the pictures.
    for (const auto& character : state().characters())
        if (auto* npc = dynamic_cast<CCharNPC*>(character.get()); npc && npc->m_battleInfo) npc->SetSpeed(0, 0);
    // The loading screen closes, and the field's fades lift.
    return game.stepUntil([] { return !Application::running()->getMenuMgr()->isEnabled(MENU_LOADING); }, 60);
}

std::size_t colourCount(const Picture& picture) {
    std::set<std::uint32_t> colours;
    for (const support::Pixel& p : picture.pixels) colours.insert(p.r << 16 | p.g << 8 | p.b);
    return colours.size();
}

/// The share of pixels in the sepia tint: a brightness times the brown (1.08, 0.86, 0.62) of the sample's effect.
double sepiaShare(const Picture& picture) {
    std::size_t tinted = 0;
    for (const support::Pixel& p : picture.pixels) {
        const double r = p.r;
        tinted += std::abs(p.g - r * 0.86 / 1.08) <= 6 && std::abs(p.b - r * 0.62 / 1.08) <= 6;
    }
    return static_cast<double>(tinted) / static_cast<double>(picture.pixels.size());
}

double meanBrightness(const Picture& picture) {
    double sum = 0;
    for (const support::Pixel& p : picture.pixels) sum += (p.r + p.g + p.b) / 3.0;
    return sum / static_cast<double>(picture.pixels.size());
}

TEST(LevelLook, EachLevelIsDrawnPlainFoggedAndInSepia) {
    for (const char* level : {"city1", "plain1", "cave1"}) {
        SCOPED_TRACE(level);
        RunningGame game;
        ASSERT_TRUE(enter(game, level));
        game.runFrames(20);
        const Picture plain = game.picture();
        support::keepPicture(std::string(level) + "_plain", plain);
        EXPECT_GT(colourCount(plain), 20u) << "the level's surfaces are drawn";

        state().levelLook().SetFogEnable(true);
        game.runFrames(3);
        const Picture fogged = game.picture();
        support::keepPicture(std::string(level) + "_fog", fogged);
        EXPECT_NE(fogged, plain) << "the fog changes the far surfaces";

        state().levelLook().SetFogEnable(false);
        state().levelLook().SetPostEffect("sepia");
        game.runFrames(3);
        const Picture sepia = game.picture();
        support::keepPicture(std::string(level) + "_sepia", sepia);
        // The field's screens are drawn over the scene after the effect, in their own colours.
        EXPECT_GT(sepiaShare(sepia), 0.9);
        EXPECT_LT(sepiaShare(plain), 0.5) << "the plain picture has colours that are not brown";
        EXPECT_GT(meanBrightness(sepia), 0.6 * meanBrightness(plain)) << "the scene, not a dark target, is shown";
        EXPECT_GT(colourCount(sepia), 20u);
    }
}

}  // namespace

namespace {

// The field draws in batches, whose state lives in the device's memory; the game must give it back before the
// device goes, or the driver's last release reads freed memory.
TEST(LevelLook, AGameThatHasDrawnTheFieldShutsDownCleanly) {
    RunningGame game;
    ASSERT_TRUE(enter(game, "plain1"));
    game.runFrames(20);
}

}  // namespace
