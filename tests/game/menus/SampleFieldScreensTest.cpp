#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"
#include "game/flow/GameFlow.h"
#include "game/items/CItemManager.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/battle/UI_BattleResult.h"
#include "game/menus/battle/UI_ChapterResult.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/field/UI_Loading.h"
#include "game/menus/field/UI_Overlays.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/menus/title/UI_Option.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "game/quest/TrophySystem.h"
#include "game/save/SaveFile.h"
#include "game/save/SaveSlots.h"
#include "qbswf/script/as_value.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/text.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using support::Picture;
using support::Pixel;
using support::RunningGame;

constexpr Pixel kGold{214, 170, 60};
constexpr Pixel kGround{16, 24, 56};

/// The sample game at its title, with the title switched off so that each screen shows alone.
class SampleFieldScreens : public ::testing::Test {
protected:
    SampleFieldScreens() {
        EXPECT_TRUE(game.toTitle(3));
        game.frame();
        close(MENU_MAIN_MENU);
        // Out of the title's state, which puts the field's screens away every frame, into one that does nothing.
        GameState::GetInstance()->Set_Child_State(GAME_MQP);
        game.frame();
    }

    void close(int id) {
        menus().setUIProcessEnable(id, false);
        for (int frame = 0; frame < MenuMgr::kCloseFrames + 1; ++frame) game.frame();
    }
    /// A few frames, then the picture, kept for a person to look at.
    Picture shoot(const char* name, int frames = 3) {
        game.runFrames(frames);
        Picture picture = game.picture();
        support::keepPicture(name, picture);
        return picture;
    }
    /// The functions that a screen called and its movie lacks; a touch's handlers that a movie leaves out do not
    /// count.
    std::vector<std::string> missingScreenFunctions() {
        std::vector<std::string> missing;
        for (std::string& call : game.takeMissingCallbacks())
            if (call.starts_with("_root")) missing.push_back(std::move(call));
        return missing;
    }
    static bool near(const Picture& picture, int x, int y, Pixel colour) { return picture.at(x, y).isNear(colour, 40); }

    RunningGame game;
    static MenuMgr& menus() { return *Application::running()->getMenuMgr(); }
};

TEST_F(SampleFieldScreens, TheLoadingScreenReportsReadyOnceAndLetsThePlayerGoOnOnlyWhenFull) {
    UI_Loading& loading = *menus().getLoading();
    loading.init(0);
    loading.setProgress(60);
    const Picture picture = shoot("loading");
    EXPECT_TRUE(near(picture, 200, 284, kGold)) << picture.at(200, 284) << ": the bar's filled part";
    EXPECT_FALSE(near(picture, 600, 284, kGold)) << "and its empty part";

    EXPECT_FALSE(game.tapCharacter(MENU_LOADING, "btn_go") && !menus().isEnabled(MENU_LOADING))
        << "before 100 the movie does not let the player go on";
    for (int frame = 0; frame < MenuMgr::kCloseFrames + 1; ++frame) game.frame();
    EXPECT_TRUE(menus().isEnabled(MENU_LOADING));
    loading.setProgress(100);
    shoot("loading_done");
    ASSERT_TRUE(game.tapCharacter(MENU_LOADING, "btn_go"));
    for (int frame = 0; frame < MenuMgr::kCloseFrames + 1; ++frame) game.frame();
    EXPECT_FALSE(menus().isEnabled(MENU_LOADING)) << "the player went on";
    EXPECT_EQ(missingScreenFunctions(), std::vector<std::string>{});
}

