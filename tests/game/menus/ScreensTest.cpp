/*
 * Drives the title and the options through the commands that their movies send, then reads the
 * outcome from the log in the movie, the events posted to the recording state and the stored
 * options. The fixture builds both movies in memory and loads them once the application is
 * running. A test opens a screen with init, empties the log or the event list where earlier
 * entries would blur the result, sends OnFSCommand and compares. Options, texts and packed mode
 * are shared by the whole process, so whatever a test changes there has to be put back.
 */
#include "game/app/Application.h"
#include "game/data/CTextManager.h"
#include "game/data/DataFiles.h"
#include "game/data/TextNumbers.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/menus/title/UI_Option.h"
#include "platform/Bytes.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/timeline/player_settings.h"
#include "qbswf/timeline/root.h"
#include "support/NullDevice.h"
#include "support/RecordingState.h"
#include "support/ScreenMovies.h"
#include "support/TempFolder.h"
#include "tools/swf/Movie.h"
#include "tools/swf/Tags.h"
#include "tools/tables/TableWriter.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

/// The title and the options on movies made here: each function writes its name into _root.log, and the title has
/// a button "btn_new" at (100, 60), 50 by 40 pixels.
class Screens : public support::ScreenMovies {
protected:
    Screens() {
        // Samples the music volume at the moment an event is handled, which lets a test tell
        // whether the event was posted before or after the value changed.
        state.onEvent = [this] { musicVolumes.push_back(GameOption::GetInstance()->getMusicVolume()); };
        Application::running()->installStateMachine(&state);
        EXPECT_TRUE(Application::running()->Init(device.get()));
        const std::string log = "function note(name) { _root.log += name + \",\"; }\n_root.log = \"\";\n";
        std::string title = log;
        for (const char* name : {"setStr", "setHelpStr", "setAboutStr", "init", "enableMQP", "forcePressBack",
                                 "freeTga", "setInfo", "hideKoreanGRB", "showKoreanGRB", "initHelpMode"})
            title += std::string("function ") + name + "() { note(\"" + name + "\"); }\n";
        std::string buttonCode = "function onPress() { _root.note(\"press\"); }\n";
        // The box is shape 1, and sprite 2 wraps it because a sprite can carry the onPress code
        // that a bare shape cannot. Placed at (100, 60), the button reaches to about (150, 100).
        files["data/swf/Menus/mainMenu.swf"] = swf::write(swf::Movie{
            .tags = {defineBox(1, 50, 40),
                     swf::defineSprite(2, {swf::place({.id = 1}), script(buttonCode), swf::showFrame()}),
                     swf::place({.depth = 1, .id = 2, .name = "btn_new", .matrix = swf::Matrix::atPixel(100, 60)}),
                     script(title), swf::showFrame()}});
        std::string option = log + "function setStr() { note(\"setStr\"); }\nfunction init() { note(\"init\"); }\n";
        files["data/swf/Menus/option.swf"] = swf::write(swf::Movie{.tags = {script(option), swf::showFrame()}});
        menus->LoadSwf(MENU_MAIN_MENU);
        menus->LoadSwf(MENU_OPTION);
    }
    ~Screens() override {
        // The movies go before the context that they were made on.
        menus.reset();
        // Both are singletons that outlive the fixture, so values left here would show up in the
        // next test.
        GameOption::GetInstance()->resetToDefaults();
        CTextManager::GetInstance()->Clear();
        Application::running()->Release();
    }

    UI_MainMenu& title() {
        UI_MainMenu& screen = *menus->Get_MainMenu();
        // Opening the title logs calls of its own. They are dropped here, so that a test's first
        // takeLog holds just what its own commands caused.
        screen.init();
        screen.SetViewport(0, 0, 480, 320);
        takeLog(screen);
        return screen;
    }

    support::NullDevice device;
    support::RecordingState state;
    std::vector<int> musicVolumes;  ///< As each event arrived.
    // This initializer runs before the constructor's body, so the menus exist before Init is
    // called, and LoadSwf can use them after it.
    std::unique_ptr<MenuMgr> menus = lentMenus();
};

TEST_F(Screens, ANewGameWithoutSavesStartsAtOnce) {
    UI_MainMenu& screen = title();
    screen.OnFSCommand("2", "");
    EXPECT_EQ(state.events, std::vector<int>{4});
    EXPECT_TRUE(menus->isEnabled(MENU_MAIN_MENU));
}

TEST_F(Screens, BackStepsFromAboutToInformationToTheTop) {
    UI_MainMenu& screen = title();
    screen.OnFSCommand("12", "");
    EXPECT_EQ(screen.getPageState(), UI_MainMenu::About);
    EXPECT_EQ(takeLog(screen), "hideKoreanGRB,");
    // The last step starts at the top already: the page stays, yet the movie is still told
    // forcePressBack, hence three entries for two changes of page.
    const int expected[] = {UI_MainMenu::Information, UI_MainMenu::Top, UI_MainMenu::Top};
    for (int page : expected) {
        screen.goBack();
        EXPECT_EQ(screen.getPageState(), page);
    }
    EXPECT_EQ(takeLog(screen), "forcePressBack,forcePressBack,forcePressBack,");
}

