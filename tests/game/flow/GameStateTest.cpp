/*
 * Drives a whole game frame by frame inside the test process and checks what its flow, menus,
 * texts, items and trophies hold at given states. Each test makes its own RunningGame, steps it to
 * a known state (often the splash, where global loading has already run), then acts through taps,
 * requests to the flow or the ports, and reads the result back from the singletons. Requests for a
 * state take effect in the next frame, so most checks step at least one frame between cause and
 * effect. The singletons are shared by the process, so some tests put back what they change, and
 * others start several games in a row to see what carries over.
 */
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/battle/CCharacterManager.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CCharacter.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/AppSession.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/data/VariableRes.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/flow/GameWorldServices.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/items/ItemPorts.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/MenuPorts.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/menus/title/UI_Option.h"
#include "game/quest/QuestReward.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveSlots.h"
#include "game/script/ScriptPorts.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kiru/engine/KiruEngine.h"
#include "menuqz/RenderQZ.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/player_context.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

using support::RunningGame;

// Asks for the instance at each call and keeps no reference, so no test holds on to the flow of a
// game that has ended.
GameFlow& machine() {
    return GameFlow::instance();
}

/// Frames spent in a state, from the first frame that runs it to the first that runs another.
int framesIn(RunningGame& game, StateCode state, int limit = 400) {
    // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns an int. If the state is not reached, the loop below ends at once and the
    // answer is 0, so the caller's comparison fails too.
    EXPECT_TRUE(game.stepUntilState(state, limit));
    int frames = 0;
    // The limit bounds the count as well as the wait: a state that is never left gives back the
    // limit itself, so an expected count must be smaller than it.
    while (game.state() == state && frames < limit) {
        game.frame();
        ++frames;
    }
    // The game is left in the state that followed, which lets a caller check where it went without
    // another step.
    return frames;
}

TEST(StartUp, LoadsInTwentyFiveFramesOnACapableDevice) {
    RunningGame game;
    // Must come first: counting the frames is also what brings the game out of loading, and the
    // checks below read the state that it leaves.
    EXPECT_EQ(framesIn(game, GAME_GLOBAL_LOADING), 25);
    EXPECT_EQ(game.state(), GAME_SPLASH);
    EXPECT_TRUE(machine().display().menusVisible);
    EXPECT_EQ(machine().level().name, "city1");
}

TEST(StartUp, LoadsInNinetyOneFramesOnAWeakOne) {
    // Only the manufacturer differs from the settings of the test above, so the longer loading and
    // the shorter clip distance both follow from it.
    RunningGame game(RunningGame::Settings{.manufacturer = 0});
    // 91 lies well under the helper's limit of 400, so it is a real count and not the cap.
    EXPECT_EQ(framesIn(game, GAME_GLOBAL_LOADING), 91);
    EXPECT_FLOAT_EQ(machine().display().clipDistance, 2000);
}

// The device class that the host reported and the drawing that the start-up took from it are the game's: an
// application made after it starts from what a new process has.
TEST(StartUp, TheDeviceClassAndTheDrawingTakenFromItEndWithTheGame) {
    {
        // The inner block destroys this game before the next application is made. The values
        // asserted here differ from those expected afterwards (High and 4000 against Low and
        // 3000), so a value carried over would show.
        RunningGame game;  // on a capable device
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
        ASSERT_EQ(AppSession::current().deviceCapability, VariableRes::High);
        ASSERT_FLOAT_EQ(machine().display().clipDistance, 4000);
    }
    // Made directly and not through RunningGame, and no frame is run, so the values read below are
    // those that creation alone leaves.
    Application next;
    next.Create();
    EXPECT_EQ(AppSession::current().deviceCapability, VariableRes::Low);
    EXPECT_FLOAT_EQ(machine().display().clipDistance, 3000);
    // No RunningGame owns this application, so the test itself has to pair Create with Release.
    next.Release();
}

