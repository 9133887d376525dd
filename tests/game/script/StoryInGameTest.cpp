// The sample's story in the whole game: its scripts come from the sample's data folder through the start-up of the
// script host, and a new game plays its opening.

#include "game/app/Application.h"
#include "game/camera/CCinematicCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/data/MenuEvent.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/quest/QuestSystem.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CSwitchObject.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "support/RunningGame.h"

#include <gmock/gmock.h>

namespace {

using support::RunningGame;
using support::state;
using ::testing::ElementsAre;

void post(MenuEventId id) {
    state().onQzMenuEvent(_QzMenuEvent{id, 0, 0});
}

/// Frames until the conversation box shows a line; the line, or nothing after the limit.
std::string nextLine(RunningGame& game) {
    const std::string before = state().dialog().text;
    game.stepUntil([&] { return state().dialog().shown && state().dialog().text != before; }, 300);
    return state().dialog().shown ? state().dialog().speakerName + ": " + state().dialog().text : std::string();
}

void run(const char* text) {
    CScriptManager::GetInstance()->CallString(text, "test", false);
}

/// A level's loading to its end, standing in for the loading screen's two events.
bool finishLoading(RunningGame& game) {
    if (!game.stepUntilState(GAME_LEVEL_LOADING)) return false;
    // The loading screen says it stands ready by itself.
    if (!game.stepUntil([] { return state().loading().step >= 1; }, 30)) return false;
    if (!game.stepUntil([] { return state().loading().step == 10; }, 30)) return false;
    post(MenuEventId::LoadingScreenDone);
    return game.stepUntil([] { return state().level().ready && !state().isStateChangePending(); }, 10);
}

/// From the title through a new game's loading into town.
bool arriveInTown(RunningGame& game) {
    if (!game.skipToTitle()) return false;
    post(MenuEventId::NewGame);
    return finishLoading(game);
}

/// A script sends the party on to another level, arriving at a spawn position there, and that level loads. (The
/// sample's portals, whose markers have no size yet, are not touched by walking.)
/// Reads the notices that the field shows by the back key, as a player answers them: a level's change waits for them.
void readNotices(RunningGame& game) {
    UI_GetItem* hud = MenuMgr::getInstance() ? MenuMgr::getInstance()->Get_GetItem() : nullptr;
    for (int notice = 0; hud && notice < 8 && game.stepUntil([&] { return hud->popupShown(); }, 30); ++notice) {
        game.back();
        game.stepUntil([&] { return !hud->popupShown(); }, 30);
    }
}

bool travel(RunningGame& game, const std::string& level, const std::string& arrival) {
    readNotices(game);
    const std::string text = "VQ.SetNextMap('" + level + "', '" + arrival + "') VQ.JumpNextMap()";
    CScriptManager::GetInstance()->CallString(text.c_str(), "test", true);
    return finishLoading(game) && state().level().name == level;
}

TEST(StoryInTheGame, ANewGameArrivesInTownForTheOpeningAndTheErrandThenTheRoadLeadsAcrossThePlainIntoTheCave) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    // The start-up scripts have told the game its story.
    EXPECT_EQ(state().story().startLevel, "city1");
    EXPECT_THAT(state().story().startQuests, ElementsAre(100u));
    for (std::uint32_t quest : {100u, 110u, 120u, 130u, 140u})
        EXPECT_TRUE(CQuestDictoinary::GetInstance()->quests.count(quest)) << quest;

    ASSERT_TRUE(arriveInTown(game));

    // The arrival started the opening cut scene and finished the first quest.
    EXPECT_EQ(game.state(), GAME_CINEMATIC);
    const CCustomCamera* cinematic = state().cameraSet().cinematic.get();
    EXPECT_EQ(state().cameras().current, cinematic) << "a cut scene is seen by the cinematic camera";
    EXPECT_TRUE(CQuestProc::GetInstance()->IsDone(100));
    EXPECT_TRUE(CQuestProc::GetInstance()->IsCurrent(110));
    EXPECT_EQ(nextLine(game), "Elder Maro: So my letter found you. Come and stand by the well where I can see you.");
    post(MenuEventId::DialogNextReleased);
    EXPECT_EQ(nextLine(game),
              "Elder Maro: There is trouble out past the plain. Speak with me when you are ready to hear it.");

