#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/battle/logic/CFlyingObjectManager.h"
#include "game/characters/CAbilityLevelManager.h"
#include "game/characters/CCharacter.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameLog.h"
#include "game/data/GameState.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/items/ItemKinds.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/battle/UI_BattleResult.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "platform/Clock.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/PlayRuleSight.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using support::RunningGame;

constexpr std::uint32_t kPotion = 21001, kTonic = 22001;

/// The sample's battle in the running game, on a floor of its own, seen by a fixed camera from the side, with the
/// HUD and the result screen of the sample's movies. The battle is stepped here, one game frame at a time.
class SampleBattle : public ::testing::Test {
protected:
    SampleBattle() {
        // The character manager outlives a game and may have read its tables before the sample's data was there.
        forgetBattleScripts();
        EXPECT_TRUE(game.toTitle(3));
        GameFlow& state = GameFlow::instance();
        menus = Application::running()->getMenuMgr();
        menus->setUIProcessEnable(MENU_MAIN_MENU, false);
        const float h = 20000;
        const std::vector<COctree::_Triangle> floor = {{{-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, 0},
                                                       {{h, h, 0}, {h, -h, 0}, {-h, h, 0}, 0}};
        state.physics()->CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floor);
        menus->setUIProcessEnable(MENU_BATTLE, true);
        menus->LoadSwf(MENU_BATTLE_RESULT);
        battle().LendHud(menus->Get_UIBattle());
        battle().LendResultScreen(menus->GetBattleResult());
        // The battle state without a level: nothing of the field runs, and the scene is drawn.
        state.setUp().currentState(GAME_BATTLE);
        kelvor::scene::CSceneManager* scene = Application::running()->getSceneMgr();
        camera = kelvor::makeRef<kelvor::scene::CCameraSceneNode>(-1, kelvor::core::vector3df(900, -250, 380),
                                                                  kelvor::core::vector3df(0, 0, 60));
        camera->setUpVector({0, 0, 1});
        scene->getRootSceneNode()->addChild(camera.get());
        scene->setActiveCamera(camera.get());
        CInventory::GetInstance()->SetGold(100, false);
    }
    ~SampleBattle() override {
        battle().LendHud(nullptr);
        battle().LendResultScreen(nullptr);
        if (camera) camera->remove();
        forgetBattleScripts();
    }

    /// The battle scripts add to the character manager's records, which outlive a game: each game's battle runs them
    /// on the tables as they are read.
    static void forgetBattleScripts() { CCharacterManager::GetInstance()->LoadTables(); }

    static CBattleManager& battle() { return *GameFlow::instance().battle(); }
    static CCharacterLogic* at(int slot) { return CCharacterManager::GetInstance()->GetCharacterLogic(slot); }

    void frame() {
        battle().Update(33);
        GameFlow::instance().physics()->UpdateWorld(33);
        game.frame(std::chrono::milliseconds(33));
    }
    bool frameUntil(const std::function<bool()>& condition, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }
    /// Waits until the battle takes orders: the controlled hero's are queued until its turn.
    bool heroReady() {
        if (!frameUntil([] { return battle().GetGameState() == GS_PLAY; }, 900)) return false;
        for (int i = 0; i < 10; ++i) frame();
        return true;
    }

    /// Waits until the controlled hero has no order left.
    bool idleAgain() {
        return frameUntil([] { return at(0)->WaitActionList().empty() && at(0)->CurActionList().empty(); }, 1800);
    }

    RunningGame game;
    MenuMgr* menus = nullptr;
    boost::intrusive_ptr<kelvor::scene::CCameraSceneNode> camera;
};

TEST_F(SampleBattle, TheHeroesWinByTouchesAndTheResultPaysWhatTheFormulasGive) {
    CInventory::GetInstance()->AddItemID(kPotion, CInventory::AnySlot, 2);
    battle().Init(3, {"vuvodud", "dudod", "zirid"}, 2, {"ogre", "goblin"}, {0, 0, 0}, {0, 1, 0}, 700, true,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    CCharacterLogic& hero = *at(0);
    // Long enough for every order, whatever the others do meanwhile.
    for (int slot = 0; slot < 3; ++slot)
        at(slot)->MutableInfo().m_Stat.hp = at(slot)->MutableInfo().m_Stat.maxHP = 3000;
    for (int slot = 3; slot < 5; ++slot) at(slot)->MutableInfo().m_Stat.hp = at(slot)->MutableInfo().m_Stat.maxHP = 700;
    support::keepPicture("battle-1-hud", game.picture());

    // Attack: the movie asks for the living foes and shows them on the target buttons; the second is tapped.
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd0"));
    for (int i = 0; i < 3; ++i) frame();
    support::keepPicture("battle-2-targets", game.picture());
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "target1")) << "two foes fill the second and third buttons";
    const auto heroStrikes = [&] { return hero.StateType() == CharState::Attack; };
    ASSERT_TRUE(frameUntil(heroStrikes, 900)) << "the order was carried out";
    ASSERT_TRUE(idleAgain());

    // A skill: vuvodud's buttons are Rally, Blast and, with a full gauge, his limit break. Rally lifts the party's
    // attack; it is cast on all allies.
    const float mp = hero.Info().m_Stat.mp;
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd1"));
    frame();
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "pick0"));
    frame();
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "target2")) << "all allies, on the third button";
    ASSERT_TRUE(frameUntil([&] { return at(1)->Buffs().HasBuff(14); }, 900)) << "Rally's attack buff";
    EXPECT_LT(hero.Info().m_Stat.mp, mp);
    ASSERT_TRUE(idleAgain());

    // An item: a Potion on zirid, the third hero.
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd2"));
    frame();
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "pick0"));
    frame();
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "target2"));
    ASSERT_TRUE(frameUntil([] { return CInventory::GetInstance()->GetItemIDCount(kPotion) == 1; }, 900));
    ASSERT_TRUE(idleAgain());

    // The limit break, once its gauge is full: its button shows, and the target is picked by a tap on the ogre.
    hero.ModifyLimitBreakGage(100);
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd1"));
    frame();
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "pick2")) << "the limit break comes last";
    frame();
    CCharacterLogic& foe = at(3)->IsLiving() ? *at(3) : *at(4);
    const auto [x, y] = foe.ScreenPoint(foe.GetPos() + kelvor::core::vector3df(0, 0, 80));
    game.tap(x, y);
    ASSERT_TRUE(frameUntil([&] { return hero.StateType() == CharState::LimitBreak; }, 900))
        << "tapped at " << x << "," << y;
    support::keepPicture("battle-3-limit-break", game.picture());

    // The foes are brought down to what a blow takes, so that the battle ends soon.
    for (int slot = 3; slot < 5; ++slot) at(slot)->SetHP(std::min(at(slot)->Info().m_Stat.hp, 5.0f));
    ASSERT_TRUE(frameUntil([] { return battle().GetGameState() == GS_RESULT || battle().GetGameState() == GS_END; },
                           30 * 60 * 30));
    ASSERT_EQ(battle().GetBattleResult(), 0) << "won";
    // Each standing hero of level 1 gets the foes' experience (ogre 150, goblin 24), with a fifth more less a tenth
    // for each rank of time and of the party's lost HP.
    std::uint32_t hp = 0, maxHP = 0;
    for (int slot = 0; slot < 3; ++slot) {
        hp += static_cast<std::uint32_t>(at(slot)->Info().m_Stat.hp);
        maxHP += at(slot)->Info().m_Stat.maxHP;
    }
    const float timeRank = static_cast<float>(CBattleManager::TimeRank(battle().PlayTime()));
    const float hpRank = static_cast<float>(CBattleManager::HPLossRank((maxHP - hp) * 100 / maxHP));
    const float base = 150 + 24;
    const int gain = static_cast<int>(base + base * (0.2f - 0.1f * timeRank) + base * (0.2f - 0.1f * hpRank));
    for (int slot = 0; slot < 3; ++slot) {
        if (at(slot)->IsLiving()) {
            EXPECT_EQ(at(slot)->Info().m_Stat.exp, gain) << "hero " << slot;
        }
    }
    for (int i = 0; i < 20; ++i) frame();
    support::keepPicture("battle-4-result", game.picture());
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE_RESULT, "done"));
    ASSERT_TRUE(frameUntil([] { return battle().GetGameState() == GS_END; }, 300)) << "BATTLE_RESULT ends the battle";
    // The ogre leaves 120 gold and the goblin 15, always; the ogre's tonic is certain too.
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 100u + 120 + 15);
    EXPECT_EQ(CInventory::GetInstance()->GetItemIDCount(kTonic), 1u);
}