TEST(StartUp, ReadsTheVersionFromTheDataFolderWhateverTheWorkingFolder) {
    const support::TempFolder data;
    // The sample is copied because the cases below overwrite version.txt, which must not reach the
    // data that other tests read.
    std::filesystem::copy(RunningGame::sampleData(), data.path(), std::filesystem::copy_options::recursive);
    // Another version where the game is started from: the game's own folder is the one that counts.
    const support::TempFolder elsewhere;
    elsewhere.write("version.txt", "9.9.9\n");
    // The working folder belongs to the whole process, so it is remembered here and put back after
    // the cases.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    // The first text is taken up to its space, "2.0.1". The second has no space and nine
    // characters, of which the first seven are kept, "1234567".
    const struct Case {
        const char* text;
        const char* version;
    } cases[] = {{"2.0.1 build 7\n", "2.0.1"}, {"123456789", "1234567"}};
    for (const Case& c : cases) {
        // Written before the game is made, since the start-up is what reads it; each case
        // therefore needs a game of its own.
        data.write("version.txt", c.text);
        RunningGame game(RunningGame::Settings{.dataFolder = data.path()});
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
        EXPECT_EQ(AppSession::current().versionText, c.version);
    }
    std::filesystem::current_path(before);
}

TEST(StartUp, WaitsInTheLogoUntilTheVideoHasEnded) {
    RunningGame game;
    // Set before any frame is stepped here. With this value the logo must still be showing after
    // thirty frames, so time alone does not end it.
    game.host.logo = 1;
    game.runFrames(30);
    EXPECT_EQ(game.state(), GAME_LOGO);
    // The sound manager already exists during the logo, before global loading has begun.
    ASSERT_NE(KiruSoundManager::instance(), nullptr);
    game.host.logo = Host::kLogoVideoFinished;
    EXPECT_TRUE(game.stepUntilState(GAME_GLOBAL_LOADING, 3));
}

TEST(StartUp, ATapOnTheSplashLeadsToTheMainMenu) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    // Ten frames without input come first, so that the change of state below can be put down to
    // the tap.
    game.runFrames(10);
    EXPECT_EQ(game.state(), GAME_SPLASH) << "the splash waits for a tap";
    game.tap(400, 240);
    EXPECT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 3));
    EXPECT_TRUE(Application::running()->getMenuMgr()->isEnabled(MENU_MAIN_MENU));
}

TEST(StateMachine, AppliesOnlyTheLastRequestOfAFrame) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    // Both requests fall between two frames, and the second replaces the first. That the previous
    // state is the splash afterwards shows that GAME_NONE was not entered on the way.
    machine().Set_Child_State(GAME_NONE);
    machine().Set_Child_State(GAME_MQP);
    EXPECT_EQ(game.state(), GAME_SPLASH) << "nothing changes before the next frame";
    game.frame();
    EXPECT_EQ(game.state(), GAME_MQP);
    EXPECT_EQ(machine().machine().previous, GAME_SPLASH);
    // Equal times mean that the state's clock holds just the one frame that entered it, and
    // nothing of the time spent in the splash.
    EXPECT_EQ(Application::running()->getStateTime(), Application::running()->getFrameTime())
        << "the state time restarted with the state";
}

TEST(StateMachine, ARequestForLevelLoadingStartsItsStepsAgain) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    // Any step but 0 would do: it makes the 0 below the work of the request. No frame runs in
    // between, so the steps are reset when the request is made, although the state itself changes
    // only in the next frame.
    machine().setUp().loadingStep(7);
    machine().Set_Child_State(GAME_LEVEL_LOADING);
    EXPECT_EQ(machine().loading().step, 0u);
}

TEST(StateMachine, EachPortOfTheFloorsBelowIsAnsweredByItsRoleOfTheRunningFlow) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    GameFlow& flow = machine();
    // Addresses are compared, not answers: a port must lead to the very object that the flow
    // holds, or a change made through one would be missed by the other.
    EXPECT_EQ(&ports::get<IDialogue>(), &flow.dialogue());
    EXPECT_EQ(&ports::get<ISceneControl>(), &flow.scene());
    EXPECT_EQ(&ports::get<ILevelObjects>(), &flow.levelObjects());
    EXPECT_EQ(&ports::get<ILevelLook>(), &flow.levelLook());
    EXPECT_EQ(&ports::get<IPartyRoster>(), &flow.roster());
    EXPECT_EQ(&ports::get<IFieldControls>(), &flow.fieldControls());
    EXPECT_EQ(&ports::get<ITravel>(), &flow.travel());

    // What a script keeps through the level objects' port is the level's, once, until it is released.
    // A character is born with its one reference, which this pointer takes over.
    const boost::intrusive_ptr<CCharacter> kept(new CCharacter(), false);
    ILevelObjects& objects = ports::get<ILevelObjects>();
    objects.KeepCharacter(*kept);
    // The second call is deliberate: keeping the same character again must not add a second entry,
    // which the count of 1 below checks.
    objects.KeepCharacter(*kept);
    EXPECT_TRUE(objects.HoldsCharacter(kept.get()));
    EXPECT_EQ(std::count(flow.characters().begin(), flow.characters().end(), kept), 1);
    // The local pointer still holds a reference, so the character outlives its release and its
    // address can be asked about afterwards.
    objects.ReleaseCharacter(kept.get());
    EXPECT_FALSE(objects.HoldsCharacter(kept.get()));
    EXPECT_TRUE(flow.characters().empty());
}

