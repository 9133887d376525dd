/*
 * Runs the field, save, in-game and title screens on small Flash movies built in memory, so no art
 * files are needed for most tests. A test drives a screen by calling it directly or by sending
 * OnFSCommand, the way its movie would. The results are read from two places: the calls that the
 * movie logged in _root.log, and the menu events that the screen posted to the recording state.
 * Both are emptied as they are read, so each expectation covers just what happened since the last
 * read, and the order of statements in a test matters. Questions asked by one screen are answered
 * through the UI_GetItem screen, which owns the popups.
 */
#include "game/app/Application.h"
#include "game/data/AppSession.h"
#include "game/data/CTextManager.h"
#include "game/data/DataFiles.h"
#include "game/data/FormatText.h"
#include "game/data/GameState.h"
#include "game/data/M_State.h"
#include "game/data/TextNumbers.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/field/UI_Loading.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "game/save/SaveFile.h"
#include "game/save/SaveSlots.h"
#include "game/world/CResourceDic.h"
#include "kelvor/core/SEvent.h"
#include "platform/Bytes.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/timeline/root.h"
#include "support/NullDevice.h"
#include "support/RunningGame.h"
#include "support/ScreenMovies.h"
#include "support/TempFolder.h"
#include "tools/swf/Movie.h"
#include "tools/swf/Tags.h"
#include "tools/swf/Text.h"
#include "tools/tables/TableWriter.h"

#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Installed as the application's state machine, so the menu events that screens post end up here
// in the order they were posted. The rest of the state interface does nothing.
struct RecordingState final : M_State {
    std::vector<_QzMenuEvent> events;
    void Initialize() override {}
    void Finalize() override {}
    void Set_Child_State(StateCode) override {}
    void Update() override {}
    void Render() override {}
    void onQzMenuEvent(const _QzMenuEvent& event) override { events.push_back(event); }

    // Leaves the events in place, for tests that go on to look at an event's other fields after
    // checking the ids.
    std::vector<int> ids() const {
        std::vector<int> list;
        for (const _QzMenuEvent& event : events) list.push_back(static_cast<int>(event.id));
        return list;
    }
    // Empties the list as well, so the next expectation cannot be satisfied by an event from an
    // earlier step.
    std::vector<int> takeIds() {
        std::vector<int> list = ids();
        events.clear();
        return list;
    }
};

/// A movie whose functions write "name(first,second)" into _root.log, one entry after another.
std::string loggingScript(std::initializer_list<const char*> functions) {
    // Arguments that are undefined are left out of an entry: a call without arguments logs
    // "init;", one with a single argument "init(1);". An empty string is not undefined, so two
    // empty texts log "setStr(,);".
    std::string source =
        "_root.log = \"\";\n"
        "function note(name, a, b) {\n"
        "    var entry = name;\n"
        "    if (a != undefined) entry += \"(\" + a;\n"
        "    if (b != undefined) entry += \",\" + b;\n"
        "    if (a != undefined) entry += \")\";\n"
        "    _root.log += entry + \";\";\n"
        "}\n";
    // Each stub declares two parameters, so further arguments of a call are dropped from the log.
    // A setPopup call with "Save?", "Yes" and "No" is logged as "setPopup(Save?,Yes);".
    for (const char* name : functions)
        source += std::string("function ") + name + "(a, b) { note(\"" + name + "\", a, b); }\n";
    return source;
}

/// Every printable ASCII character one em wide.
swf::Tag measuringFont() {
    // The font is given id 2 below, which is the fontId that the "widthTool" field of the dialog
    // movie refers to.
    swf::Font font{.name = "Measure"};
    for (int code = 32; code < 127; ++code) font.codes.push_back(code);
    // An em is 1024 font units. In a field 200 twips high, which is 10 pixels, each character is
    // therefore 10 pixels wide, and the tests can count widths as ten times the length.
    font.advances = std::vector<int>(font.codes.size(), 1024);
    font.ascent = 800;
    font.descent = 224;
    return swf::defineFont(2, font);
}