TEST_F(SampleFieldScreens, TheJoystickShowsWhereTheFirstTouchGoesAndReportsItsDeflection) {
    UI_Joystick& stick = *menus().Get_Joystic();
    stick.setShow(true);
    const Picture picture = shoot("joystick");
    EXPECT_TRUE(near(picture, 118, 372, kGold)) << picture.at(118, 372) << ": the knob at the stick's centre";
    EXPECT_TRUE(menus().Get_GetItem()->isPauseButtonShown());

    // The first touch in the stick's corner is the stick's, at its centre, wherever the finger landed there.
    game.press(90, 400);
    game.frame();
    EXPECT_EQ(menus().getJoystickEventID(), 0);
    game.move(178, 372);
    // The movie's frames are slower than the game's.
    game.runFrames(10);
    EXPECT_GT(menus().GetMovedJoysticX(), 0.5f);
    EXPECT_NEAR(menus().GetMovedJoysticY(), 0.0f, 0.1f);
    shoot("joystick_pushed", 1);
    game.release(178, 372);
    game.runFrames(10);
    EXPECT_EQ(menus().GetMovedJoysticX(), 0.0f) << "letting go centres the stick";
    EXPECT_EQ(menus().getJoystickEventID(), -1);
    EXPECT_EQ(missingScreenFunctions(), std::vector<std::string>{});
}

TEST_F(SampleFieldScreens, TheConversationBoxMeasuresTypesAndPagesOnTheSampleMovie) {
    UI_Dialog& box = *menus().Get_Dialog();
    box.setDialogMode(0);
    // The speaker and the popup's words are the test's own.
    support::takeAsTableTexts({"Mira", "Saved.", "Your journey is kept in slot 1."});
    box.setCharName("Mira");
    box.initPage(CTextManager::GetInstance()->GetStr(text_ids::kDeveloperDialog));
    box.setShow(true);
    EXPECT_GT(box.getStrWidth("Hello"), 0) << "the movie's measuring field has the language's font";
    EXPECT_EQ(box.getPageCount(), 2);
    shoot("dialog_typing", 10);
    for (int frame = 0; frame < 120 && box.isTyping(); ++frame) game.frame();
    const Picture picture = shoot("dialog");
    EXPECT_TRUE(near(picture, 100, 90, kGold)) << picture.at(100, 90) << ": the name plate";

    ASSERT_TRUE(game.tapCharacter(MENU_DIALOG, "box.btn_next"));
    EXPECT_EQ(box.getCurrentPage(), 1);
    box.setPopupBox("Saved.", "Your journey is kept in slot 1.");
    shoot("dialog_popup");
    ASSERT_TRUE(game.tapCharacter(MENU_DIALOG, "popup.btn_ok"));
    EXPECT_EQ(box.getPopupFlag(), 0);

    DebugDialog& overlay = *menus().Get_DebugDialog();
    overlay.drawDebug(0, "fps 60", 10, 10, true);
    overlay.drawDebug(1, "screens 0,1 5,1 21,1", 10, 34, true);
    shoot("debug_text");
    EXPECT_EQ(missingScreenFunctions(), std::vector<std::string>{});
    EXPECT_EQ(game.takeUnhandledCommands(), std::vector<std::string>{});
}

// The lines are broken by the width of a smaller measuring field; what the box then shows must still fit its line,
// for every conversation of the sample: a line that overflows wraps inside its own field, over the next one.
TEST_F(SampleFieldScreens, EveryConversationLineOfTheSampleStaysOnOneRowOfTheBox) {
    constexpr int kFirstConversationText = 5000;
    constexpr int kLastConversationText = 5099;
    UI_Dialog& box = *menus().Get_Dialog();
    box.setDialogMode(0);
    box.setShow(true);
    qbswf::character* shown = box.Find("_root.box.line0");
    ASSERT_NE(shown, nullptr);
    // How far down a text's glyphs reach: a second row reaches a row further.
    const auto rowsSpan = [&](const std::string& line) {
        box.SetText(shown, UI_Dialog::convertHtmlText2(line.c_str()).c_str(), true);
        qbswf::as_value height;
        shown->get_member(qbswf::qb_string("textHeight"), &height);
        return height.to_number();
    };
    const double oneRow = rowsSpan("Hello");
    ASSERT_GT(rowsSpan(std::string(200, 'w') + " w"), oneRow) << "a line far too long takes two rows";
    // The sample's two languages, English and French.
    std::vector<std::string> openings;
    for (const int language : {0, 1}) {
        menus().SetLocalization(language, true);
        openings.emplace_back(CTextManager::GetInstance()->GetStr(kFirstConversationText + 3));
        int lines = 0;
        for (int id = kFirstConversationText; id <= kLastConversationText; ++id) {
            const char* text = CTextManager::GetInstance()->GetStr(id);
            if (!text || !*text) continue;
            box.initPage(text);
            for (const UI_Dialog::Page& page : box.pages())
                for (const std::string& line : page.lines) {
                    if (line.empty()) continue;
                    ++lines;
                    EXPECT_EQ(rowsSpan(line), oneRow) << language << " " << id << ": \"" << line << "\"";
                }
        }
        EXPECT_GT(lines, 20) << "the sample's conversations were measured in language " << language;
    }
    EXPECT_NE(openings[0], openings[1]) << "the French texts were laid out";
    menus().SetLocalization(0, true);
}