TEST(StateMachine, TheEndingReturnsToTheMainMenuAndCloseEndsTheGameAfterThreeSeconds) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    machine().Set_Child_State(GAME_ENDING);
    game.frame();
    EXPECT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 2));

    // Scripts end the game from a level, which leaves no automatic save behind.
    ASSERT_TRUE(save::VQ_DoSave(0, nullptr));
    // Marks a level as ready without loading one, before the request, so that closing takes the
    // path of a game ended from a level.
    machine().setUp().levelReady();
    machine().Set_Child_State(GAME_CLOSE);
    game.frame();
    // Zeroed first, so that a load which finds nothing to read also leaves version 0.
    _VQSaveHeader header{};
    save::VQ_LoadHeader(0, header);
    EXPECT_EQ(header.version, 0u) << "slot 0 is empty from the first frame";
    int frames = 0;
    while (!Application::running()->IsClosed() && frames < 400) {
        // Each frame is given 50 ms, so three seconds take about 60 frames. The tolerance of 100
        // ms allows two frames either way, and the limit of 400 frames, 20 seconds of game time,
        // ends the loop if the game never closes.
        game.frame(std::chrono::milliseconds(50));
        ++frames;
    }
    EXPECT_TRUE(Application::running()->IsClosed());
    EXPECT_NEAR(frames * 50, 3000, 100);
}

TEST(StartUp, TheTitlePutsTheFieldsControlsAway) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle(3));
    MenuMgr& menus = *Application::running()->getMenuMgr();
    // The controls are put up by hand and the pause button is asserted to be shown, so that
    // finding them gone after one frame is the title's doing.
    menus.Get_Joystic()->setShow(true);
    menus.Get_GetItem()->setState(UI_GetItem::TalkButton);
    ASSERT_TRUE(menus.Get_GetItem()->isPauseButtonShown());
    game.frame();
    EXPECT_FALSE(menus.Get_Joystic()->isShown());
    EXPECT_FALSE(menus.Get_GetItem()->isPauseButtonShown());
    EXPECT_EQ(menus.Get_GetItem()->getState(), UI_GetItem::NoButton);
}

TEST(Languages, TheChosenLanguageShowsAndSurvivesARestart) {
    const support::TempFolder saves;
    {
        // This game ends with the block, while the save folder, declared outside, stays for the
        // second game to start from.
        RunningGame game(RunningGame::Settings{.saveFolder = saves.path()});
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
        EXPECT_STREQ(CTextManager::GetInstance()->GetStr(0), "New Game");
        // The texts are read again without a frame in between: the change of language must reach
        // the text table and the characters' names within this call.
        Application::running()->getMenuMgr()->SetLocalization(1, false);
        EXPECT_STREQ(CTextManager::GetInstance()->GetStr(0), "Nouvelle partie");
        // The battle names its characters in the language too.
        EXPECT_EQ(CCharacterManager::GetInstance()->MutableCharacterInfo()["goblin"].m_strDisplayName, "Gobelin");
    }
    ASSERT_TRUE(std::filesystem::exists(saves / GameOption::kFileName));
    // This game is given the same save folder and never calls SetLocalization, so language 1 is
    // what the first game left to it.
    RunningGame again(RunningGame::Settings{.saveFolder = saves.path()});
    ASSERT_TRUE(again.stepUntilState(GAME_SPLASH));
    EXPECT_EQ(GameOption::GetInstance()->getLanguage(), 1);
    EXPECT_STREQ(CTextManager::GetInstance()->GetStr(3), "Aide");
}