/// The screens of the field, each on a movie made here that logs what the screen calls.
class FieldScreens : public support::ScreenMovies {
protected:
    // The movies have to be in the file table before a screen is switched on, because switching on
    // is what reads them. The recorder is installed first, so that no event posted later is
    // missed.
    FieldScreens() {
        Application::running()->installStateMachine(&state);
        EXPECT_TRUE(Application::running()->Init(device.get()));
        // The conversation box measures its lines in a hidden field of its movie.
        movie("dialog",
              loggingScript({"setStr", "cleanText", "setTextMultiLine", "showNameDialog", "setNameText", "showDialog",
                             "setDialogMode", "setPopupText", "setShowSkip", "setShowSkipManual"}),
              {measuringFont(), swf::defineEditText(1, {.bound = {0, 20000, 0, 400}, .fontId = 2, .height = 200}),
               swf::place({.depth = 1, .id = 1, .name = "widthTool"})});
        movie("dialog_debug", loggingScript({"setText"}));
        movie("getItem", loggingScript({"setm_nLeftRightMode", "setButton", "setPauseBtn", "setPopup", "setsinglePopup",
                                        "hidePopup", "hideSinglePopup", "setInfoPopup"}));
        movie("joystick", loggingScript({"SetJoystickShow", "SetJoystickHide", "initJoystickMode"}));
        // The wrapper keeps the logging stub in logButton and passes it two of the seven
        // arguments. The five texts would not fit in a log entry, so they go to _root.shown, which
        // an unused slot leaves as it was.
        movie("saveLoad",
              loggingScript({"setStr", "init", "setSaveLoadButton", "hideSaveLoad"}) +
                  // A used slot's texts, as the last button showed them.
                  "var logButton = setSaveLoadButton;\n"
                  "setSaveLoadButton = function(used, slot, map, label, time, level, chapter) {\n"
                  "    logButton(used, slot);\n"
                  "    if (used) _root.shown = map + \"/\" + label + \"/\" + time + \"/\" + level + \"/\" + chapter;\n"
                  "};\n");
        movie("inGameMenu", loggingScript({"setStr", "init", "setCharList", "visibleInGameMenu"}));
        movie("mainMenu",
              loggingScript({"setStr", "setHelpStr", "setAboutStr", "init", "enableMQP", "freeTga", "initHelpMode"}));
        movie("option", loggingScript({"setStr", "init"}));
        // This makes the screen objects without loading their movies, so a test can still see a
        // screen as unloaded. Screens that are not in this list, such as the world map and the
        // loading screen, are made by the tests that need them.
        for (int id : {MENU_JOYSTICK, MENU_DIALOG, MENU_DIALOG_DEBUG, MENU_IN_GAME_MENU, MENU_MAIN_MENU, MENU_SAVE_LOAD,
                       MENU_OPTION, MENU_GET_ITEM})
            menus->LoadSwf(id);
    }
    // The screens are destroyed while the application is still up, and the application is released
    // last of the objects. The options, texts and session flag are shared by the whole process, so
    // they are put back here to keep one test from changing the next.
    ~FieldScreens() override {
        menus.reset();
        GameState::FreeInstance();
        GameOption::GetInstance()->resetToDefaults();
        CTextManager::GetInstance()->Clear();
        Application::running()->Release();
        AppSession::current().quitQuestionShown = false;
    }

    // The caller's tags come first, so a font is defined before the field that uses it and the
    // field before it is placed. The script runs in the first frame, which showFrame closes. A
    // second call with the same name replaces the movie.
    void movie(const std::string& name, const std::string& source, swf::Tags tags = {}) {
        tags.push_back(script(source));
        tags.push_back(swf::showFrame());
        files["data/swf/Menus/" + name + ".swf"] = swf::write(swf::Movie{.tags = tags});
    }

    /// Switches the screen on, so that its movie is loaded, and forgets what it logged so far.
    template <class Screen>
    Screen& open(int id) {
        // Screen must be the class that the manager makes for this id, since the result of the
        // cast is dereferenced without a test. The log is emptied because loading already makes
        // calls that a test does not want to see.
        menus->setUIProcessEnable(id, true);
        auto& screen = *dynamic_cast<Screen*>(menus->getScreen(id));
        takeLog(screen);
        return screen;
    }

    // The application is given pointers to the device and the state. As members they outlive the
    // destructor's body, where the application is released.
    support::NullDevice device;
    RecordingState state;
    std::unique_ptr<MenuMgr> menus = lentMenus();
};

// The conversation box.

TEST_F(FieldScreens, ABarEndsAPageAndALineFeedOnlyALine) {
    UI_Dialog& box = open<UI_Dialog>(MENU_DIALOG);
    // A page holds two lines. That is why the third line of "One\nTwo\nThree" starts a second page
    // although the text has no bar.
    const struct {
        const char* text;
        std::vector<std::pair<std::string, std::string>> pages;
    } cases[] = {
        {"Hello|World", {{"Hello", ""}, {"World", ""}}},
        {"Hello\nWorld", {{"Hello", "World"}}},
        {"Hello|X", {{"Hello", ""}, {"X", ""}}},
        {"One\nTwo\nThree", {{"One", "Two"}, {"Three", ""}}},
    };
    // The same box is used for all the cases, so this also shows that initPage drops the pages of
    // the text before and starts again at page 0.
    for (const auto& [text, expected] : cases) {
        box.initPage(text);
        std::vector<std::pair<std::string, std::string>> pages;
        for (const UI_Dialog::Page& page : box.pages()) pages.emplace_back(page.lines[0], page.lines[1]);
        EXPECT_EQ(pages, expected) << text;
        EXPECT_EQ(box.getCurrentPage(), 0);
        EXPECT_TRUE(box.isTyping());
    }
    EXPECT_GT(box.getWidthMeasurements(), 0) << "every line is measured in the movie's field";
    EXPECT_EQ(std::string(box.GetText("_root.widthTool")), "") << "the measuring field is left empty";
}

TEST_F(FieldScreens, LinesBreakWhereTheMoviesFieldMeasuresThemTooWide) {
    UI_Dialog& box = open<UI_Dialog>(MENU_DIALOG);
    // Five characters of 10 pixels each.
    EXPECT_EQ(box.getStrWidth("Hello"), 50) << "the measuring font is ten units a character";
    // Six words of eight letters and five spaces are 53 characters, or 530 pixels. Four words with
    // their spaces take 360 and fit, while the fifth word would end at 440, so the line breaks
    // after the fourth space.
    const std::string words = "abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh";
    box.initPage(words.c_str());
    ASSERT_EQ(box.getPageCount(), 1);
    EXPECT_EQ(box.pages()[0].lines[0], "abcdefgh abcdefgh abcdefgh abcdefgh ") << "after the last divider that fits";
    EXPECT_EQ(box.pages()[0].lines[1], "abcdefgh abcdefgh");

    // In Japanese every character divides: a line ends with the character that made it too wide.
    GameOption::GetInstance()->setLanguage(5);
    // The first line takes 42 characters: 41 of them, 410 pixels, still fit and the one that
    // reaches 420 is kept on the line. The other 8 go to the second line.
    box.initPage(std::string(50, 'x').c_str());
    ASSERT_EQ(box.getPageCount(), 1);
    EXPECT_EQ(box.pages()[0].lines[0].size(), 42u);
    EXPECT_EQ(box.pages()[0].lines[1].size(), 8u);
}