/// The text fields of a movie, wherever they stand in it: each breaks a text too long for it into lines (one of a
/// single line draws them over one another).
void textFieldsOf(qbswf::character& clip, std::vector<qbswf::edit_text_character*>& out, int depth = 0) {
    if (depth > 32) return;
    if (clip.is(qbswf::edit_text_character::CLASS_ID)) {
        out.push_back(&static_cast<qbswf::edit_text_character&>(clip));
        return;
    }
    if (!clip.is(qbswf::sprite_instance::CLASS_ID)) return;
    qbswf::display_list& children = static_cast<qbswf::sprite_instance&>(clip).get_display_list();
    for (int i = 0; i < children.size(); ++i)
        if (qbswf::character* child = children.get_character(i)) textFieldsOf(*child, out, depth + 1);
}

/// Whether a French text sets a space before one of the marks that belong to the word before them (a colour
/// marker, two colons, is no mark).
bool spacedMark(const std::string& text) {
    for (std::size_t at = 1; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '?' && c != '!' && c != ';' && !(c == ':' && (at + 1 >= text.size() || text[at + 1] != ':'))) continue;
        if (text[at - 1] == ' ' || (at >= 2 && text.compare(at - 2, 2, "\xC2\xA0") == 0)) return true;
    }
    return false;
}