TEST(Languages, JapaneseGivesItsFaceMoreRoomAboveTheLineAndEnglishFacesAreOpenedAfresh) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    MenuMgr& menus = *Application::running()->getMenuMgr();
    qbswf::glyph_provider& glyphs = *Application::running()->getMenuLayer()->GetDefaultContext()->freetype;
    // The face is looked up at each call and no pointer to it is kept, because a change of
    // language may forget the faces. A missing face gives -1, which the check for a value above 0
    // catches.
    const auto ascender = [&glyphs] {
        qbswf::face_entity* face = glyphs.get_face_entity("japanese", false, false);
        return face ? face->get_ascender() : -1;
    };
    const int own = ascender();
    ASSERT_GT(own, 0) << "the sample's Japanese font";
    // If the font's own ascender were 1012 already, the change to Japanese and back could not be
    // seen.
    ASSERT_NE(own, 1012);
    menus.SetLocalization(5, false);
    EXPECT_EQ(ascender(), 1012);
    menus.SetLocalization(0, false);
    EXPECT_EQ(ascender(), own) << "leaving Japanese forgets the faces, so the font comes back as it is";
}

TEST(StartUp, SceneFilesAskTheDeviceTextureTableForLighterTextures) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    const auto ask = kelvor::collada::GetTextureByDeviceCapability;
    ASSERT_TRUE(ask);
    // The row names a texture for the low and the middle class and none for the high one. It is
    // added as "rock.png" but asked for as "Rock.PNG", so the lookup must not depend on case.
    VariableRes::GetInstance()->AddVarTextures("rock.png", "rock_low.png", "rock_mid.png");
    const std::int32_t capability = AppSession::current().deviceCapability;
    const struct {
        std::int32_t capability;
        const char* answer;
    } cases[] = {
        {VariableRes::Low, "rock_low.png"}, {VariableRes::Middle, "rock_mid.png"}, {VariableRes::High, nullptr}};
    for (const auto& [device, answer] : cases) {
        AppSession::current().deviceCapability = device;
        const char* given = ask("Rock.PNG");
        // Null becomes the same word on both sides, so the row for High, which expects no answer,
        // goes through the same comparison as the others.
        EXPECT_STREQ(given ? given : "(none)", answer ? answer : "(none)") << device;
    }
    // Put back before the last question, which is about a name with no row and expects null.
    AppSession::current().deviceCapability = capability;
    EXPECT_EQ(ask("other.png"), nullptr);
}

// Every question that the world's objects and the characters ask of the game above them is answered by the running
// game once global loading has run; forgotten, each has its neutral answer again.
TEST(StartUp, TheWorldsAndTheCharactersQuestionsAreAnsweredByTheRunningGame) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    // The ports have different types, so their addresses are gathered as plain pointers. Calling
    // the same lambda twice keeps the order, so an index stands for the same port in both lists.
    const auto answers = [] {
        return std::vector<const void*>{
            &ports::get<ICurrentCamera>(), &ports::get<ILevelPhysics>(), &ports::get<IScriptEvents>(),
            &ports::get<IQuestTrigger>(),  &ports::get<IRacing>(),       &ports::get<IFieldPopup>(),
            &ports::get<IShopClosing>(),   &ports::get<IScene3D>(),      &ports::get<IMenuEventPost>()};
    };
    const std::vector<const void*> running = answers();
    // The addresses of the running game's answers have to be taken before this call. They are only
    // compared afterwards, never followed.
    ForgetGameWorldServices();
    const std::vector<const void*> neutral = answers();
    for (std::size_t port = 0; port < running.size(); ++port)
        EXPECT_NE(running[port], neutral[port]) << "the port " << port << " of the list is answered by the game";
}