TEST_F(FieldScreens, APageTypesLineByLineAndTheNextButtonFirstCompletesItThenTurnsAndEnds) {
    // The text makes two pages: "ab" and "cd" on the first, "ef" on the second.
    UI_Dialog& box = open<UI_Dialog>(MENU_DIALOG);
    box.initPage("ab\ncd|ef");
    takeLog(box);
    // Line 0 grows a byte a frame, then line 1, then typing stops.
    std::vector<std::pair<int, int>> steps;
    // One Update moves typing on by one step. The loop ends by itself because the last step clears
    // the typing flag.
    while (box.isTyping()) {
        box.Update(16, false);
        steps.emplace_back(box.getTypingLine(), box.getTypedLength());
    }
    // The first number counts lines from 1, the second counts the bytes shown. Two updates type
    // "ab", one moves to the next line at length 0, two type "cd", and the sixth changes no length
    // but ends the typing.
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 2}};
    EXPECT_EQ(steps, expected);
    // The movie counts its lines from 0, so the second line arrives there as 1.
    EXPECT_NE(takeLog(box).find("setTextMultiLine(1,cd)"), std::string::npos);

    // On the second page, the button first shows the whole page without turning it.
    box.gotoNextPage();
    // Event 3 is posted for each page that is turned, including the turn made by a direct call
    // here.
    EXPECT_EQ(state.takeIds(), std::vector<int>{3});
    EXPECT_EQ(box.getCurrentPage(), 1);
    // One update types just the first byte of "ef", so the page is still incomplete when the
    // button is pressed.
    box.Update(16, false);
    EXPECT_TRUE(box.isTyping());
    // Command "0" is the next button. While a page is being typed it stops the typing and nothing
    // else: the page number stays and no event goes out.
    box.OnFSCommand("0", "");
    EXPECT_FALSE(box.isTyping());
    EXPECT_EQ(box.getCurrentPage(), 1);
    EXPECT_TRUE(state.events.empty());
    takeLog(box);
    // The completed text is sent to the movie by the next update and not by the button itself. The
    // empty second line causes no call.
    box.Update(16, false);
    EXPECT_EQ(takeLog(box), "setTextMultiLine(0,ef);");

    // The last page turned: page turned, then the conversation ended and the skip button hidden.
    box.OnFSCommand("0", "");
    EXPECT_EQ(state.takeIds(), (std::vector<int>{3, 2}));
    // Ending the conversation empties the page list, which is what makes the further press below
    // post nothing.
    EXPECT_EQ(box.getPageCount(), 0);
    EXPECT_NE(takeLog(box).find("setShowSkip(false)"), std::string::npos);
    box.OnFSCommand("0", "");
    EXPECT_TRUE(state.events.empty()) << "nothing more to turn";
}

TEST_F(FieldScreens, TypingShowsOnlyWholeCharacters) {
    UI_Dialog& box = open<UI_Dialog>(MENU_DIALOG);
    // Five bytes for three characters: each accented letter takes two bytes in UTF-8 and the "t"
    // one.
    box.initPage("\xC3\xA9t\xC3\xA9");  // "été"
    std::vector<int> lengths;
    while (box.isTyping()) {
        box.Update(16, false);
        lengths.push_back(box.getTypedLength());
    }
    // Lengths are in bytes and stop only at the ends of characters, so 1 and 4 do not occur. The
    // repeated 5 is the final update, which ends the typing without adding a byte.
    EXPECT_EQ(lengths, (std::vector<int>{2, 3, 5, 5}));
}

TEST_F(FieldScreens, TheBoxShowsNamesAndColoursAsHtmlAndRemembersWhatItShows) {
    UI_Dialog& box = open<UI_Dialog>(MENU_DIALOG);
    // An empty name hides the name plate instead of writing an empty text into it.
    box.setCharName("");
    // The double colons around the name are taken off and replaced by a colour tag.
    box.setCharName("::Mira::");
    box.setDialogMode(1);
    box.setShow(true);
    EXPECT_EQ(
        takeLog(box),
        "showNameDialog(false);setNameText(<font color='#00ffff'>Mira</font>);setDialogMode(1);showDialog(true);");
    // isShown answers for one mode: the box is visible, but in mode 1, so asking for mode 0 gives
    // false.
    EXPECT_TRUE(box.isShown(1));
    EXPECT_FALSE(box.isShown(0));
    // Single colons are ordinary text and pass through unchanged. In the next line the "~~" marker
    // has no partner, and the colour then runs to the end of the text.
    EXPECT_EQ(UI_Dialog::convertHtmlText2("Time: 10, Score: 5"), "Time: 10, Score: 5");
    EXPECT_EQ(UI_Dialog::convertHtmlText2("a ~~open"), "a <font color='#00ff00'>open</font>");
}