// French sets a space before "?", "!", ":" and ";" that must not break: laid out at the width of every text field of
// the screens, each such text of every table keeps each mark on the line of the word before it.
TEST_F(SampleFieldScreens, EveryFrenchMarkStaysOnTheLineOfItsWordInEveryTextFieldOfTheScreens) {
    menus().SetLocalization(1, true);
    std::vector<std::string> texts;
    CTextManager& table = *CTextManager::GetInstance();
    for (std::size_t id = 0; id < table.size(); ++id)
        if (const char* text = table.GetStr(static_cast<std::int64_t>(id)); text && spacedMark(text))
            texts.emplace_back(text);
    // The rows that the table leaves unwritten were asked for by this sweep, not by a screen.
    table.takeUnwritten();
    for (const auto& [id, item] : CItemManager::GetInstance()->GetItems())
        for (const std::string& text :
             {CItemManager::GetInstance()->GetItemUIName(id), CItemManager::GetInstance()->GetItemUIDescription(id)})
            if (spacedMark(text)) texts.push_back(text);
    for (const auto& [id, skill] : CCharacterManager::GetInstance()->SkillInfo())
        for (const std::string& text : {skill.strDisplayName, skill.strDescription})
            if (spacedMark(text)) texts.push_back(text);
    ASSERT_GT(texts.size(), 30u) << "the French questions and notices were found";

    std::vector<qbswf::edit_text_character*> fields;
    std::set<int> widths;
    for (int screen = 0; screen < MENU_COUNT; ++screen) {
        IMenuBase* menu = menus().getScreen(screen);
        qbswf::root* root = menu ? menu->GetRoot() : nullptr;
        if (qbswf::character* movie = root ? root->get_root_movie() : nullptr) textFieldsOf(*movie, fields);
    }
    ASSERT_FALSE(fields.empty());
    int laid = 0;
    for (qbswf::edit_text_character* field : fields) {
        const qbswf::rect& bound = field->get_definition()->bounds;
        // One field of each width is enough: the lines break alike in two of one width and one font.
        if (!widths
                 .insert(static_cast<int>(bound.width()) * 1000 +
                         static_cast<int>(field->get_definition()->text_height))
                 .second)
            continue;
        for (const std::string& text : texts) {
            field->set_text_value(qbswf::qb_string(text.c_str()), false);
            float lineY = 0;
            bool first = true;
            for (const qbswf::text_glyph_record& record : field->get_records()) {
                const bool newLine = !first && record.y_offset != lineY;
                lineY = record.y_offset;
                first = false;
                if (!newLine || record.glyphs.empty()) continue;
                const auto code = record.look_of(record.glyphs[0]).code;
                EXPECT_TRUE(code != '?' && code != '!' && code != ':' && code != ';')
                    << "\"" << text << "\" at a width of " << bound.width() / 20 << " pixels puts its \""
                    << static_cast<char>(code) << "\" alone at the start of a line";
            }
            ++laid;
        }
    }
    EXPECT_GT(laid, 0);
    // The save list's question as the player sees it, kept for a person to look at.
    close(MENU_GET_ITEM);
    menus().setUIProcessEnable(MENU_GET_ITEM, true);
    menus().Get_GetItem()->setPopup([](bool) {}, CTextManager::GetInstance()->GetStr(text_ids::kSaveQuestion),
                                    CTextManager::GetInstance()->GetStr(text_ids::kYes),
                                    CTextManager::GetInstance()->GetStr(text_ids::kNo));
    shoot("french_save_question");
    menus().SetLocalization(0, true);
}

int g_answers = 0;

TEST_F(SampleFieldScreens, TheHudShowsItsButtonsAndAsksThroughItsPopups) {
    UI_GetItem& hud = *menus().Get_GetItem();
    hud.setState(UI_GetItem::TalkButton);
    hud.showPauseButton(true);
    Picture picture = shoot("field_hud");
    EXPECT_TRUE(near(picture, 710, 350, kGold)) << picture.at(710, 350) << ": the action button";

    g_answers = 0;
    hud.setPopup([](bool yes) { g_answers += yes ? 1 : 10; }, "Save the game here?", "Yes", "No");
    picture = shoot("hud_popup");
    EXPECT_FALSE(near(picture, 400, 240, kGround));
    ASSERT_TRUE(game.tapCharacter(MENU_GET_ITEM, "yesNo.btn_yes"));
    EXPECT_EQ(g_answers, 1);

    // The world's notices and the trophies reach the player through the HUD.
    ports::get<IFieldPopup>().SinglePopup("The bag is full.", "OK", [] { g_answers += 100; });
    ASSERT_TRUE(game.tapCharacter(MENU_GET_ITEM, "single.btn_ok"));
    EXPECT_EQ(g_answers, 101);
    ASSERT_TRUE(CTrophyProc::GetInstance()->showPopup);
    support::takeAsTableTexts({"First Steps"});
    CTrophyProc::GetInstance()->showPopup("Trophy: First Steps");
    shoot("hud_info");
    EXPECT_TRUE(hud.Find("info")->get_visible());
    EXPECT_EQ(missingScreenFunctions(), std::vector<std::string>{});
}