// What the dialogue, the scene, the level's look and the field's controls hold is reached from the floors below only
// through the ports that those floors declare, each answered by the role of the running flow that holds it.
TEST(StartUp, TheRolesStateIsAskedThroughThePortsOfTheFloorsBelow) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    GameFlow& flow = support::state();
    // Declared after the game and so destroyed before it. The flow is handed its address below and
    // must have let go of it by the end of the test, which ForgetTalkPartner and ForgetFocus see
    // to.
    CCharNPC townsman;

    IDialogue& dialogue = ports::get<IDialogue>();
    dialogue.Set_TalkList(11, 21);
    // Two entries, so that the size shows the list growing and not being replaced; entry 1 is this
    // one, and its second number, 22, is the text's id.
    dialogue.Set_TalkList(12, 22);
    EXPECT_EQ(dialogue.TalkListSize(), 2u);
    EXPECT_EQ(flow.dialog().talkList.at(1).dialogTextId, 22u);
    flow.setUp().talkPartner(&townsman);
    dialogue.ForgetTalkPartner(&townsman);
    EXPECT_EQ(flow.dialog().partner, nullptr);

    ILevelLook& look = ports::get<ILevelLook>();
    look.SetFogRange(120, 900);
    look.SetFarClip(4000);
    look.SetBGAmbientColor({10, 20, 30, 255});
    EXPECT_EQ(flow.environment().fog.start, 120);
    EXPECT_EQ(flow.environment().fog.end, 900);
    EXPECT_EQ(flow.environment().farClip, 4000);
    EXPECT_EQ(flow.environment().ambient, (kelvor::video::SColor{10, 20, 30, 255}));

    // The same character is made both the talk target and the focus, so one call to ForgetFocus
    // has to clear both. Its answer tells whether there was anything to forget: true the first
    // time, false the second.
    flow.setUp().talkTarget(&townsman).focusObject(&townsman);
    EXPECT_EQ(ports::get<ITalkTarget>().TalkTarget(), &townsman);
    EXPECT_TRUE(ports::get<IFieldFocus>().ForgetFocus(townsman));
    EXPECT_EQ(flow.focus().object, nullptr);
    EXPECT_EQ(ports::get<ITalkTarget>().TalkTarget(), nullptr);
    EXPECT_FALSE(ports::get<IFieldFocus>().ForgetFocus(townsman)) << "forgotten once";

    // The pause is set through one port and read through another as well as in the flow's own
    // data, so all three must share one state.
    ports::get<ISceneControl>().SetPauseByButton(true, false);
    EXPECT_TRUE(ports::get<IPlayersPause>().PausedByPlayer());
    EXPECT_TRUE(flow.pause().byUser);
    ports::get<ISceneControl>().SetPauseByButton(false, false);
    EXPECT_FALSE(ports::get<IPlayersPause>().PausedByPlayer());
    EXPECT_FALSE(ports::get<ISceneControl>().CutSceneSkipped());
}

TEST(StartUp, TheBagAnswersToTheRunningGame) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    EXPECT_STREQ(CTextManager::GetInstance()->GetStr(0), "New Game") << "texts come from the game's text table";
    EXPECT_FALSE(ports::get<IEquipmentAnnouncing>().announcesEquipment()) << "nothing is announced outside the field";
    // The sound manager keeps the name of the last effect played, which lets the test tell that
    // the port reached it without listening for a sound.
    ports::get<ITradeSound>().playTradeSound();
    ASSERT_TRUE(KiruSoundManager::instance());
    EXPECT_EQ(KiruSoundManager::instance()->GetLastEffectName(), "Sound_Menu_Buy");

    // A placed item reaches the trophies.
    CTrophyProc& trophies = *CTrophyProc::GetInstance();
    // A copy and not a pointer, because the next line changes the trophy in place; the copy is
    // written back once the check is done.
    const CTrophyProc::tQuestTrophy kept = *trophies.GetTrophy(23);
    trophies.SetTrophySubject(23, TT_ITEM_OBTAINED, {21001});
    CInventory& bag = *CInventory::GetInstance();
    ASSERT_TRUE(bag.AddItemID(21001, -1, 1));
    EXPECT_EQ(trophies.GetTrophy(23)->subjects.back().reached.count(21001u), 1u);
    // Takes out the one item added above, so that the bag holds no more of it than before.
    bag.RemoveItemID(21001, 1);
    *trophies.GetTrophy(23) = kept;

    // Each of the bag's questions is the game's, not the neutral answer that it has once cleared.
    const std::vector<const void*> running{&ports::get<IItemPlaced>(), &ports::get<ITradeSound>(),
                                           &ports::get<IEquipmentAnnouncing>(), &ports::get<IPartySkills>()};
    // The four are cleared only after their addresses were taken; asking again then gives the
    // neutral answers. Both lists name the ports in the same order, so the comparison by index is
    // between like and like.
    ports::clear<IItemPlaced>();
    ports::clear<ITradeSound>();
    ports::clear<IEquipmentAnnouncing>();
    ports::clear<IPartySkills>();
    const std::vector<const void*> neutral{&ports::get<IItemPlaced>(), &ports::get<ITradeSound>(),
                                           &ports::get<IEquipmentAnnouncing>(), &ports::get<IPartySkills>()};
    for (std::size_t port = 0; port < running.size(); ++port)
        EXPECT_NE(running[port], neutral[port]) << "the port " << port << " of the list is answered by the game";
}