TEST_F(FieldScreens, ThePopupAndTheSkipAreReportedAndThePopupFlagGoesWhenTheBoxCloses) {
    UI_Dialog& box = open<UI_Dialog>(MENU_DIALOG);
    // Opening the popup sets the flag, and command "1", sent when the player dismisses it, takes
    // the flag away again.
    box.setPopupBox("Saved.", "");
    EXPECT_EQ(box.getPopupFlag(), 1);
    box.OnFSCommand("1", "");
    EXPECT_EQ(box.getPopupFlag(), 0);

    // Command "2" is the skip. It is sent once in mode 0 and once in mode 3, and the second one
    // posts nothing, so three commands in this test leave two events.
    box.setDialogMode(0);
    box.OnFSCommand("2", "");
    box.setDialogMode(3);
    box.OnFSCommand("2", "");
    EXPECT_EQ(state.takeIds(), (std::vector<int>{7, 9})) << "no skip outside modes 0 and 1";

    // This popup is left open on purpose. Switching the screen off merely starts a countdown, so
    // the updates are needed before the screen is closed and the flag is gone.
    box.setPopupBox("Again", "");
    menus->setUIProcessEnable(MENU_DIALOG, false);
    for (int frame = 0; frame < MenuMgr::kCloseFrames; ++frame) menus->Update(16);
    EXPECT_FALSE(menus->isEnabled(MENU_DIALOG));
    EXPECT_EQ(box.getPopupFlag(), 0);
}

TEST_F(FieldScreens, TheDebugOverlayShowsATextInASlot) {
    menus->setUIProcessEnable(MENU_DIALOG_DEBUG, false);
    DebugDialog& overlay = *menus->Get_DebugDialog();
    // With the last argument false the call returns without switching the screen on or loading its
    // movie.
    overlay.drawDebug(2, "fps 60", 10, 20, false);
    EXPECT_FALSE(overlay.IsLoaded()) << "hiding does not load the overlay";
    overlay.drawDebug(2, "fps 60", 10, 20, true);
    EXPECT_TRUE(menus->isEnabled(MENU_DIALOG_DEBUG));
    // The slot and the text are checked here, but not the position, since the stub logs two
    // arguments at most.
    EXPECT_EQ(takeLog(overlay), "setText(2,fps 60);");
}

// The joystick.

TEST_F(FieldScreens, TheJoystickKeepsTheDeflectionThatTheMovieReports) {
    // Taken from the manager without open, so the movie is not loaded yet. Both expectations below
    // depend on that.
    UI_Joystick& stick = *menus->Get_Joystic();
    stick.setShow(false);
    EXPECT_FALSE(stick.IsLoaded()) << "hiding an unloaded stick only keeps the flag";
    EXPECT_FALSE(menus->Get_GetItem()->IsLoaded()) << "and leaves the pause button alone";

    // The rows run in order on one joystick, and the last four expect the values left by the
    // second. A report changes the deflection only if it holds exactly two numbers; one part,
    // three parts, letters and "nan" leave both axes as they were.
    const struct {
        const char* arguments;
        float x;
        float y;
    } cases[] = {{"-0.5|1", -0.5f, 1.0f}, {"0.25|-0.75", 0.25f, -0.75f}, {"1", 0.25f, -0.75f},
                 {"a|b", 0.25f, -0.75f},  {"1|2|3", 0.25f, -0.75f},      {"nan|0", 0.25f, -0.75f}};
    for (const auto& [arguments, x, y] : cases) {
        stick.OnFSCommand("Joystick", arguments);
        EXPECT_EQ(menus->GetMovedJoysticX(), x) << arguments;
        EXPECT_EQ(menus->GetMovedJoysticY(), y) << arguments;
    }
}

TEST_F(FieldScreens, ShowingTheJoystickShowsThePauseButtonAndAReleaseGivesUpThePointer) {
    UI_Joystick& stick = open<UI_Joystick>(MENU_JOYSTICK);
    // The pause button belongs to the UI_GetItem screen, so showing the stick changes the flag of
    // another screen too. Hiding it further down takes the button away again.
    stick.setShow(true);
    EXPECT_EQ(takeLog(stick), "SetJoystickShow(0);initJoystickMode;");
    EXPECT_TRUE(menus->Get_GetItem()->isPauseButtonShown());

    // The stick first takes hold of pointer 0. The release sets the current id to -1, meaning no
    // pointer, and keeps the old id as the released one.
    menus->setJoystickEventID();
    stick.OnFSCommand("release", "");
    EXPECT_EQ(menus->getJoystickEventID(), -1);
    EXPECT_EQ(menus->getReleasedJoystickEventID(), 0);

    stick.setShow(false);
    EXPECT_EQ(takeLog(stick), "initJoystickMode;SetJoystickHide(0);");
    EXPECT_FALSE(menus->Get_GetItem()->isPauseButtonShown());
}

// The field HUD.

TEST_F(FieldScreens, TheHudShowsAnActionButtonOnlyWhenItsModeChanges) {
    UI_GetItem& hud = open<UI_GetItem>(MENU_GET_ITEM);
    // No mode has been chosen yet, so the first setState counts as a change whatever its value.
    EXPECT_EQ(hud.getState(), -1);
    // Each row starts from the mode the row before it left. Repeating 1 or 7 logs nothing. Mode 5
    // takes the button away with -1, and mode 7 makes no setButton call, so the button stays as it
    // was.
    const struct {
        int mode;
        const char* log;
    } steps[] = {
        {1, "setm_nLeftRightMode(0);setButton(3);"},
        {1, ""},
        {4, "setm_nLeftRightMode(0);setButton(6);"},
        {5, "setm_nLeftRightMode(0);setButton(-1);"},
        {7, "setm_nLeftRightMode(0);"},
        {7, ""},
        {0, "setm_nLeftRightMode(0);setButton(4);"},
    };
    for (const auto& [mode, log] : steps) {
        hud.setState(mode);
        EXPECT_EQ(hud.getState(), mode);
        EXPECT_EQ(takeLog(hud), log) << mode;
    }
    // The button disappears from the movie but the mode remains 0. Setting 0 again is then no
    // change, and the button does not come back.
    hud.hideAll();
    EXPECT_EQ(takeLog(hud), "setButton(-1);setPauseBtn(false);");
    hud.setState(0);
    EXPECT_EQ(takeLog(hud), "") << "the mode was kept";
}