TEST_F(SampleFieldScreens, TheInGameMenuListsThePartyAndTheSaveListShowsTheSlots) {
    UI_InGameMenu& menu = *menus().Get_InGameMenu();
    menu.initFromField();
    support::takeAsTableTexts({"Aren", "Mira"});
    menu.setCharList(true, 0, 0, 80, 120, 20, 40, 5, "Aren", "", true);
    menu.setCharList(true, 1, 1, 120, 120, 40, 40, 4, "Mira", "", true);
    menu.setCharList(false, 2, 0, 0, 0, 0, 0, 0, "", "", false);
    const Picture picture = shoot("in_game_menu");
    EXPECT_TRUE(near(picture, 100, 124, Pixel{200, 60, 60})) << picture.at(100, 124) << ": the HP bar";

    save::SlotContents contents;
    contents.header.version = _VQSaveHeader::kVersion;
    const std::string level = "city1";
    std::copy(level.begin(), level.end(), contents.header.levelName.begin());
    contents.header.chapter = 1;
    contents.header.playTime = (1 * 3600 + 2 * 60 + 3) * 1000;  // milliseconds
    contents.header.party[0].level = 5;
    ASSERT_TRUE(save::writeSlot(1, contents));
    ASSERT_TRUE(game.tapCharacter(MENU_IN_GAME_MENU, "btn_load"));
    UI_SaveLoad& slots = *menus().getSaveLoad();
    EXPECT_TRUE(slots.isOpen());
    slots.SetSaveUISetting();
    shoot("save_load", 10);
    ASSERT_TRUE(game.tapCharacter(MENU_SAVE_LOAD, "btn_back"));
    EXPECT_FALSE(slots.isOpen());
    // A closing screen still takes touches until it has gone.
    for (int frame = 0; frame < MenuMgr::kCloseFrames + 1; ++frame) game.frame();

    // The help is the title's, and hands back to the menu.
    ASSERT_TRUE(game.tapCharacter(MENU_IN_GAME_MENU, "btn_help"));
    EXPECT_EQ(menus().Get_MainMenu()->getPageState(), UI_MainMenu::Help);
    shoot("help_from_menu", 10);
    ASSERT_TRUE(game.tapCharacter(MENU_MAIN_MENU, "help.btn_help_back"));
    EXPECT_TRUE(menu.isOpen());
    for (int frame = 0; frame < MenuMgr::kCloseFrames + 1; ++frame) game.frame();
    EXPECT_FALSE(menus().isEnabled(MENU_MAIN_MENU));
    EXPECT_TRUE(menus().isEnabled(MENU_IN_GAME_MENU));

    close(MENU_IN_GAME_MENU);
    menus().setUIProcessEnable(MENU_CHAR_TAB, true);
    menus().getCharTab()->init();
    shoot("char_tab");
    EXPECT_EQ(missingScreenFunctions(), std::vector<std::string>{});
}

TEST_F(SampleFieldScreens, TheResultsAndTheChapterSpeakThePlayersLanguage) {
    menus().SetLocalization(1, false);
    // The text field inside a line of the movie.
    const auto shown = [](IMenuBase& screen, const char* path) {
        for (qbswf::character* part : screen.FindCharacters(screen.Find(path), nullptr, 0))
            if (const char* text = screen.GetText(part)) return std::string(text);
        return std::string("(no field)");
    };
    UI_ChapterResult& chapter = *menus().getChapterResult();
    chapter.init(2);
    shoot("chapter_result_fr");
    EXPECT_EQ(shown(chapter, "line0"), "Chapitre 2");
    EXPECT_EQ(shown(chapter, "line1"), "La plaine");
    close(MENU_CHAPTER_RESULT);

    // The battle's names follow the language too.
    const CCharacterInfo& goblin = CCharacterManager::GetInstance()->CharacterInfo().at("goblin");
    UI_BattleResult& result = *menus().GetBattleResult();
    result.ShowResultVector({{"Vuvodud", 0, 100, 0, 31}}, 115, 50000, 0, 1, {SDropItem{21001, 1}}, {&goblin}, 15);
    shoot("battle_result_fr");
    EXPECT_EQ(shown(result, "line0"), "Victoire");
    // The gold won, then the purse; the time and the damage are ranks, 0 the best, and show as grades.
    EXPECT_EQ(shown(result, "line4"), "Or +15 (115)   Temps A   D\xc3\xa9g\xc3\xa2ts B");
    EXPECT_EQ(shown(result, "line6"), "Vaincus: Gobelin");
    EXPECT_EQ(missingScreenFunctions(), std::vector<std::string>{});
    menus().SetLocalization(0, false);
    EXPECT_EQ(CCharacterManager::GetInstance()->CharacterInfo().at("goblin").m_strDisplayName, "Goblin");
}