/// The text that a screen's field shows.
std::string shownText(int screen, const char* path) {
    // A missing screen or field gives a readable text instead of a null pointer, from which a
    // std::string must not be made. The caller's comparison then fails and says why.
    IMenuBase* menu = Application::running()->getMenuMgr()->getScreen(screen);
    const char* text = menu ? menu->GetText(path) : nullptr;
    return text ? text : "(no field)";
}

TEST(Languages, TheTitleAndTheOptionsShowTheirWordsInTheChosenLanguage) {
    const support::TempFolder saves;
    const struct {
        int language;
        const char* newGame;
        const char* heading;
    } cases[] = {{0, "New Game", "Settings"}, {1, "Nouvelle partie", "R\xc3\xa9glages"}};
    for (const auto& expected : cases) {
        // The games share one save folder, so the second may start in the language saved by the
        // first; each sets its own language before anything is read.
        RunningGame game(RunningGame::Settings{.saveFolder = saves.path()});
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
        Application::running()->getMenuMgr()->SetLocalization(expected.language, false);
        game.tap(400, 240);
        ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 3));
        // Entering the state is not enough: one more frame runs before the field's text is read,
        // and likewise after the options are opened below.
        game.frame();
        EXPECT_EQ(shownText(MENU_MAIN_MENU, "btn_new.label"), expected.newGame);
        ASSERT_TRUE(game.tapCharacter(MENU_MAIN_MENU, "btn_options"));
        game.frame();
        EXPECT_EQ(shownText(MENU_OPTION, "title"), expected.heading);
    }
}

}  // namespace

namespace {

TEST(Pausing, ASystemPauseSuspendsTheSoundOnceAndAResumeBringsItBack) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle(3));
    kiru::KiruEngine& engine = kiru::KiruEngine::GetKiruEngine();
    appPause();
    // Paused twice but resumed once: the second pause must not suspend the engine again, or the
    // single resume below would leave the sound off.
    appPause();
    EXPECT_TRUE(engine.IsEngineSuspended());
    EXPECT_TRUE(machine().pause().bySystem);
    appResume();
    EXPECT_FALSE(engine.IsEngineSuspended()) << "as many resumes as suspensions";
    // The engine is back as soon as appResume returns, whereas the flow's own pause flag is
    // checked only after a few frames have run.
    game.runFrames(3);
    EXPECT_FALSE(machine().pause().bySystem);
}

TEST(Keys, BackAsksToQuitFromTheTitleAndLeavesLoadingForTheBackground) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_GLOBAL_LOADING));
    // 4 is Android's code for the back key. During loading it sends the game to the background and
    // leaves the state as it was.
    appKeyReleased(4);
    game.frame();
    EXPECT_EQ(game.host.backgrounds, 1);
    EXPECT_EQ(game.state(), GAME_GLOBAL_LOADING);

    // The same game goes on from loading to the title, where the same key now raises the question
    // instead.
    ASSERT_TRUE(game.toTitle(3));
    game.frame();
    appKeyReleased(4);
    game.frame();
    EXPECT_TRUE(AppSession::current().quitQuestionShown);
    AppSession::current().quitQuestionShown = false;
}

}  // namespace