/// The plain of the sample from a new game: the leader walks into a goblin, the battle starts from the field, an attack
/// is ordered by touches, and after the win the leader stands in the field again with the experience, the gold and the
/// drops of the result.
TEST(FieldBattle, AMonsterMetInTheFieldIsFoughtByTouchesAndPaysIntoTheField) {
    RunningGame game;
    // The battle scripts add to the character manager's records, which outlive the game.
    struct ForgetBattleScripts {
        ForgetBattleScripts() { CCharacterManager::GetInstance()->LoadTables(); }
        ~ForgetBattleScripts() { CCharacterManager::GetInstance()->LoadTables(); }
    } forget;
    GameFlow& state = GameFlow::instance();
    ASSERT_TRUE(game.skipToTitle());
    state.setUp().levelName("plain1");
    state.Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(game.stepUntil([&] { return state.loading().step == 10; }, 60));
    ASSERT_TRUE(game.tapCharacter(MENU_LOADING, "btn_go"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 10));
    game.runFrames(30);

    CPlayer* leader = state.getLeader();
    ASSERT_NE(leader, nullptr);
    auto* goblin = dynamic_cast<CCharacter*>(CBaseObjectIndex::GetInstance()->FindByName("goblin_b"));
    ASSERT_NE(goblin, nullptr);
    const std::uint32_t gold = CInventory::GetInstance()->GetGold();
    const std::int32_t exp = leader->GetAbility().exp;
    // The first battles of a game start their tutorials, which hold the battle until they are played; this one is
    // about the battle.
    CTutorialManager::GetInstance()->SetAllDone();
    // The goblin meets the leader, as the field's pass over the leader's contacts reports it.
    const kelvor::core::vector3df before = leader->CMovement::m_position;
    state.StartEncounter(*goblin);
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 300))
        << "the goblin was met: state " << int(game.state()) << ", time " << Application::running()->getStateTime()
        << ", level ready " << state.level().ready << ", apart "
        << leader->CMovement::m_position.getDistanceFrom(goblin->CMovement::m_position) << " leader at "
        << leader->CMovement::m_position.x << "," << leader->CMovement::m_position.y << " goblin at "
        << goblin->CMovement::m_position.x << "," << goblin->CMovement::m_position.y;
    CBattleManager& battle = *state.battle();
    ASSERT_TRUE(game.stepUntil([&] { return battle.GetGameState() == GS_PLAY; }, 900));
    game.runFrames(10);
    support::keepPicture("field-battle-1", game.picture());
    const float goblinHP = CCharacterManager::GetInstance()->GetCharacterLogic(1)->Info().m_Stat.hp;
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd0"));
    game.frame();
    game.frame();
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "target2")) << "one goblin fills the third button";
    ASSERT_TRUE(game.stepUntil(
        [&] {
            const CCharacterLogic* foe = CCharacterManager::GetInstance()->GetCharacterLogic(1);
            return !foe || foe->Info().m_Stat.hp < goblinHP;
        },
        900))
        << "heroes " << CCharacterManager::GetInstance()->PlayerNum() << ", hero state " << std::hex
        << CCharacterManager::GetInstance()->GetCharacterLogic(0)->State() << std::dec << ", waiting "
        << CCharacterManager::GetInstance()->GetCharacterLogic(0)->WaitActionList().size() << ", gauge "
        << CCharacterManager::GetInstance()->GetCharacterLogic(0)->Info().m_fGauge << "/"
        << CCharacterManager::GetInstance()->GetCharacterLogic(0)->Info().m_fGaugeSpeed << ", foe "
        << CCharacterManager::GetInstance()->GetCharacterLogic(1)->Info().m_Stat.hp << ", phase "
        << battle.GetGameState();
    // The leader fights alone: it attacks again until the goblin falls.
    for (int order = 0; order < 8 && battle.GetGameState() == GS_PLAY; ++order) {
        const CCharacterLogic* hero = CCharacterManager::GetInstance()->GetCharacterLogic(0);
        game.stepUntil([&] { return hero->WaitActionList().empty() && hero->CurActionList().empty(); }, 900);
        if (battle.GetGameState() != GS_PLAY) break;
        game.tapCharacter(MENU_BATTLE, "cmd0");
        game.frame();
        game.frame();
        game.tapCharacter(MENU_BATTLE, "target2");
        game.stepUntil([&] { return battle.GetGameState() != GS_PLAY || hero->StateType() == CharState::Attack; }, 900);
    }
    ASSERT_TRUE(game.stepUntil([&] { return battle.GetGameState() == GS_RESULT; }, 3000))
        << "phase " << battle.GetGameState() << ", foe "
        << (CCharacterManager::GetInstance()->GetCharacterLogic(1)
                ? CCharacterManager::GetInstance()->GetCharacterLogic(1)->Info().m_Stat.hp
                : -1.0f);
    const std::int32_t earned = CCharacterManager::GetInstance()->GetCharacterLogic(0)->Info().m_Stat.exp;
    game.runFrames(20);
    support::keepPicture("field-battle-2-result", game.picture());
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE_RESULT, "done"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 300)) << "back in the field";
    game.runFrames(30);
    support::keepPicture("field-battle-3-field", game.picture());

    EXPECT_EQ(state.encounter().npc, nullptr);
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("goblin_b"), nullptr) << "the monster left the level";
    EXPECT_GT(earned, exp);
    EXPECT_EQ(leader->GetAbility().exp, earned) << "the leader took its experience";
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), gold + 15) << "a goblin's certain 15 gold";
    EXPECT_LT(leader->CMovement::m_position.getDistanceFrom(before), 300.0f) << "back where the battle began";
}