TEST_F(Screens, ASyntheticCursorPressesOnTheTitleOnly) {
    UI_MainMenu& screen = title();
    // The point (120, 80) lies within the button, which starts at (100, 60) and is 50 by 40, so
    // its onPress runs.
    screen.OnFSCommand("17", "120|80|1");
    EXPECT_EQ(takeLog(screen), "press,");
    EXPECT_EQ(screen.getEventResult(), 1);
    screen.OnFSCommand("17", "garbage");
    EXPECT_EQ(takeLog(screen), "");
}

TEST_F(Screens, TheAboutPageShowsThisBuildsVersion) {
    // Longer than the page's text ever was, so that nothing may be cut.
    const std::string longText(6000, 'x');
    // Only the first version in the line is replaced: V1.0.0 becomes V1.0.8, while the one in
    // parentheses stays. A line without a version is unchanged, and a name between double colons
    // turns into coloured markup.
    const struct {
        const char* first;
        const char* shown;
    } cases[] = {{"Sollerand V1.0.0 (V1.0.0)", "Sollerand V1.0.8 (V1.0.0)"},
                 {"Sollerand", "Sollerand"},
                 {"::Sollerand:: V1.0.0", "<font color='#00ffff'>Sollerand</font> V1.0.8"},
                 {longText.c_str(), longText.c_str()}};
    for (const auto& [first, shown] : cases) {
        support::TempDataFolder data;
        // Just the first and the last row get a text. The count of 47 line ends below shows that
        // rows without one still take their line.
        useTexts({{text_ids::kAboutLines.first, first}, {text_ids::kAboutLines.last(), "The end"}}, data);
        const std::string about = UI_MainMenu::aboutText();
        EXPECT_EQ(about.substr(0, about.find('\n')), shown);
        EXPECT_TRUE(about.ends_with("The end\n"));
        EXPECT_EQ(std::count(about.begin(), about.end(), '\n'), 47);
    }
}

TEST_F(Screens, OptionsKeepTheLanguageUntilConfirmed) {
    // The data has texts in English and in French alone.
    support::TempDataFolder data;
    useTexts({{0, "New Game"}}, data);
    data.write("TEXT_VALUE_FR.she", data.read("TEXT_VALUE.she"));
    // Read loose from that folder, as the game reads an unpacked data folder.
    GameCommon::setPackedMode(false);
    UI_Option& options = *menus->getOption();
    options.init(UI_Option::FromMainMenu);
    EXPECT_TRUE(menus->isEnabled(MENU_OPTION));
    EXPECT_EQ(takeLog(options), "setStr,init,");
    // German has no texts in the sample: it is not offered, and choosing it keeps the language chosen before.
    options.OnFSCommand("9", "1");
    options.OnFSCommand("9", "2");
    EXPECT_EQ(GameOption::GetInstance()->getLanguage(), 0) << "not before the confirmation";

    // Command 1 confirms. Of the choices 1 and 2 above, 1 is the one that was kept, so it becomes
    // the language now; the options then close and the title is initialised afresh to show its
    // texts in it.
    options.OnFSCommand("1", "");
    EXPECT_EQ(GameOption::GetInstance()->getLanguage(), 1);
    EXPECT_EQ(state.events, std::vector<int>{22});
    EXPECT_FALSE(options.isOpen());
    EXPECT_EQ(takeLog(*menus->Get_MainMenu()), "setStr,setHelpStr,setAboutStr,init,enableMQP,enableMQP,")
        << "the title opens again";
    // The mode is global, and later tests expect to read packed data again.
    GameCommon::setPackedMode(true);
}

TEST_F(Screens, OptionsPostTheVolumeEventBeforeTheValueChanges) {
    UI_Option& options = *menus->getOption();
    options.init(UI_Option::FromMainMenu);
    const int before = GameOption::GetInstance()->getMusicVolume();
    // The test sets the volume to 0, so a volume that was 0 already could not show which came
    // first, the event or the change.
    ASSERT_NE(before, 0);
    state.events.clear();
    musicVolumes.clear();
    options.OnFSCommand("2", "0");
    EXPECT_EQ(state.events, std::vector<int>{10042});
    EXPECT_EQ(musicVolumes, std::vector<int>{before}) << "the event comes first";
    EXPECT_EQ(GameOption::GetInstance()->getMusicVolume(), 0);
    // Unlike the language, the battle speed takes effect at once, without command 1.
    options.OnFSCommand("7", "5");
    EXPECT_EQ(GameOption::GetInstance()->getBattleSpeed(), 5);
}

TEST_F(Screens, OptionsOpenedFromTheInGameMenuGiveItBackWhenConfirmed) {
    UI_Option& options = *menus->getOption();
    // Where the options were opened from decides what a confirmation brings back: here the in-game
    // menu, in the test above with FromMainMenu the title.
    options.init(UI_Option::FromInGameMenu);
    state.events.clear();
    options.OnFSCommand("1", "");
    EXPECT_TRUE(menus->isEnabled(MENU_IN_GAME_MENU));
    EXPECT_EQ(state.events, (std::vector<int>{16, 22})) << "the menu opens again, then the options are saved";
}

}  // namespace