// The answer callbacks capture nothing, so they count in globals. The test sets these to zero
// before use because they would keep their values if it ran again in one process.
int g_yes = 0;
int g_no = 0;
int g_single = 0;

TEST_F(FieldScreens, APopupAnswerReachesItsCallerOnceAndTheButtonsPostTheirEvents) {
    g_yes = g_no = g_single = 0;
    UI_GetItem& hud = open<UI_GetItem>(MENU_GET_ITEM);
    const auto answer = [](bool yes) { ++(yes ? g_yes : g_no); };
    hud.setPopup(answer, "Save?", "Yes", "No");
    EXPECT_EQ(takeLog(hud), "setPopup(Save?,Yes);");
    // Command "8" answers yes. The callback is dropped once it has been called, so the second "8"
    // finds nothing to call.
    hud.OnFSCommand("8", "");
    hud.OnFSCommand("8", "");
    hud.setPopup(answer, "Save?", "Yes", "No");
    hud.OnFSCommand("9", "");
    hud.setPopup(answer, "Save?", "Yes", "No");
    // Hiding the popup drops the callback as well. The "8" that follows does not count, and g_yes
    // stays at 1.
    hud.hideMultiPopup();
    hud.OnFSCommand("8", "");
    EXPECT_EQ(g_yes, 1);
    EXPECT_EQ(g_no, 1);

    hud.setsinglePopup([] { ++g_single; }, "Found a key", "OK");
    // The popup with one button has its own command, "10", and follows the same rule: one answer
    // for each question.
    hud.OnFSCommand("10", "");
    hud.OnFSCommand("10", "");
    EXPECT_EQ(g_single, 1);

    // The numbers cross over: command "2" posts event 1 and command "3" posts event 0.
    hud.OnFSCommand("2", "");
    hud.OnFSCommand("3", "");
    EXPECT_EQ(state.takeIds(), (std::vector<int>{1, 0}));
}

TEST_F(FieldScreens, ThePauseButtonOutsideTheFieldOnlyClearsItsFlag) {
    UI_GetItem& hud = open<UI_GetItem>(MENU_GET_ITEM);
    hud.showPauseButton(true);
    // There is no field running in this test, so command "7" clears the flag but neither posts an
    // event nor opens the in-game menu.
    hud.OnFSCommand("7", "");
    EXPECT_FALSE(hud.isPauseButtonShown());
    EXPECT_TRUE(state.events.empty());
    EXPECT_FALSE(menus->Get_InGameMenu()->isOpen());
}

// The save and load screen.

TEST_F(FieldScreens, LoadingFromTheTitleAsksThenClosesTheTitleScreensAndReportsTheSlot) {
    support::TempSaveFolder saves;
    // A save loads only if its level is registered as a resource. Without this entry slot 2 would
    // be refused as well.
    CResourceDic::GetInstance()->AddResource({"city1", "data/3d/map/city1.zozi", "", 0, 0});
    save::SlotContents contents;
    contents.header.version = _VQSaveHeader::kVersion;
    const std::string level = "city1";
    std::copy(level.begin(), level.end(), contents.header.levelName.begin());
    ASSERT_TRUE(save::writeSlot(2, contents));
    // Three kinds of slot are now in place: 1 has no file, 2 is valid and 3 has a file that cannot
    // be read as a save.
    saves.write("VQSave_3.sav", "damaged");

    UI_SaveLoad& slots = open<UI_SaveLoad>(MENU_SAVE_LOAD);
    // The main menu and the options are switched on so that the test can see whether a load closes
    // them.
    menus->setUIProcessEnable(MENU_MAIN_MENU, true);
    menus->setUIProcessEnable(MENU_OPTION, true);
    slots.initLoad(UI_SaveLoad::FromMainMenu);
    EXPECT_EQ(state.takeIds(), std::vector<int>{18});
    EXPECT_TRUE(slots.isOpen());
    // A slot that is missing or does not read is refused on the answer, and the title's screens stay.
    for (const char* refused : {"1", "3"}) {
        slots.OnFSCommand("3", refused);
        menus->Get_GetItem()->OnFSCommand("8", "");
        EXPECT_TRUE(state.events.empty()) << refused;
        EXPECT_TRUE(slots.isOpen()) << refused;
        for (int id : {MENU_MAIN_MENU, MENU_SAVE_LOAD, MENU_OPTION}) EXPECT_TRUE(menus->isEnabled(id)) << id;
        // Drops whatever a failed case may have posted, so that it cannot make the next slot fail
        // too.
        state.takeIds();
    }
    slots.OnFSCommand("3", "2");
    EXPECT_TRUE(state.events.empty()) << "asked first";
    EXPECT_EQ(slots.getSelectedSlot(), 2);
    menus->Get_GetItem()->OnFSCommand("8", "");
    // One event reports the load and carries the chosen slot number, 2.
    ASSERT_EQ(state.events.size(), 1u);
    EXPECT_EQ(static_cast<int>(state.events[0].id), 20);
    EXPECT_EQ(state.events[0].x, 2);
    EXPECT_FALSE(slots.isOpen());
    // The list counts as closed at once, but the screens behind it stay enabled until their
    // countdown has run.
    for (int frame = 0; frame < MenuMgr::kCloseFrames; ++frame) menus->Update(16);
    for (int id : {MENU_MAIN_MENU, MENU_SAVE_LOAD, MENU_OPTION}) EXPECT_FALSE(menus->isEnabled(id)) << id;
}