namespace {

TEST(SampleMenus, APictureTakesAButtonsPlaceAtItsOwnSizeOrFillingTheButton) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle(3));
    game.frame();
    IMenuBase& title = *Application::running()->getMenuMgr()->getScreen(MENU_MAIN_MENU);
    const auto texture = Application::running()->getTextureMgr()->addTexture({16, 8}, "picture",
                                                                             kelvor::video::E_PIXEL_FORMAT::R8G8B8A8);
    ASSERT_TRUE(texture);
    // A path that finds nothing leaves the rectangle as it was constructed, so the comparisons of
    // edges below are what would show it.
    const auto boundOf = [&](const char* path) {
        qbswf::rect bound;
        qbswf::character* character = title.Find(path);
        if (character) character->get_bound(&bound);
        return bound;
    };
    const qbswf::rect button = boundOf("btn_help");
    // Kept only to be compared with what the name finds later; it is not followed once the picture
    // has taken its place.
    qbswf::character* before = title.Find("btn_help");

    ASSERT_TRUE(title.SetTexture("btn_help", texture.get(), true));
    EXPECT_NE(title.Find("btn_help"), before) << "the picture stands in its place, under its name";
    const qbswf::rect filled = boundOf("btn_help");
    EXPECT_NEAR(filled.x_min, button.x_min, 1);
    EXPECT_NEAR(filled.x_max, button.x_max, 1);
    EXPECT_NEAR(filled.y_min, button.y_min, 1);
    EXPECT_NEAR(filled.y_max, button.y_max, 1);

    const qbswf::rect quit = boundOf("btn_quit");
    ASSERT_TRUE(title.SetTexture("btn_quit", texture.get(), false));
    const qbswf::rect natural = boundOf("btn_quit");
    // Flash movies measure in twips, 20 to a pixel, so the picture of 16 by 8 pixels must measure
    // 320 by 160.
    EXPECT_NEAR(natural.x_max - natural.x_min, 16 * 20, 1);
    EXPECT_NEAR(natural.y_max - natural.y_min, 8 * 20, 1);
    EXPECT_NEAR(natural.x_min, quit.x_min, 1) << "at the button's own place";

    // A name that is not found is answered with false, and the null glyph text below with true.
    EXPECT_FALSE(title.SetTexture("btn_nothing", texture.get(), true));
    EXPECT_FALSE(title.ReplaceTexture("nothing_exported", texture.get()));
    EXPECT_TRUE(title.PreloadGlyphs(nullptr));
    // Both ways of bringing textures in and out leave the screen drawable.
    qbswf::player_context* context = Application::running()->getMenuLayer()->GetDefaultContext();
    RenderQZ::UnloadTextures(context);
    RenderQZ::ForceTexturesToVRAM(true, context);
    // Drawing a frame after the textures were unloaded and brought in again is the check itself:
    // it has to get through.
    game.frame();
}

TEST(SampleMenus, TheTitlesOptionsButtonOpensTheOptionsAndBackClosesThem) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle(3));
    game.frame();
    MenuMgr& menus = *Application::running()->getMenuMgr();
    ASSERT_TRUE(menus.Get_MainMenu()->hasRoot()) << "the sample has a title movie";
    ASSERT_TRUE(game.tapCharacter(MENU_MAIN_MENU, "btn_options"));
    EXPECT_TRUE(menus.isEnabled(MENU_OPTION));
    EXPECT_TRUE(menus.getOption()->isOpen());

    // While the options are up, the frame applies what the player sets.
    const int effects = GameOption::GetInstance()->getFXVolume();
    // A setting of 4 must arrive as 40 in the sound manager, ten for each step, and only once a
    // frame has run with the options open.
    GameOption::GetInstance()->setFXVolume(4);
    game.frame();
    EXPECT_FLOAT_EQ(KiruSoundManager::instance()->GetSoundVolume(2), 40);
    GameOption::GetInstance()->setFXVolume(effects);

    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_back"));
    EXPECT_FALSE(menus.getOption()->isOpen());
    // Asked before the tap on a name that does not exist, so it speaks for the two real buttons:
    // the game has handled each command that they sent.
    EXPECT_TRUE(game.takeUnhandledCommands().empty());
    EXPECT_FALSE(game.tapCharacter(MENU_OPTION, "btn_nothing"));
}

