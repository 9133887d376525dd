#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterLogic.h"
#include "game/battle/CCharacterManager.h"
#include "game/flow/GameState.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/UI_Battle.h"
#include "game/menus/UI_BattleResult.h"
#include "game/physics/CPhysicalWorld.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

namespace {

using support::RunningGame;

constexpr int kGoblin = 10;

/// The sample's battle in the running game, on a floor of its own, seen by a fixed camera from the side, with the
/// HUD and the result screen of the sample's movies. The battle is stepped here, one game frame at a time.
class SampleBattle : public ::testing::Test {
protected:
    SampleBattle() {
        EXPECT_TRUE(game.stepUntilState(GAME_SPLASH));
        game.tap(400, 240);
        EXPECT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 3));
        GameState& state = *GameState::GetInstance();
        menus = Application::m_Instance.getMenuMgr();
        menus->setUIProcessEnable(MENU_MAIN_MENU, false);
        const float h = 20000;
        const std::vector<COctree::_Triangle> floor = {{{-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, 0},
                                                       {{h, h, 0}, {h, -h, 0}, {-h, h, 0}, 0}};
        state.physics->CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floor);
        menus->setUIProcessEnable(MENU_BATTLE, true);
        menus->LoadSwf(MENU_BATTLE_RESULT);
        battle().hud = menus->Get_UIBattle();
        battle().resultScreen = menus->GetBattleResult();
        // The battle state without a level: nothing of the field runs, and the scene is drawn.
        state.machine.current = GAME_BATTLE;
        kelvor::scene::CSceneManager* scene = Application::m_Instance.getSceneMgr();
        camera = kelvor::makeRef<kelvor::scene::CCameraSceneNode>(-1, kelvor::core::vector3df(1300, -150, 420),
                                                                  kelvor::core::vector3df(0, 0, 90));
        scene->getRootSceneNode()->addChild(camera.get());
        scene->setActiveCamera(camera.get());
        CInventory::GetInstance()->SetGold(100, false);
    }
    ~SampleBattle() override {
        battle().hud = nullptr;
        battle().resultScreen = nullptr;
        if (camera) camera->remove();
    }

    static CBattleManager& battle() { return *GameState::GetInstance()->battle; }
    static CCharacterLogic* at(int slot) { return CCharacterManager::GetInstance()->GetCharacterLogic(slot); }

    void frame() {
        battle().Update(33);
        GameState::GetInstance()->physics->UpdateWorld(33);
        game.frame(std::chrono::milliseconds(33));
    }
    bool frameUntil(const std::function<bool()>& condition, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }
    /// Waits until the controlled hero may be given an order.
    bool heroReady() {
        return frameUntil([] { return battle().phase == GS_PLAY && at(0) && at(0)->StateType() == CharState::Ready; },
                          900);
    }

    RunningGame game;
    MenuMgr* menus = nullptr;
    boost::intrusive_ptr<kelvor::scene::CCameraSceneNode> camera;
};

TEST_F(SampleBattle, TheHeroesWinByTouchesAndTheResultPaysWhatTheFormulasGive) {
    battle().Init(3, {"vuvodud", "dudod", "zirid"}, 2, {"goblin", "goblin"}, {0, 0, 0}, {0, 1, 0}, 700, true,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    const float goblinHP = at(3)->m_Info.m_Stat.hp;
    support::keepPicture("battle-1-hud", game.picture());

    // Attack: the movie asks for the living foes and shows them on the target buttons; one is tapped.
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd0"));
    for (int i = 0; i < 3; ++i) frame();
    support::keepPicture("battle-2-targets", game.picture());
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "target1")) << "two foes fill the second and third buttons";
    ASSERT_TRUE(frameUntil([&] { return at(3)->m_Info.m_Stat.hp < goblinHP || !at(3)->IsLiving(); }, 600))
        << "the first goblin was struck";

    ASSERT_TRUE(frameUntil([] { return battle().phase == GS_RESULT || battle().phase == GS_END; }, 30 * 60 * 30));
    ASSERT_EQ(battle().battleResult, 0) << "won";
    for (int i = 0; i < 20; ++i) frame();
    support::keepPicture("battle-3-result", game.picture());
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE_RESULT, "done"));
    ASSERT_TRUE(frameUntil([] { return battle().phase == GS_END; }, 300)) << "BATTLE_RESULT ends the battle";
    // Two goblins leave 15 gold each, always.
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 100u + 2 * 15);
    (void)kGoblin;
}

}  // namespace