TEST_F(FieldScreens, SavingAsksOrNotAndOnlyForASlotThatExists) {
    UI_SaveLoad& slots = open<UI_SaveLoad>(MENU_SAVE_LOAD);
    slots.initSave(UI_SaveLoad::FromField);
    state.takeIds();
    // Command "4" saves without asking and command "2" asks first. Both end in event 19 with the
    // slot number.
    slots.OnFSCommand("4", "1");
    ASSERT_EQ(state.ids(), std::vector<int>{19});
    EXPECT_EQ(state.events[0].x, 1) << "command 4 saves without a question";
    state.takeIds();
    // There are four slots, 0 to 3. A number outside them, trailing characters, two parts, an
    // empty text and a number too large for an int are all refused before a question is opened, so
    // no callback is left waiting.
    for (const char* slot : {"4", "-1", "1x", "", "0|1", "99999999999"}) {
        slots.OnFSCommand("4", slot);
        slots.OnFSCommand("2", slot);
        EXPECT_FALSE(menus->Get_GetItem()->hasYesNoCallback()) << slot;
    }
    // A missing argument is refused like an unreadable one and must not be dereferenced.
    slots.OnFSCommand("4", nullptr);
    EXPECT_TRUE(state.events.empty());
    // The same question is asked twice, because "no" uses it up; the save follows from the second
    // one.
    slots.OnFSCommand("2", "3");
    menus->Get_GetItem()->OnFSCommand("9", "");
    EXPECT_TRUE(state.events.empty()) << "answered no";
    slots.OnFSCommand("2", "3");
    menus->Get_GetItem()->OnFSCommand("8", "");
    ASSERT_EQ(state.ids(), std::vector<int>{19});
    EXPECT_EQ(state.events[0].x, 3);
}

TEST_F(FieldScreens, ClosingTheListFromTheTitleLeavesItOnAndOpensTheTitleAgain) {
    UI_SaveLoad& slots = open<UI_SaveLoad>(MENU_SAVE_LOAD);
    // Opened second and with its log emptied, so an init call found at the end comes from the list
    // closing.
    UI_MainMenu& title = open<UI_MainMenu>(MENU_MAIN_MENU);
    slots.initLoad(UI_SaveLoad::FromMainMenu);
    slots.OnFSCommand("1", "");
    EXPECT_FALSE(slots.isOpen());
    // Runs the full countdown to prove that none was started. A successful load switches this
    // screen off, but backing out of the list does not.
    for (int frame = 0; frame < MenuMgr::kCloseFrames; ++frame) menus->Update(16);
    EXPECT_TRUE(menus->isEnabled(MENU_SAVE_LOAD));
    EXPECT_NE(takeLog(title).find("init("), std::string::npos);
}

TEST_F(FieldScreens, SlotButtonsShowTheFilesAndTheSlotLabelIsNeverAFormat) {
    support::TempDataFolder data;
    // The label holds more format codes than there are values. If it were passed to a printf-style
    // function, the extra codes would read arguments that do not exist.
    useTexts({{text_ids::kSlotChapter, "Chapter %s %n%s%d"}}, data);
    support::TempSaveFolder saves;
    save::SlotContents contents;
    contents.header.version = _VQSaveHeader::kVersion;
    const std::string level = "city1";
    std::copy(level.begin(), level.end(), contents.header.levelName.begin());
    contents.header.chapter = 3;
    // The time is kept in milliseconds: 11,045 seconds become 11,045,000. The screen shows it as
    // 3:04:05, with minutes and seconds padded to two digits and the hours not.
    contents.header.playTime = (3 * 3600 + 4 * 60 + 5) * 1000;
    contents.header.party[0].level = 12;
    ASSERT_TRUE(save::writeSlot(1, contents));
    // Only a slot that would load shows as a game.
    CResourceDic::GetInstance()->AddResource({"city1", "data/3d/map/city1.zozi", "", 0, 0});

    UI_SaveLoad& slots = open<UI_SaveLoad>(MENU_SAVE_LOAD);
    // The display name of a level is kept by the world map screen, so that screen has to be made
    // first. Its movie is not needed.
    menus->LoadSwf(MENU_WORLD_MAP);
    menus->getWorldMap()->setUiMapName("city1", "Town of city1");
    // Goes through all four slots. Slot 1 is the only one with a file, so it alone is shown as
    // used and fills _root.shown.
    slots.SetSaveUISetting();
    EXPECT_EQ(takeLog(slots),
              "setSaveLoadButton(false,0);setSaveLoadButton(true,1);setSaveLoadButton(false,2);"
              "setSaveLoadButton(false,3);");
    // The first "%s" is replaced by the chapter number and the remaining codes come out as plain
    // text.
    EXPECT_EQ(std::string(slots.GetRoot()->get_variable("shown").c_str()),
              "Town of city1/Chapter 3 %n%s%d/3:04:05/12/3")
        << "the map's display name, and the label with only its one text filled";
}

// The in-game menu.