/// A scripted battle lost: the game over forgets the script's battle, asks after two seconds whether to continue,
/// and the answer yes reloads the continue slot, whose bag the level loading puts in place once it accepts the slot.
TEST_F(SampleBattle, ALostScriptedBattleEndsInTheGameOverWhoseYesReloadsTheContinueSlot) {
    GameFlow& state = GameFlow::instance();
    state.setUp().scriptedBattle("pier_ambush", {"vuvodud", "dudod", "zirid"}, {"ogre", "ogre"});
    state.setUp().continueSlot(0);
    CInventory::GetInstance()->AddItemID(kPotion, CInventory::AnySlot, 2);
    battle().Init(3, state.encounter().scriptedParty, 2, state.encounter().scriptedEnemies, {0, 0, 0}, {0, 1, 0}, 700,
                  false, GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    for (int slot = 0; slot < 3; ++slot) at(slot)->SetHP(1);
    ASSERT_TRUE(frameUntil([] { return battle().GetGameState() == GS_END; }, 30 * 60 * 30));
    ASSERT_EQ(battle().GetBattleResult(), 1) << "lost";

    // The game state's own handlers, from the end of the battle on; each runs once a frame, and the run stops as
    // soon as the condition holds, before the next frame applies a requested state.
    const auto run = [&](StateCode code, void (GameFlow::*handler)(), const std::function<bool()>& until) {
        state.Set_Child_State(code);
        game.frame(std::chrono::milliseconds(33));
        for (int i = 0; i < 600; ++i) {
            (state.*handler)();
            if (until()) return true;
            game.frame(std::chrono::milliseconds(33));
        }
        return false;
    };
    ASSERT_TRUE(
        run(GAME_BATTLE_END, &GameFlow::Update_BattleScene_End, [&] { return state.machine().pending == GAME_OVER; }));
    EXPECT_FALSE(state.encounter().scripted);
    EXPECT_TRUE(state.encounter().scriptedParty.empty());
    state.setUp().noStateRequest();
    ASSERT_TRUE(run(GAME_OVER, &GameFlow::Update_GameOver,
                    [&] { return state.gameOver().step == flow::GameOver::Step::Asking; }));
    EXPECT_GT(Application::running()->getStateTime(), 2000u);
    GameState::PopupCallback_GameContinue(true);
    for (int i = 0; i < 100; ++i) {
        state.Update_GameOver();
        if (state.machine().pending == GAME_LEVEL_LOADING) break;
        game.frame(std::chrono::milliseconds(33));
    }
    EXPECT_EQ(state.machine().pending, GAME_LEVEL_LOADING);
    EXPECT_EQ(state.loading().slotToLoad, 0);
    // The bag is emptied only once the level loading has accepted the slot.
    EXPECT_TRUE(state.gameOver().continuing);
    EXPECT_EQ(CInventory::GetInstance()->GetItemIDCount(kPotion), 2u);
}

TEST_F(SampleBattle, BackPausesTheBattleIntoTheInGameMenuAndMenuThereResumesIt) {
    battle().Init(3, {"vuvodud", "dudod", "zirid"}, 2, {"ogre", "goblin"}, {0, 0, 0}, {0, 1, 0}, 700, true,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    at(0)->SetHP(1234);
    at(0)->MutableInfo().m_Stat.maxHP = 3000;
    appKeyReleased(4);
    frame();
    EXPECT_TRUE(battle().IsPaused());
    frame();
    UI_InGameMenu* menu = menus->Get_InGameMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isOpen()) << "over the battle";
    ASSERT_NE(menu->GetRoot(), nullptr);
    EXPECT_EQ(std::string(menu->GetRoot()->get_variable("member0.hpText").c_str()), "1234 / 3000")
        << "the fighters as they stand";
    EXPECT_EQ(std::string(menu->GetRoot()->get_variable("member0.name").c_str()), MenuMgr::getCharUIName("vuvodud"));
    EXPECT_EQ(KiruSoundManager::instance()->GetCurrentMusicName(), "bgm_ingame_menu");

    appKeyReleased(82);
    frame();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(battle().IsPaused());
}

/// The target markers are effects of the level: the battle lets go of them when it ends, since the level and its
/// effects may be cleared before the next battle (a game over's continue does so) while the battle manager stays.
TEST_F(SampleBattle, TheTargetMarkersAreLetGoOfWhenTheBattleEnds) {
    battle().Init(3, {"vuvodud", "dudod", "zirid"}, 1, {"goblin"}, {0, 0, 0}, {0, 1, 0}, 700, true,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd0"));
    frame();
    ASSERT_NE(battle().UpperMark(3), nullptr) << "the attack marks its targets";
    CEffect* mark = battle().FloorMark(3);
    ASSERT_NE(mark, nullptr);
    battle().UnInit();
    for (std::size_t slot = 0; slot < CBattleManager::MarkSlots; ++slot) {
        EXPECT_EQ(battle().UpperMark(slot), nullptr);
        EXPECT_EQ(battle().FloorMark(slot), nullptr);
    }
    EXPECT_TRUE(mark->m_finished) << "ended while its level still holds it";
    // The next battle's first command touches nothing of the last one.
    CEffectManager::GetInstance()->ReleaseAll();
    battle().Init(3, {"vuvodud", "dudod", "zirid"}, 1, {"goblin"}, {0, 0, 0}, {0, 1, 0}, 700, true,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    EXPECT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd0"));
    frame();
}

/// A battle sounds its figures' footfalls by their animation events, a blow by "sn_hit_", the striker's weapon (or
/// the skill's own hit sound), the struck body's material and one of three takes, and a miss by the weapon's swoosh
/// in three takes. Each of these that the sample's characters and skills can make is in its sound map. The sample's
/// weapon words are sounded by their own names.
TEST_F(SampleBattle, EveryFootfallAndEveryBlowOfItsCharactersHasASound) {
    const CCharacterManager& tables = *CCharacterManager::GetInstance();
    std::set<std::string> weapons, strikers, bodies;
    for (const auto& [name, info] : tables.CharacterInfo()) {
        weapons.insert(info.m_strWeaponSound);
        strikers.insert(info.m_strWeaponSound);
        bodies.insert(info.m_strHitMaterial);
    }
    for (const auto& [id, skill] : tables.SkillInfo())
        if (!skill.strHitSound.empty() && skill.strHitSound != "npt") strikers.insert(skill.strHitSound);
    ASSERT_FALSE(strikers.empty());
    ASSERT_FALSE(bodies.empty());
    std::vector<std::string> aliases = {"sn_walk", "sn_run"};
    for (const std::string& striker : strikers)
        for (const std::string& body : bodies)
            for (const char* take : {"1", "2", "3"}) aliases.push_back("sn_hit_" + striker + "_" + body + take);
    for (const std::string& weapon : weapons)
        for (const char* take : {"1", "2", "3"}) aliases.push_back("Sound_" + weapon + "_swoosh" + take);

    std::vector<std::string> misses;
    GamePrintListener previous = setGamePrintListener([&](std::string_view text) {
        if (text.find("Not Find") != std::string_view::npos) misses.emplace_back(text);
    });
    for (const std::string& alias : aliases) KiruSoundManager::instance()->Ani_PlaySoundName(alias);
    setGamePrintListener(std::move(previous));
    EXPECT_EQ(misses, std::vector<std::string>{});
}

/// Each of the sample's projectile skills, ordered from its hero on the ogre: the projectile of its kind flies and the
/// ogre is struck; the summon calls agir, whose strike reaches every foe.
TEST_F(SampleBattle, EveryKindOfProjectileFliesAndStrikesAndTheSummonCallsAgir) {
    battle().Init(3, {"vuvodud", "dudod", "zirid"}, 2, {"ogre", "ogre"}, {0, 0, 0}, {0, 1, 0}, 700, true,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    // Nobody falls while the skills are watched, and vuvodud fights on his own too, so that his orders are taken.
    at(0)->SetAIType(AI_AUTO);
    for (int slot = 0; slot < 5; ++slot)
        at(slot)->MutableInfo().m_Stat.hp = at(slot)->MutableInfo().m_Stat.maxHP = 100000;
    const struct {
        int hero;
        int skill;
        int kind;
    } casts[] = {{1, 22, OBJ_CAST},  {1, 23, OBJ_BEAM},      {1, 24, OBJ_FLY},
                 {2, 25, OBJ_THROW}, {2, 26, OBJ_BOOMERANG}, {0, 27, OBJ_EXPLODE}};
    for (const auto& [hero, skill, kind] : casts) {
        CCharacterLogic& caster = *at(hero);
        caster.MutableInfo().m_Stat.mp = static_cast<float>(caster.Info().m_Stat.maxMP);
        const float before = at(3)->Info().m_Stat.hp;
        caster.SetNextSkill({skill, 0, static_cast<int16_t>(hero), {3}, 0});
        bool flew = false;
        const bool struck = frameUntil(
            [&, kind = kind] {
                for (const auto& projectile : caster.FlyingObjects()->m_objects)
                    flew = flew || projectile->m_nState == kind || projectile->m_nFinishedKind == kind ||
                           (kind == OBJ_EXPLODE && projectile->m_nState == OBJ_EXPLODING);
                return flew && at(3)->Info().m_Stat.hp < before;
            },
            2400);
        caster.SetNextSkill({});
        EXPECT_TRUE(flew) << "skill " << skill;
        EXPECT_TRUE(struck) << "skill " << skill;
        if (skill == 24) support::keepPicture("battle-5-bolt", game.picture());
    }

    const float before = at(4)->Info().m_Stat.hp;
    at(1)->MutableInfo().m_Stat.mp = static_cast<float>(at(1)->Info().m_Stat.maxMP);
    at(1)->SetNextSkill({29, 0, 1, {3}, 0});
    bool summoned = false;
    EXPECT_TRUE(frameUntil(
        [&] {
            summoned = summoned || !at(1)->SummonList().empty();
            return summoned && at(4)->Info().m_Stat.hp < before;
        },
        2400))
        << "agir came: " << summoned;
    at(1)->SetNextSkill({});
    support::keepPicture("battle-6-agir", game.picture());
}

/// What a hero of the sample brings to a battle at a level, in the pieces it first wears (the story's
/// "PlayerInitEquipment"), with full HP and MP, as the party character sums them.
GameCommon::SCharStat heroAt(const char* name, std::uint32_t level, std::initializer_list<const char*> worn) {
    GameCommon::SCharStat stat = CAbilityLevelManager::GetInstance()->GetAbilityLevel(name, level);
    for (const char* piece : worn) {
        const GameCommon::SCharStat bonus = CItemManager::GetInstance()->GetItem(std::string_view(piece)).m_ability;
        stat.maxHP += static_cast<std::uint32_t>(bonus.hp);
        stat.maxMP += static_cast<std::uint32_t>(bonus.mp);
        stat.attack += bonus.attack;
        stat.defence += bonus.defence;
        stat.accuracy += bonus.accuracy;
        stat.magicAttack += bonus.magicAttack;
        stat.magicDefence += bonus.magicDefence;
        stat.evade += bonus.evade;
        stat.critical += bonus.critical;
        stat.criticalDamage += bonus.criticalDamage;
    }
    stat.hp = static_cast<float>(stat.maxHP);
    stat.mp = static_cast<float>(stat.maxMP);
    return stat;
}

/// The cave's boss and its skeleton against the weakest party that reaches them: the hero and the elder's grandson at
/// level 2 (the cave's arrival and its ambush pay that much to a party that fought nothing else), in what they first
/// wear. Both fight on their own and drink nothing, and they win standing, battle after battle: a player who drinks a
/// potion when a hero runs low has potions to spare.
TEST_F(SampleBattle, TheCavesBossFallsToTheWeakestPartyThatReachesItWithNoPotionAndNobodyDown) {
    constexpr std::uint32_t kLevel = 2;
    constexpr int kBattles = 2;
    const struct {
        const char* name;
        std::initializer_list<const char*> worn;
    } heroes[] = {{"vuvodud", {"Harbour Blade", "Reed Cap"}}, {"dudod", {"Tide Mail"}}};
    for (int run = 0; run < kBattles; ++run) {
        battle().Init(2, {"vuvodud", "dudod"}, 2, {"ogre", "skeleton"}, {0, 0, 0}, {0, 1, 0}, 700, false,
                      GameCommon::ENCOUNT_NORMAL);
        ASSERT_TRUE(heroReady());
        float lowest = 1;
        for (int slot = 0; slot < 2; ++slot) {
            at(slot)->SetLevelAndStats(kLevel, heroAt(heroes[slot].name, kLevel, heroes[slot].worn));
        }
        for (int frame = 0; frame < 30 * 60 * 5 && battle().GetGameState() == GS_PLAY; ++frame) {
            for (int slot = 0; slot < 2; ++slot) at(slot)->SetAIType(AI_AUTO);
            this->frame();
            for (int slot = 0; slot < 2; ++slot) {
                const GameCommon::SCharStat& stat = at(slot)->Info().m_Stat;
                lowest = std::min(lowest, stat.hp / static_cast<float>(stat.maxHP));
            }
        }
        std::printf("the boss's battle %d: the lowest hero fell to %.0f%% of its HP\n", run, lowest * 100);
        EXPECT_EQ(battle().GetGameState(), GS_CEREMONY) << "battle " << run;
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_GT(at(slot)->Info().m_Stat.hp, 0) << heroes[slot].name << " fell; battle " << run;
        EXPECT_FALSE(at(2) && at(2)->Info().m_Stat.hp > 0) << "the ogre stands; battle " << run;
        battle().UnInit();
    }
}

/// A party that a route can bring to the cave's boss: its level, and whether the hero came fallen from the hall's
/// ambush (the sample has nothing that raises a fallen hero in the field, so he comes to the boss at 0 HP).
struct BossParty {
    const char* name;
    std::uint32_t level;
    bool heroFallen;
    int wins;  ///< Of kBossSeeds battles, at least.
};
// Both heroes standing at level 2 win every battle (the test of the weakest party above).
constexpr int kBossSeeds = 5;

class BossFromAParty : public SampleBattle, public ::testing::WithParamInterface<BossParty> {};

/// The boss's battle from the party as the route brings it, each battle on its own draws; the heroes fight on their
/// own and drink nothing. Prints the win rate: a lone hero at level 2 wins about half his battles, so that a player
/// who lost one can try again from the cave's automatic save, and one more level makes it sure.
TEST_P(BossFromAParty, WinsOnEnoughDraws) {
    const BossParty party = GetParam();
    const struct {
        const char* name;
        std::initializer_list<const char*> worn;
    } heroes[] = {{"vuvodud", {"Harbour Blade", "Reed Cap"}}, {"dudod", {"Tide Mail"}}};
    int wins = 0;
    for (int seed = 0; seed < kBossSeeds; ++seed) {
        platform::Clock::step(std::chrono::seconds(7919));
        BattleRandom::ForgetSeeds();
        battle().Init(2, {"vuvodud", "dudod"}, 2, {"ogre", "skeleton"}, {0, 0, 0}, {0, 1, 0}, 700, false,
                      GameCommon::ENCOUNT_NORMAL);
        ASSERT_TRUE(heroReady());
        for (int slot = 0; slot < 2; ++slot)
            at(slot)->SetLevelAndStats(party.level, heroAt(heroes[slot].name, party.level, heroes[slot].worn));
        // The hero falls before anyone acts, by the battle's own way, so that the HUD knows it.
        if (party.heroFallen) at(0)->ModifyHP(-at(0)->Info().m_Stat.hp, false);
        for (int frame = 0; frame < 30 * 60 * 5 && battle().GetGameState() == GS_PLAY; ++frame) {
            for (int slot = 0; slot < 2; ++slot) at(slot)->SetAIType(AI_AUTO);
            this->frame();
        }
        const bool won = battle().GetGameState() == GS_CEREMONY;
        wins += won ? 1 : 0;
        std::printf("%s, draw %d: %s, dudod at %.0f HP\n", party.name, seed, won ? "won" : "lost",
                    static_cast<double>(at(1)->Info().m_Stat.hp));
        battle().UnInit();
    }
    std::printf("%s: won %d of %d\n", party.name, wins, kBossSeeds);
    EXPECT_GE(wins, party.wins) << party.name;
}

INSTANTIATE_TEST_SUITE_P(TheCave, BossFromAParty,
                         ::testing::Values(BossParty{"dudod_alone_at_level_2", 2, true, 2},
                                           BossParty{"dudod_alone_at_level_3", 3, true, 4}),
                         [](const ::testing::TestParamInfo<BossParty>& info) { return std::string(info.param.name); });

/// Every state that the battle or a skill of the sample can put a combatant in plays a clip that the boss's fighters
/// have, but those that keep the pose they come from (the ready poses, entered standing; the way out, after the fall).
/// A state with no clip leaves the combatant in whatever pose it had: a hero placed fallen was drawn standing.
TEST_F(SampleBattle, EveryStateACombatantCanBePutInPlaysAClipOfTheSample) {
    battle().Init(2, {"vuvodud", "dudod"}, 2, {"ogre", "skeleton"}, {0, 0, 0}, {0, 1, 0}, 700, false,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    std::set<CHARACTER_STATE> states(std::begin(CharState::SetByTheBattle), std::end(CharState::SetByTheBattle));
    std::set<CHARACTER_STATE> fromSkills;
    for (const auto& [id, skill] : CCharacterManager::GetInstance()->SkillInfo())
        fromSkills.insert(skill.listState.begin(), skill.listState.end());
    ASSERT_FALSE(fromSkills.empty());
    const std::set<CHARACTER_STATE> keep(std::begin(CharState::KeepThePoseBefore),
                                         std::end(CharState::KeepThePoseBefore));
    for (const CHARACTER_STATE state : states) {
        if (keep.count(state)) continue;
        const std::string clip = CLogicRefTable::GetStateTypeAnimation(state);
        EXPECT_FALSE(clip.empty()) << "state 0x" << std::hex << state << " has no clip";
        // Every fighter can be put in these: each must have the clip.
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(clip.empty() || at(slot)->AnimationExistence(clip.c_str()))
                << at(slot)->Info().m_strName << " lacks \"" << clip << "\" of state 0x" << std::hex << state;
    }
    // A skill's state: its clip is named (a foe without it attacks plainly instead).
    for (const CHARACTER_STATE state : fromSkills) {
        if (CharState::TypeOf(state) == CS_IDLE || CharState::TypeOf(state) == CS_LIMIT_BREAK) continue;
        EXPECT_FALSE(CLogicRefTable::GetStateTypeAnimation(state).empty())
            << "a skill's state 0x" << std::hex << state << " has no clip";
    }
    battle().UnInit();
}

/// A hero who comes to the battle at 0 HP lies there from its first second: the same hero stands head high.
TEST_F(SampleBattle, AHeroWhoComesFallenLiesOnTheGround) {
    battle().Init(2, {"vuvodud", "dudod"}, 2, {"ogre", "skeleton"}, {0, 0, 0}, {0, 1, 0}, 700, false,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    const float standing = at(0)->GetHeadPos().z - at(0)->GetPos().z;
    // The battle places whoever the field brings at 0 HP as fallen.
    at(0)->MutableInfo().m_Stat.hp = 0;
    battle().SetCharacterLocation(0, TEAM_PLAYER);
    EXPECT_TRUE(CharState::IsFallen(at(0)->State()));
    for (int i = 0; i < 60; ++i) frame();
    const float lying = at(0)->GetHeadPos().z - at(0)->GetPos().z;
    EXPECT_GT(standing, 100.0f);
    EXPECT_LT(lying, standing / 2) << "the fallen hero's head stands at " << lying << ", standing at " << standing;
    support::keepPicture("battle-hero-placed-fallen", game.picture());
    battle().UnInit();
}

/// Every thing of the bag that a battle's Item offers, from the sample's table of items, used by the controlled hero
/// on each kind of target its skill aims at: what each of its skill's buffs does is seen on whom it aims at. A fallen
/// hero is woken by the salts and stands again; the others do what their names say on the living.
TEST_F(SampleBattle, EveryItemOfTheBattlesListActsOnEveryTargetItAimsAt) {
    CInventory& bag = *CInventory::GetInstance();
    // One of each class of the battle's list (restores, percent restores, battle items, cures, skill items).
    std::set<std::uint32_t> classes;
    for (const auto& [id, definition] : CItemManager::GetInstance()->GetItems()) {
        if (item::categoryOf(id) != item::Consumable || item::classOf(id) > item::SkillItem) continue;
        classes.insert(item::classOf(id));
        bag.AddItemID(id, CInventory::AnySlot, 3);
    }
    EXPECT_EQ(classes, (std::set<std::uint32_t>{item::FlatRestore, item::PercentRestore, item::BattleItem, item::Cure,
                                                item::SkillItem}));
    battle().Init(3, {"vuvodud", "dudod", "zirid"}, 2, {"ogre", "goblin"}, {0, 0, 0}, {0, 1, 0}, 700, false,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    for (int slot = 0; slot < 5; ++slot) {
        at(slot)->MutableInfo().m_Stat.hp = at(slot)->MutableInfo().m_Stat.maxHP = 9000;
        at(slot)->MutableInfo().m_Stat.maxMP = 500;
    }
    // The foes hold still: the sweep is of the items.
    for (int slot = 3; slot < 5; ++slot) at(slot)->MutableInfo().m_Stat.attack = 0;
    UI_Battle& hud = *menus->Get_UIBattle();
    const std::vector<CItem> offered = bag.GetUseBattleItemList();
    ASSERT_FALSE(offered.empty());
    const CCharacterManager& tables = *CCharacterManager::GetInstance();
    int used = 0;
    for (const CItem& stack : offered) {
        const std::uint32_t id = stack.m_id;
        const std::string skillName = CItemManager::GetInstance()->GetItem(id).m_skill;
        const auto named = tables.SkillID().find(skillName);
        ASSERT_NE(named, tables.SkillID().end()) << id << "'s skill \"" << skillName << "\" is no skill of the battle";
        const SSkillInfo& skill = tables.SkillInfo().at(named->second);
        ASSERT_FALSE(skill.vecBuff.empty()) << id << "'s skill does nothing";
        // Whom its skill aims at, and the target the HUD sends for it.
        int target = -1;
        std::vector<int> bearers;
        switch (skill.nTargetType) {
        case GameCommon::STT_ONE_ALLY: target = 1, bearers = {1}; break;
        case GameCommon::STT_ALL_ALLIES: target = 10002, bearers = {0, 1, 2}; break;
        case GameCommon::STT_ONE_OPPONENT: target = 3, bearers = {3}; break;
        case GameCommon::STT_FALLEN_ALLY:
            target = 2, bearers = {2};
            at(2)->SetHP(0);
            at(2)->SetState(CharState::Make(CharState::Dead, 1, 1));
            break;
        default: FAIL() << id << " aims at targets of kind " << skill.nTargetType << ", which the sweep knows not";
        }
        // Wounded, drained and poisoned, so that what it restores or cures shows.
        for (const int slot : bearers) {
            if (at(slot)->IsLiving()) at(slot)->SetHP(100);
            at(slot)->MutableInfo().m_Stat.mp = 0;
            if (at(slot)->IsLiving())
                at(slot)->MutableBuffs().AddBuff(Application::running(), 28, 3, slot, {47, 1, 60000, 1}, "buff");
        }
        std::vector<float> hp, mp;
        for (const int slot : bearers)
            hp.push_back(at(slot)->Info().m_Stat.hp), mp.push_back(at(slot)->Info().m_Stat.mp);
        const std::uint32_t held = bag.GetItemIDCount(id);
        hud.OnFSCommand("7", std::to_string(id).c_str());
        frame();
        hud.OnFSCommand("18", std::to_string(target).c_str());
        ASSERT_TRUE(frameUntil([&] { return bag.GetItemIDCount(id) == held - 1; }, 900)) << id << " was not used";
        ASSERT_TRUE(idleAgain()) << id;
        for (int i = 0; i < 10; ++i) frame();
        for (size_t b = 0; b < bearers.size(); ++b) {
            const CCharacterLogic& bearer = *at(bearers[b]);
            const std::string who = std::to_string(id) + " on slot " + std::to_string(bearers[b]);
            for (const SBuffInfo& buff : skill.vecBuff) {
                switch (buff.nBuffID) {
                case 4: EXPECT_GT(bearer.Info().m_Stat.hp, hp[b]) << who << " heals"; break;
                case 5: EXPECT_GT(bearer.Info().m_Stat.mp, mp[b]) << who << " restores MP"; break;
                case 1:
                case 14:
                case 19: EXPECT_TRUE(bearer.Buffs().HasBuff(buff.nBuffID)) << who; break;
                case 23:
                case 29: EXPECT_FALSE(bearer.Buffs().HasBuff(47)) << who << " cures the poison"; break;
                case 22:
                    EXPECT_TRUE(bearer.IsLiving()) << who << " wakes him";
                    EXPECT_NEAR(bearer.Info().m_Stat.hp, bearer.Info().m_Stat.maxHP * 0.2f, 1.0f) << who;
                    break;
                default: ADD_FAILURE() << who << ": the sweep has no check for buff " << buff.nBuffID;
                }
            }
        }
        // Whatever is left of the poison goes before the next.
        for (int slot = 0; slot < 3; ++slot) at(slot)->MutableBuffs().RemoveBuff(47);
        ++used;
    }
    EXPECT_EQ(used, static_cast<int>(offered.size()));
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
    battle().UnInit();
}

/// The caption of what is done stands at one place of the screen, where a foe's head may be drawn: it names the
/// one who does it, a hero or one of two skeletons told apart by his letter.
TEST_F(SampleBattle, TheCaptionOfWhatIsDoneNamesWhoDoesIt) {
    CInventory::GetInstance()->AddItemID(kPotion, CInventory::AnySlot, 1);
    battle().Init(2, {"vuvodud", "dudod"}, 2, {"skeleton", "skeleton"}, {0, 0, 0}, {0, 1, 0}, 700, false,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    for (int slot = 0; slot < 4; ++slot)
        at(slot)->MutableInfo().m_Stat.hp = at(slot)->MutableInfo().m_Stat.maxHP = 9000;
    IMenuBase& hud = *menus->getScreen(MENU_BATTLE);
    std::set<std::string> captions;
    const auto watch = [&] {
        qbswf::as_value text;
        qbswf::character* caption = hud.Find("action");
        if (caption && caption->get_member(qbswf::qb_string("text"), &text) && *text.to_string())
            captions.insert(text.to_string());
        return false;
    };
    menus->Get_UIBattle()->OnFSCommand("7", std::to_string(kPotion).c_str());
    frame();
    menus->Get_UIBattle()->OnFSCommand("18", "1");
    ASSERT_TRUE(frameUntil([&] { return watch() || captions.count("Vuvodud: Potion"); }, 900))
        << "the hero's potion, named by him";
    support::keepPicture("battle-caption-hero", game.picture());
    ASSERT_TRUE(frameUntil(
        [&] { return watch() || captions.count("Skeleton A: Attack") || captions.count("Skeleton B: Attack"); },
        30 * 60))
        << "a skeleton's blow, named by his letter";
    support::keepPicture("battle-caption-foe", game.picture());
    EXPECT_EQ(captions.count("Potion") + captions.count("Attack"), 0u) << "no caption without its actor";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
    battle().UnInit();
}

/// The victory's screen lays its ground over the battle's view, which the game then draws not: the rules of the view
/// see it from the screens there are, and judge nothing hidden under it. The same view uncovered breaks them: the eye
/// stands inside a hero.
TEST_F(SampleBattle, TheRulesOfTheBattlesViewJudgeNothingUnderTheVictorysGround) {
    battle().Init(2, {"vuvodud", "dudod"}, 1, {"goblin"}, {0, 0, 0}, {0, 1, 0}, 700, false, GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    at(2)->SetHP(1);
    ASSERT_TRUE(frameUntil([&] { return menus->isEnabled(MENU_BATTLE_RESULT); }, 30 * 60 * 5)) << "won";
    for (int i = 0; i < 30; ++i) frame();
    support::keepPicture("battle-victory-over-the-view", game.picture());
    const support::RuleSight covered{game, 0, {}};
    EXPECT_EQ(covered.grounded(), std::vector<int>{MENU_BATTLE_RESULT});
    ASSERT_TRUE(covered.viewHidden());

    CCharacterLogic& hero = *at(0);
    const kelvor::core::vector3df home = hero.GetPos();
    const kelvor::core::vector3df eye = support::rules::sceneCamera()->getAbsolutePosition();
    hero.SetPos(eye - kelvor::core::vector3df(0, 0, 60));
    hero.GetMeshNode()->updateAbsolutePosition();
    const auto judged = [&](const support::RuleSight& sight) {
        std::vector<std::string> seen;
        for (auto make : {support::rules::battleViewShowsItsCombatants, support::rules::battleCameraClearOfCombatants,
                          support::rules::noCombatantUnderTheCommands, support::rules::damageNumbersOnTheScreen,
                          support::rules::actionCaptionNamesItsActor}) {
            const std::string broke = make()->check(sight);
            if (!broke.empty()) seen.push_back(broke);
        }
        return seen;
    };
    EXPECT_EQ(judged(covered), std::vector<std::string>{}) << "under the victory's ground";
    // Uncovered, and drawn: the eye inside him is seen.
    qbswf::character* victory = menus->getScreen(MENU_BATTLE_RESULT)->GetRoot()->get_root_movie();
    GameFlow::instance().Set3DRenderEnable(true);
    victory->set_visible(false);
    const support::RuleSight bare{game, 0, {}};
    EXPECT_FALSE(bare.viewHidden());
    const std::vector<std::string> seen = judged(bare);
    ASSERT_EQ(seen.size(), 1u) << testing::PrintToString(seen);
    EXPECT_NE(seen[0].find("stands inside vuvodud"), std::string::npos) << seen[0];
    victory->set_visible(true);
    GameFlow::instance().Set3DRenderEnable(false);
    hero.SetPos(home);
    hero.GetMeshNode()->updateAbsolutePosition();
    battle().UnInit();
}

/// The battle's command buttons as a player taps them in the boss's battle (the ogre and his skeleton): a command
/// tapped again while its own list stands open closes it, and the battle no longer waits for a target; another
/// command's list closes before its own opens; the run button, tapped while its hero waits to run, withdraws the
/// request. Whoever falls, each foe stays on the target button that he had.
// Two skeletons on the target buttons read "Skeleton A" and "Skeleton B", each button aimed at his own, and the
// second keeps his letter once the first has fallen: two buttons of one name would leave the player to guess. The
// victory lists the defeated by the same names.
TEST_F(SampleBattle, TwoFoesOfOneKindAreToldApartOnTheTargetButtonsAndAmongTheDefeated) {
    battle().Init(2, {"vuvodud", "dudod"}, 2, {"skeleton", "skeleton"}, {0, 0, 0}, {0, 1, 0}, 700, false,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    for (int slot = 0; slot < 4; ++slot)
        at(slot)->MutableInfo().m_Stat.hp = at(slot)->MutableInfo().m_Stat.maxHP = 9000;
    IMenuBase& hud = *menus->getScreen(MENU_BATTLE);
    const auto caption = [&](const std::string& path) {
        const char* text = hud.GetText((path + ".label").c_str());
        return std::string(text ? text : "");
    };
    const auto slotOf = [&](const char* path) {
        qbswf::as_value slot;
        qbswf::character* clip = hud.Find(path);
        return clip && clip->get_member(qbswf::qb_string("slot"), &slot) ? static_cast<int>(slot.to_number()) : -1;
    };
    const std::string skeleton = at(2)->Info().m_strDisplayName;
    ASSERT_EQ(at(3)->Info().m_strDisplayName, skeleton);
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd0"));
    for (int i = 0; i < 3; ++i) frame();
    support::keepPicture("battle-two-skeletons-targets", game.picture());
    EXPECT_EQ(caption("target1"), skeleton + " A");
    EXPECT_EQ(slotOf("target1"), 2);
    EXPECT_EQ(caption("target2"), skeleton + " B");
    EXPECT_EQ(slotOf("target2"), 3);
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd0"));
    frame();

    at(2)->SetState(CharState::Make(CharState::Dead, 1, 1));
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd0"));
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(caption("target2"), skeleton + " B") << "the one left keeps his letter";
    EXPECT_EQ(slotOf("target2"), 3);
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd0"));
    frame();

    // The victory's list of the defeated names them as the buttons did.
    at(3)->SetHP(1);
    ASSERT_TRUE(frameUntil([] { return battle().GetGameState() == GS_RESULT || battle().GetGameState() == GS_END; },
                           30 * 60 * 10));
    ASSERT_EQ(battle().GetBattleResult(), 0) << "won";
    for (int i = 0; i < 20; ++i) frame();
    qbswf::as_value line;
    const qbswf::character* clip = menus->getScreen(MENU_BATTLE_RESULT)->Find("line6");
    ASSERT_TRUE(clip && const_cast<qbswf::character*>(clip)->get_member(qbswf::qb_string("text"), &line));
    const std::string defeated = line.to_string();
    EXPECT_NE(defeated.find(skeleton + " A, " + skeleton + " B"), std::string::npos) << defeated;
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

TEST_F(SampleBattle, ACommandTappedAgainClosesItsListAndEveryFoeKeepsHisTargetButton) {
    CInventory::GetInstance()->AddItemID(kPotion, CInventory::AnySlot, 2);
    battle().Init(2, {"vuvodud", "dudod"}, 2, {"ogre", "skeleton"}, {0, 0, 0}, {0, 1, 0}, 700, false,
                  GameCommon::ENCOUNT_NORMAL);
    ASSERT_TRUE(heroReady());
    for (int slot = 0; slot < 4; ++slot)
        at(slot)->MutableInfo().m_Stat.hp = at(slot)->MutableInfo().m_Stat.maxHP = 9000;
    IMenuBase& hud = *menus->getScreen(MENU_BATTLE);
    const auto shown = [&](const std::string& path) {
        const qbswf::character* clip = hud.Find(path.c_str());
        return clip && clip->get_visible();
    };
    const auto anyShown = [&](const char* row, int count) {
        for (int i = 0; i < count; ++i)
            if (shown(row + std::to_string(i))) return true;
        return false;
    };
    const auto caption = [&](const std::string& path) {
        const char* text = hud.GetText((path + ".label").c_str());
        return std::string(text ? text : "");
    };
    const auto tap = [&](const char* path) {
        EXPECT_TRUE(game.tapCharacter(MENU_BATTLE, path)) << path;
        frame();
    };
    const std::string ogre = at(2)->Info().m_strDisplayName, skeleton = at(3)->Info().m_strDisplayName;

    // Attack, twice: its targets, then none, and a tap on the ogre in the view orders nothing.
    tap("cmd0");
    ASSERT_TRUE(shown("target1") && shown("target2"));
    support::keepPicture("battle-attack-targets", game.picture());
    EXPECT_EQ(caption("target1"), ogre);
    EXPECT_EQ(caption("target2"), skeleton);
    EXPECT_NE(battle().TargetMode(), CBattleManager::TM_IDLE);
    tap("cmd0");
    EXPECT_FALSE(anyShown("target", 3)) << "Attack tapped again closes its targets";
    EXPECT_EQ(battle().TargetMode(), CBattleManager::TM_IDLE) << "and the battle waits for no target";
    const auto [x, y] = at(2)->ScreenPoint(at(2)->GetPos() + kelvor::core::vector3df(0, 0, 60));
    game.tap(x, y);
    frame();
    EXPECT_TRUE(at(0)->IsEmptyActionWaitListInUI()) << "a tap on the ogre after it orders nothing";
    tap("cmd0");
    EXPECT_TRUE(shown("target1")) << "and a third tap opens them afresh";

    // Skill and Item: each closes the other's list and its own; a skill's targets are its list too.
    for (const char* command : {"cmd1", "cmd2"}) {
        const char* other = std::string(command) == "cmd1" ? "cmd2" : "cmd1";
        tap(command);
        EXPECT_FALSE(anyShown("target", 3)) << command << " closes Attack's targets";
        ASSERT_TRUE(shown("pick0")) << command;
        tap(command);
        EXPECT_FALSE(anyShown("pick", 4)) << command << " tapped again closes its list";
        tap(command);
        tap("pick0");
        ASSERT_TRUE(anyShown("target", 3)) << command << "'s choice asks for a target";
        tap(command);
        EXPECT_FALSE(anyShown("target", 3) || anyShown("pick", 4)) << command << " closes its choice's targets";
        EXPECT_EQ(battle().TargetMode(), CBattleManager::TM_IDLE) << command;
        tap(other);
        tap(command);
        EXPECT_TRUE(shown("pick0")) << command << " opens its list over " << other << "'s";
        tap(command);
    }
    EXPECT_EQ(CInventory::GetInstance()->GetItemIDCount(kPotion), 2u) << "nothing was used";
    EXPECT_TRUE(at(0)->IsEmptyActionWaitListInUI()) << "nothing was ordered";

    // Run, twice: the request, then its withdrawal, each told by the button.
    const std::string run = caption("cmd3");
    tap("cmd3");
    EXPECT_TRUE(at(0)->HasRunAwayRequest());
    support::keepPicture("battle-run-waits", game.picture());
    EXPECT_NE(caption("cmd3"), run) << "the button says that it withdraws the request";
    tap("cmd3");
    EXPECT_FALSE(at(0)->HasRunAwayRequest()) << "Run tapped again withdraws it";
    EXPECT_EQ(caption("cmd3"), run);

    // The skeleton falls: the ogre keeps his button, and the skeleton's stays empty.
    at(3)->SetHP(0);
    at(3)->SetState(CharState::Make(CharState::Dead, 1, 1));
    tap("cmd0");
    EXPECT_TRUE(shown("target1"));
    EXPECT_EQ(caption("target1"), ogre) << "the ogre stays where he stood";
    EXPECT_FALSE(shown("target2")) << "the fallen skeleton's button stays empty";
    support::keepPicture("battle-kept-target", game.picture());
    tap("target1");
    EXPECT_FALSE(at(0)->IsEmptyActionWaitListInUI()) << "the ogre's button orders the attack on him";
}

}  // namespace