    // The hero walks up to the elder, and the field comes back.
    post(MenuEventId::DialogNextReleased);
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 600));
    EXPECT_FALSE(state().dialog().shown);

    // Talking to him now gives the errand, its purse and a potion, and sends the hero west.
    state().setUp().talkTarget(dynamic_cast<CCharacter*>(LuaGlue::GetBaseObject(std::string_view("elder"))));
    post(MenuEventId::Talk);
    EXPECT_EQ(nextLine(game),
              "Elder Maro: Something stirs in the old cave beyond the plain. The herds will not graze near it.");
    for (int line = 0; line < 2; ++line) {
        post(MenuEventId::DialogNextReleased);
        EXPECT_FALSE(nextLine(game).empty());
    }
    post(MenuEventId::DialogNextReleased);
    ASSERT_TRUE(game.stepUntil([] { return CQuestProc::GetInstance()->IsCurrent(120); }, 120));
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 300u);
    EXPECT_TRUE(CInventory::GetInstance()->IsFindItem(21001));

    // The town's own script ran too: the smith keeps a shop. Florin had the elder's call among her lines; now that
    // his errand is given, she speaks of the road alone.
    const auto* smith = dynamic_cast<const CCharNPC*>(LuaGlue::GetBaseObject(std::string_view("smith")));
    ASSERT_NE(smith, nullptr);
    EXPECT_NE(smith->GetVendor(), nullptr);
    const auto* florin = LuaGlue::GetBaseObject(std::string_view("florin"));
    ASSERT_NE(florin, nullptr);
    const std::uint32_t first = state().dialogue().GetNpcTalkStart(florin->GetObjectID());
    EXPECT_EQ(state().dialogue().GetNpcTalkEnd(florin->GetObjectID()), first);
    EXPECT_EQ(state().dialogue().Get_TalkList_Text(first), 5015u);

    // East out of town onto the plain, and north into the cave, where the next quest begins behind a shut gate.
    ASSERT_TRUE(travel(game, "plain1", "from_city1"));
    EXPECT_EQ(nextLine(game), "Vuvodud: The plain runs north as far as I can see. The cave must lie at its far edge.");
    post(MenuEventId::DialogNextReleased);
    ASSERT_TRUE(game.stepUntil([] { return !state().dialog().shown; }, 60));
    ASSERT_TRUE(travel(game, "cave1", "from_plain1"));
    EXPECT_TRUE(CQuestProc::GetInstance()->IsCurrent(130));
    EXPECT_EQ(nextLine(game),
              "Vuvodud: Cold air rises out of the dark. Something large is breathing behind that gate.");
    auto* lever = dynamic_cast<CSwitchObject*>(LuaGlue::GetBaseObject(std::string_view("gate_switch")));
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->m_quest, 130u);
    const auto* gate = dynamic_cast<const CDynamicObstacle*>(LuaGlue::GetBaseObject(std::string_view("cave_gate")));
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsActive());

    // The switch, thrown as the hand button throws it, opens the gate.
    post(MenuEventId::DialogNextReleased);
    ASSERT_TRUE(game.stepUntil([] { return !state().dialog().shown; }, 60));
    lever->DoSwitch(1);
    ASSERT_TRUE(game.stepUntil([&] { return !gate->IsActive(); }, 200));
    EXPECT_EQ(lever->m_currentState, 1);
    EXPECT_EQ(nextLine(game), "Vuvodud: The lever groans and the gate grinds open.");
}

TEST(StoryInTheGame, ScriptsReDressTheLeaderAndChangeItsAnimationsWhereItStands) {
    RunningGame game;
    ASSERT_TRUE(arriveInTown(game));
    CPlayer& hero = *state().getLeader();
    const kelvor::core::vector3df position = hero.CMovement::GetPos();
    const kelvor::core::vector3df facing = hero.CMovement::GetDir();

    run("VQ.ChangeCharacterMesh('char', 'data/3d/char/dudod.zozi', 'data/3d/char/dudod.zozi')");
    ASSERT_NE(hero.GetMeshNode(), nullptr);
    EXPECT_EQ(hero.CMovement::GetPos(), position);
    EXPECT_EQ(hero.CMovement::GetDir(), facing);
    EXPECT_TRUE(hero.IsAnimationName("normal_idle")) << "the new model brought its clips";

    ::testing::internal::CaptureStdout();
    run("VQ.LoadAnimation('char', 'data/3d/char/zirid.zozi')");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Change Animation\n");
    EXPECT_TRUE(hero.m_customAnimation);
    run("VQ.LoadDefaultAnimation('char') VQ.LoadDefaultAnimation('smith')");
    EXPECT_FALSE(hero.m_customAnimation);
}

TEST(StoryInTheGame, AScriptsFogColourClearsTheScreenAtOnceAndTheFogTakesItWhenSwitchedOn) {
    RunningGame game;
    ASSERT_TRUE(arriveInTown(game));
    kelvor::video::IVideoDriver& driver = *Application::running()->getDriver();
    run("VQ.SetFogEnable(0) VQ.SetFogColor(10, 20, 300)");
    EXPECT_FALSE(state().environment().fog.enabled);
    EXPECT_EQ(driver.getClearColor(), (kelvor::video::SColor{10, 20, 44, 255})) << "at once, with the fog off";
    game.frame();
    EXPECT_EQ(driver.getClearColor(), (kelvor::video::SColor{10, 20, 44, 255}));
    EXPECT_EQ(state().environment().fog.color, (kelvor::video::SColor{10, 20, 44, 255}));
}

}  // namespace