TEST_F(FieldScreens, ClosingTheMenuResumesWhatItWasOpenedFrom) {
    UI_InGameMenu& menu = open<UI_InGameMenu>(MENU_IN_GAME_MENU);
    menus->setUIProcessEnable(MENU_BATTLE, true);  // no screen: the flag alone
    // The battle HUD is hidden without the usual countdown, so it has already gone on the next
    // line.
    menu.initFromBattle();
    EXPECT_FALSE(menus->isEnabled(MENU_BATTLE)) << "the battle HUD goes at once";
    EXPECT_TRUE(menu.isOpen() && menu.isOpenForPause());
    EXPECT_EQ(state.takeIds(), std::vector<int>{16});
    EXPECT_EQ(takeLog(menu), "setStr(,);init(1);");
    // Command "3" closes the menu. After a battle this brings the HUD back and posts no event,
    // after a race it posts none either, and after the field it posts 28.
    menu.OnFSCommand("3", "");
    EXPECT_TRUE(menus->isEnabled(MENU_BATTLE)) << "and comes back at once";
    EXPECT_TRUE(state.events.empty());
    EXPECT_FALSE(menu.isOpen() || menu.isOpenForPause());

    menu.initFromRace();
    state.takeIds();
    menu.OnFSCommand("3", "");
    EXPECT_TRUE(state.events.empty());
    // The number given to the movie's init depends on where the menu was opened: 1 from battle and
    // 2 here, while opening from the field gives 0.
    menu.initCreatedMode();
    EXPECT_NE(takeLog(menu).find("init(2)"), std::string::npos);

    menu.initFromField();
    state.takeIds();
    menu.OnFSCommand("3", "");
    EXPECT_EQ(state.takeIds(), std::vector<int>{28});
}

TEST_F(FieldScreens, TheQuitQuestionAnsweredNoKeepsTheMenuAndYesReturnsToTheTitle) {
    UI_InGameMenu& menu = open<UI_InGameMenu>(MENU_IN_GAME_MENU);
    UI_GetItem& hud = *menus->Get_GetItem();
    menu.initFromField();
    state.takeIds();
    // Command "20" asks whether to quit. The question appears on the HUD, and the session flag
    // stays set until it is answered.
    menu.OnFSCommand("20", "");
    EXPECT_TRUE(AppSession::current().quitQuestionShown);
    hud.OnFSCommand("9", "");
    EXPECT_FALSE(AppSession::current().quitQuestionShown);
    EXPECT_TRUE(menu.isOpen() && menu.isOpenForPause());
    EXPECT_TRUE(state.events.empty());

    // A popup in the conversation box is left open to show that returning to the title closes it
    // too.
    menus->Get_Dialog()->setPopupBox("left open", "");
    menu.OnFSCommand("20", "");
    hud.OnFSCommand("8", "");
    // The yes posts event 8, and the menu closes without the event 28 that resuming the field
    // would post.
    EXPECT_EQ(state.takeIds(), std::vector<int>{8});
    EXPECT_FALSE(menu.isOpen() || menu.isOpenForPause());
    EXPECT_EQ(menus->Get_Dialog()->getPopupFlag(), 0);
}

TEST_F(FieldScreens, TheMenuLeadsToTheLoadListAndTheHelpAndTakesASyntheticCursor) {
    UI_InGameMenu& menu = open<UI_InGameMenu>(MENU_IN_GAME_MENU);
    menu.initFromField();
    state.takeIds();
    // Command "19" opens the load list and records the in-game menu as its entry mode. That mode
    // decides who is opened again when the list closes.
    menu.OnFSCommand("19", "");
    EXPECT_EQ(state.takeIds(), std::vector<int>{18});
    EXPECT_TRUE(menus->isEnabled(MENU_SAVE_LOAD));
    EXPECT_EQ(menus->getSaveLoad()->getEntryMode(), UI_SaveLoad::FromInGameMenu);
    menus->getSaveLoad()->OnFSCommand("1", "");
    EXPECT_NE(takeLog(menu).find("init(0)"), std::string::npos) << "closing the list opens the menu again";

    // The help is a page of the title's screen, borrowed by the in-game menu. Command "16" leaves
    // it and returns to the menu that opened it instead of the title.
    menu.OnFSCommand("21", "");
    EXPECT_EQ(menus->Get_MainMenu()->getPageState(), UI_MainMenu::Help);
    menus->Get_MainMenu()->OnFSCommand("16", "");
    EXPECT_NE(takeLog(menu).find("init(0)"), std::string::npos) << "the help hands back to the menu";

    // The argument is the position and the button state, separated by bars. Two numbers instead of
    // three leave the previous cursor untouched.
    menu.OnFSCommand("25", "120|80|1");
    EXPECT_EQ(menu.GetController(0).last.x, 120);
    EXPECT_EQ(menu.GetController(0).last.buttons, 1);
    menu.OnFSCommand("25", "60|40");
    EXPECT_EQ(menu.GetController(0).last.x, 120) << "three numbers or nothing";
}

// The title's questions.

TEST_F(FieldScreens, TheTitleAsksBeforeQuittingAndBeforeANewGameOverASave) {
    support::TempDataFolder data;
    useTexts({{text_ids::kQuitQuestion, "Quit?"},
              {text_ids::kNewGameQuestion, "Overwrite?"},
              {text_ids::kYes, "Yes"},
              {text_ids::kNo, "No"}},
             data);
    // An empty folder, so at first no saved game is found.
    support::TempSaveFolder saves;
    UI_MainMenu& title = open<UI_MainMenu>(MENU_MAIN_MENU);
    UI_GetItem& hud = *menus->Get_GetItem();
    // Command "1" of the title asks about quitting, with the same flag and the same HUD popup as
    // the in-game menu uses.
    title.OnFSCommand("1", "");
    EXPECT_TRUE(AppSession::current().quitQuestionShown);
    EXPECT_NE(takeLog(hud).find("setPopup(Quit?,Yes)"), std::string::npos);
    hud.OnFSCommand("9", "");
    EXPECT_FALSE(AppSession::current().quitQuestionShown);
    EXPECT_NE(takeLog(title).find("init("), std::string::npos) << "no: the title again";

    EXPECT_FALSE(title.getIsSaved());
    save::SlotContents contents;
    // A current version and a level name that is not empty are enough for getIsSaved. The level is
    // not registered in this test, so the question does not depend on the save being loadable.
    contents.header.version = _VQSaveHeader::kVersion;
    contents.header.levelName[0] = 'a';
    ASSERT_TRUE(save::writeSlot(3, contents));
    // The answer changed without a new init, so the folder is looked at on each call.
    EXPECT_TRUE(title.getIsSaved());
    // Command "2" starts a new game. As a save exists now, event 4 waits for the yes.
    title.OnFSCommand("2", "");
    EXPECT_TRUE(state.events.empty()) << "asked first";
    hud.OnFSCommand("8", "");
    EXPECT_EQ(state.takeIds(), std::vector<int>{4});
    // Once a new game has begun the title ignores its load command. Calling init makes it answer
    // again, as the next lines show.
    title.OnFSCommand("3", "");
    EXPECT_FALSE(menus->isEnabled(MENU_SAVE_LOAD)) << "the new game started: the title starts nothing more";

    title.init();
    title.OnFSCommand("3", "");
    EXPECT_TRUE(menus->isEnabled(MENU_SAVE_LOAD));
    EXPECT_EQ(state.takeIds(), std::vector<int>{18});
    EXPECT_EQ(menus->getSaveLoad()->getEntryMode(), UI_SaveLoad::FromMainMenu);
}

}  // namespace