// The host may make its activity anew while the library stays loaded: the game starts again in the same process,
// and the battle scripts run again, each time over the new game's character manager.
TEST(GameStart, ASecondStartInTheSameProcessGivesEachSkillItsStatesAndEachQuestItsRewardsOnce) {
    // Vuvodud's limit break plays one state; everyone's attack moves, strikes and moves back (setskillinfo.lua).
    constexpr int kAttack = 2;
    constexpr int kLimitBreak = 150;
    constexpr std::uint32_t kElderQuest = 110;
    std::size_t skills = 0;
    for (int start = 1; start <= 2; ++start) {
        RunningGame game;
        // The global loading has run the battle scripts by the splash.
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH, 900)) << "start " << start;
        CCharacterManager& manager = *CCharacterManager::GetInstance();
        // Lists appended to what an earlier start left would show here on the second pass, as 2
        // states and 6 in place of 1 and 3.
        EXPECT_EQ(manager.MutableSkillInfo()[kLimitBreak].listState.size(), 1u) << "start " << start;
        EXPECT_EQ(manager.MutableSkillInfo()[kAttack].listState.size(), 3u) << "start " << start;
        EXPECT_EQ(manager.MutableLimitBreakNames()[kLimitBreak], "dawn_edge");
        // The story's dictionaries: the elder's quest pays its gold and its potion, and starts its script, once.
        const _tQuestReward* reward = CQuestReward::GetInstance()->GetReward(kElderQuest);
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->size(), 2u) << "start " << start;
        const CQuest* elder = CQuestDictoinary::GetInstance()->GetQuest(kElderQuest);
        ASSERT_NE(elder, nullptr);
        EXPECT_EQ(elder->targets.size(), 1u) << "start " << start;
        EXPECT_EQ(CQuestDictoinary::GetInstance()->events[QT_TALK_START][kElderQuest].size(), 1u) << "start " << start;
        // The number of skills is not written down here: the first start's count is the measure,
        // so this check can fail only on the second.
        if (start == 1) skills = manager.MutableCharacterInfo()["vuvodud"].m_listSkill.size();
        EXPECT_EQ(manager.MutableCharacterInfo()["vuvodud"].m_listSkill.size(), skills) << "start " << start;
    }
}

// What a first start did in memory is no part of the next one's, with a save folder of its own: the items are the
// table's and no trophy is done or begun, nor registered twice.
TEST(GameStart, ASecondStartInTheSameProcessReadsTheItemsAndTheTrophiesAfresh) {
    constexpr std::uint32_t kHarbourBlade = 12002;
    constexpr std::uint32_t kHarbourBladePrice = 120;  // the sample's item table
    constexpr std::uint32_t kBladeTrophy = 0;
    constexpr std::uint32_t kShardTrophy = 2;  // three shards to collect
    constexpr std::uint32_t kFirstShard = 31001;
    constexpr std::size_t kTrophiesForItems = 2;  // TrophyDefine.lua
    for (int start = 1; start <= 2; ++start) {
        RunningGame game;
        CTrophyProc& trophies = *CTrophyProc::GetInstance();
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH, 900)) << "start " << start;
        CItemManager& items = *CItemManager::GetInstance();
        EXPECT_EQ(items.GetItem(kHarbourBlade).m_price, kHarbourBladePrice) << "start " << start;
        // Compared with an empty value of the member's own type, which stands for no trophy done
        // whatever that type is.
        EXPECT_EQ(trophies.trophyDone, decltype(trophies.trophyDone){}) << "start " << start;
        EXPECT_EQ(trophies.triggerLists[TT_ITEM_OBTAINED].size(), kTrophiesForItems) << "start " << start;
        ASSERT_EQ(trophies.GetTrophy(kShardTrophy)->subjects.size(), 1u) << "start " << start;
        EXPECT_TRUE(trophies.GetTrophy(kShardTrophy)->subjects[0].reached.empty()) << "start " << start;
        // What the first start leaves behind: a blade of another price, a trophy done and one begun.
        CItem cheaper = items.GetItem(kHarbourBlade);
        cheaper.m_price = 1;
        // The item above is a copy, so it outlives the row removed here and can be added again
        // under the same id with its new price.
        items.RemoveItemTable(kHarbourBlade);
        items.AddItemTable(cheaper);
        trophies.DoTrophyComplete(kBladeTrophy);
        // One shard of the three, so this trophy is begun but not done: its subject has reached 1.
        // The second pass must find it empty again.
        trophies.OnTrigger(TT_ITEM_OBTAINED, kFirstShard);
        EXPECT_EQ(trophies.GetTrophy(kShardTrophy)->subjects[0].reached.size(), 1u);
    }
}

}  // namespace