TEST_F(SampleFieldScreens, TheTitleTheOptionsAndTheOverlaysOfferEveryFunctionTheyAreCalledWith) {
    UI_MainMenu& title = *menus().Get_MainMenu();
    title.init();
    shoot("title", 10);
    title.initHelpMode();
    shoot("title_help", 10);
    title.goBack();
    title.goBack();
    close(MENU_MAIN_MENU);
    // The language is chosen by touches and taken when the options close.
    menus().getOption()->init(UI_Option::FromMainMenu);
    EXPECT_NE(menus().getOption()->Find("_root.option_all.option.language_select"), nullptr)
        << "the language names reach the movie";
    shoot("options", 10);
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_language"));
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_music"));
    shoot("options_changed", 10);
    EXPECT_EQ(GameOption::GetInstance()->getMusicVolume(), 4);
    EXPECT_EQ(GameOption::GetInstance()->getLanguage(), 0) << "not before the options close";
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_back"));
    EXPECT_EQ(GameOption::GetInstance()->getLanguage(), 1);
    EXPECT_STREQ(CTextManager::GetInstance()->GetStr(0), "Nouvelle partie");
    // Back to English the same way, so that the title shows English again as it comes back.
    menus().getOption()->init(UI_Option::FromMainMenu);
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_language"));
    ASSERT_TRUE(game.tapCharacter(MENU_OPTION, "btn_back"));
    EXPECT_EQ(GameOption::GetInstance()->getLanguage(), 0);
    GameOption::GetInstance()->setMusicVolume(3);
    close(MENU_OPTION);
    close(MENU_MAIN_MENU);

    UI_Splash& splash = *menus().getSplash();
    splash.init();
    splash.setEnableTouch();
    shoot("splash", 10);
    splash.hideTouchScreenStr();
    close(MENU_SPLASH);
    UI_MapTitle& mapTitle = *menus().Get_MapTitle();
    mapTitle.showMapTitle(12);
    mapTitle.setOldEffect(true);
    shoot("map_title_old_film", 10);
    mapTitle.setOldEffect(false);
    close(MENU_MAP_TITLE);
    UI_Transition& transition = *menus().GetTransition();
    transition.SetShow(true, 0, false);
    shoot("transition", 10);
    transition.SetShow(true, 1, false);
    transition.SetShow(false, 1, false);
    EXPECT_FALSE(transition.IsShow(-1));
    EXPECT_EQ(missingScreenFunctions(), std::vector<std::string>{});
}

TEST_F(SampleFieldScreens, TheBattleHudsPauseButtonOpensTheMenuOverTheBattleWhoseBackResumesIt) {
    CBattleManager& battle = *GameFlow::instance().battle();
    UI_Battle& hud = *menus().Get_UIBattle();
    menus().setUIProcessEnable(MENU_BATTLE, true);
    hud.SetFirstScreen(0, false);
    shoot("battle_hud_pause", 5);
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE, "cmd4"));
    game.frame();
    EXPECT_TRUE(battle.IsPaused());
    UI_InGameMenu& menu = *menus().Get_InGameMenu();
    EXPECT_TRUE(menu.isOpen());
    EXPECT_EQ(menu.getMode(), UI_InGameMenu::FromBattle);
    EXPECT_FALSE(menus().isEnabled(MENU_BATTLE)) << "the HUD goes at once";
    shoot("battle_paused", 5);
    ASSERT_TRUE(game.tapCharacter(MENU_IN_GAME_MENU, "btn_back"));
    EXPECT_FALSE(battle.IsPaused());
    EXPECT_TRUE(menus().isEnabled(MENU_BATTLE));
    EXPECT_FALSE(menu.isOpen());
    hud.SetEndScreen();
}