namespace {

/// The sample's own movies under the screens, with the events they post recorded.
class SampleMovies : public FieldScreens {
protected:
    // The base constructor has already put a stub under the dialog's path, and this replaces it
    // with the sample's file. A file that cannot be opened gives no bytes, which the expectation
    // reports.
    SampleMovies() {
        for (const char* name : {"loading", "dialog"}) {
            const std::string path = std::string("data/swf/Menus/") + name + ".swf";
            std::ifstream file(support::RunningGame::sampleData() / path, std::ios::binary);
            files[path] = swf::Bytes(std::istreambuf_iterator<char>(file), {});
            EXPECT_FALSE(files[path].empty()) << path;
        }
    }

    /// Presses and lets go at a point of the 800 by 480 movie.
    static void tap(IMenuBase& screen, float x, float y) {
        // Two cursor updates are needed: a Flash button reacts to the change from pressed to
        // released, so a single one would not count as a tap.
        screen.UpdateCursor({x, y, 0, 1}, 0);
        screen.UpdateCursor({x, y, 0, 0}, 0);
    }
};

TEST_F(SampleMovies, TheLoadingMovieSaysReadyOnceAndGoesOnOnlyAfterAHundred) {
    menus->LoadSwf(MENU_LOADING);
    UI_Loading& loading = *menus->getLoading();
    // The viewport set below has the movie's own size, so the tap positions can be given in the
    // movie's coordinates.
    loading.init(2);
    loading.SetViewport(0, 0, 800, 480);
    // Thirty frames give the movie time to report ready, and more than enough for a repeated
    // report to show up.
    for (int frame = 0; frame < 30; ++frame) menus->Update(16);
    EXPECT_EQ(state.takeIds(), std::vector<int>{25}) << "ready, once";
    // The tap lands on the same spot that works at 100, so the progress alone is what holds the
    // movie back.
    for (int percent : {0, 50, 99}) {
        loading.setProgress(percent);
        menus->Update(16);
        tap(loading, 400, 372);
        menus->Update(16);
    }
    EXPECT_TRUE(state.events.empty()) << "not before a hundred";
    loading.setProgress(100);
    menus->Update(16);
    tap(loading, 400, 372);
    // The second tap finds the movie already going on and adds no event.
    tap(loading, 400, 372);
    EXPECT_EQ(state.takeIds(), std::vector<int>{26}) << "going on, once";
}

}  // namespace

namespace {

TEST_F(FieldScreens, TheHiddenDebugOrderShowsTheEnabledScreensInTheOverlay) {
    // The middles of areas 1, 2, 0, 0, 3 and 3 of the 800 by 480 display.
    const std::pair<int, int> taps[] = {{400, 430}, {50, 430}, {400, 50}, {400, 50}, {750, 430}, {750, 430}};
    menus->setUIProcessEnable(MENU_JOYSTICK, true);
    // Read before the taps, because completing the order switches another screen on.
    const std::string shown = menus->debugOverlayText();
    ASSERT_FALSE(shown.empty());
    for (const auto& [x, y] : taps) menus->runHiddenTapModes(x, y);
    EXPECT_TRUE(menus->isEnabled(MENU_DIALOG_DEBUG));
    EXPECT_EQ(takeLog(*menus->Get_DebugDialog()), "setText(0," + shown + ");");
}

TEST_F(FieldScreens, TheDevelopersKeysShowTheirTextsInTheConversationBox) {
    support::TempDataFolder data;
    useTexts({{text_ids::kDeveloperDialog, "First|Second"}, {text_ids::kDeveloperDialogOther, "Other"}}, data);
    // Keys 79 and 80 share one text. The first text has a bar, so its first page holds just
    // "First".
    const struct {
        std::uint32_t key;
        const char* first;
    } cases[] = {{73, "First"}, {79, "Other"}, {80, "Other"}};
    for (const auto& [key, first] : cases) {
        // The event starts zeroed and is marked as a key being pressed. The manager acts on it
        // directly, without a screen having been opened by the test.
        kelvor::SEvent event{};
        event.kind = kelvor::EEK_KEY;
        event.key.keyCode = key;
        event.key.pressedDown = true;
        menus->onEvent(event);
        ASSERT_GT(menus->Get_Dialog()->getPageCount(), 0) << key;
        EXPECT_EQ(menus->Get_Dialog()->pages()[0].lines[0], first) << key;
        EXPECT_TRUE(menus->Get_Dialog()->isShown(0));
    }
}

}  // namespace