struct ScreenSize {
    int width;
    int height;
};

/// The battle HUD of the sample at each size it is built for, shown over the title.
class SampleBattleHudAt : public ::testing::TestWithParam<ScreenSize> {
protected:
    struct Box {
        double left = 0, top = 0, right = 0, bottom = 0;
    };

    void SetUp() override {
        RunningGame::Settings settings;
        settings.width = GetParam().width;
        settings.height = GetParam().height;
        game = std::make_unique<RunningGame>(settings);
        ASSERT_TRUE(game->stepUntilState(GAME_SPLASH));
        game->tap(settings.width / 2, settings.height / 2);
        ASSERT_TRUE(game->stepUntilState(GAME_MAIN_MENU, 3));
        MenuMgr& menus = *Application::running()->getMenuMgr();
        menus.setUIProcessEnable(MENU_BATTLE, true);
        game->frame();
        hud = menus.Get_UIBattle();
        ASSERT_NE(hud, nullptr);
    }

    /// Where the movie draws one of its clips, by its place and size.
    Box boxOf(const std::string& name) const {
        qbswf::character* shown = hud->Find(("_root." + name).c_str());
        EXPECT_NE(shown, nullptr) << name;
        if (!shown) return Box{};
        double values[4] = {};
        const char* members[] = {"_x", "_y", "_width", "_height"};
        for (int i = 0; i < 4; ++i) {
            qbswf::as_value value;
            shown->get_member(qbswf::qb_string(members[i]), &value);
            values[i] = value.to_number();
        }
        return Box{values[0], values[1], values[0] + values[2], values[1] + values[3]};
    }

    static bool apart(const Box& a, const Box& b) {
        return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
    }

    std::unique_ptr<RunningGame> game;
    UI_Battle* hud = nullptr;
};

// The name of what a combatant does shows while the skill, item and target lists may be open, so it must stand
// clear of them and of the commands.
TEST_P(SampleBattleHudAt, TheActionsNameStandsClearOfTheListsAndTheCommands) {
    const Box action = boxOf("action");
    ASSERT_GT(action.right - action.left, 0);
    std::vector<std::string> others = {"cmd0", "cmd1", "cmd2", "cmd3"};
    for (int i = 0; i < 4; ++i) others.push_back("pick" + std::to_string(i));
    for (int i = 0; i < 3; ++i) others.push_back("target" + std::to_string(i));
    for (const std::string& name : others) {
        const Box other = boxOf(name);
        EXPECT_TRUE(apart(action, other)) << name << " at " << other.left << "," << other.top
                                          << " under the action's name at " << action.left << "," << action.top;
    }
}

// A number that the battle sets where the name of what is done stands goes under the name, whichever came first: the
// two would read as one word ("Blast25").
TEST_P(SampleBattleHudAt, ANumberStandsClearOfTheActionsName) {
    support::takeAsTableTexts({"Blast"});
    const Box action = boxOf("action");
    // The head of a foe far off, at the middle of the name's line: his number would stand over it.
    const int headX = static_cast<int>((action.left + action.right) / 2);
    const int headY = static_cast<int>(action.bottom - 4);
    for (const bool nameFirst : {true, false}) {
        if (nameFirst) hud->setSkillNamePopup("Blast");
        hud->SetDamage(3, 25, headX, headY);
        if (!nameFirst) hud->setSkillNamePopup("Blast");
        game->frame();
        const Box number = boxOf("pop3");
        EXPECT_TRUE(apart(number, boxOf("action")))
            << (nameFirst ? "after" : "before") << " the name: the number at " << number.left << "," << number.top
            << " stands across the name at " << action.left << "," << action.top;
        hud->AgePopups(UI_Battle::kNumberLifeMs + 1);
        hud->Battle_DisplayAction(0, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SampleBattleHudAt,
                         ::testing::Values(ScreenSize{800, 480}, ScreenSize{854, 480}, ScreenSize{960, 640}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
