#include "game/menus/title/UI_MainMenu.h"

#include "game/data/AppSession.h"
#include "game/data/Host.h"
#include "game/data/TextNumbers.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenArguments.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/menus/title/UI_Option.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "game/save/SaveSlots.h"

#include "platform/AppLog.h"

#include <array>
#include <cstdio>
#include <vector>

namespace {

using screen_calls::call;
using screen_calls::callTexts;
using screen_calls::callValues;
using screen_calls::enable;
using screen_calls::text;

constexpr std::array<int, 11> kTitleTexts = {
    text_ids::kTouchPrompt,    text_ids::kNewGameButton, text_ids::kContinueButton,
    text_ids::kSettingsButton, text_ids::kHelpButton,    text_ids::kQuitButton,
    text_ids::kMenuHeading,    text_ids::kTitleLabel8,   text_ids::kTitleLabel9,
    text_ids::kTitleLabel10,   text_ids::kBack};
constexpr char kWrittenVersion[] = "V1.0.0";
constexpr char kBuildVersion[] = "V1.0.8";
constexpr int kKoreanLanguage = 6;
/// The cross-promotion portal's build type; this build has none.
constexpr int MQP_TYPE = 0;

// The maker's redirect service, with the product's and the operator's codes.
constexpr char kTwitterPage[] = "https://redirect.tidewell.example/?from=game&game=SOLLERAND&op=000&t=twitter";
constexpr char kFacebookPage[] = "https://redirect.tidewell.example/?from=game&game=SOLLERAND&op=000&t=facebook";

enum Command : int {
    AskExit = 1,
    NewGame = 2,
    Continue = 3,
    Options = 4,
    Portal = 5,
    OnlineService = 6,
    Info = 7,
    Twitter = 8,
    Facebook = 9,
    HelpEnteredCommand = 10,
    InformationCommand = 11,
    AboutCommand = 12,
    HelpCommand = 13,
    InGameMenu = 16,
    SyntheticCursor = 17,
};

UI_MainMenu* theTitle() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->Get_MainMenu() : nullptr;
}

/// The field HUD's question, answered through the title screen that is there when the player answers.
void ask(int question, UI_GetItem::YesNoCallback answer) {
    if (UI_GetItem* hud = screen_calls::screen<UI_GetItem>(MENU_GET_ITEM))
        hud->setPopup(answer, text(question), text(text_ids::kYes), text(text_ids::kNo));
}

void answerExit(bool yes) {
    if (UI_MainMenu* title = theTitle()) title->onExitAnswer(yes);
}

void answerNewGame(bool yes) {
    if (UI_MainMenu* title = theTitle()) title->onNewGameAnswer(yes);
}

}  // namespace

void UI_MainMenu::post(MenuEventId id) {
    m_menuEvent = {id, 0, 0};
    postMenuEvent();
}

void UI_MainMenu::init() {
    m_page = Top;
    m_starting = false;
    enable(MENU_MAIN_MENU, true);
    setStr();
    const qbswf::as_value state[] = {getIsSaved(), GameOption::GetInstance()->getLanguage()};
    InvokeASCallback("_root", "init", state, 2);
    call(*this, "enableMQP");
    if (MQP_TYPE == 2) call(*this, "hideMoreGames");
    if (UI_WorldMap* map = screen_calls::screen<UI_WorldMap>(MENU_WORLD_MAP)) map->initMapUiName();
    call(*this, "enableMQP");
}

bool UI_MainMenu::getIsSaved() const {
    // A slot whose file is damaged or cannot be read counts too: it is still the player's, the load list says what
    // became of it, and a new game asks first before its automatic save comes near it.
    std::vector<std::byte> file;
    for (int slot = 0; slot < save::kSlotCount; ++slot)
        if (save::readSlotFile(slot, file) != save::SlotState::Empty) return true;
    return false;
}

void UI_MainMenu::setStr() {
    callTexts(*this, "setStr", kTitleTexts);
    setHelpStr();
    setAboutStr();
}

void UI_MainMenu::setHelpStr() {
    std::vector<qbswf::as_value> pages;
    for (int k = 0; k < text_ids::kHelpPages; ++k) {
        pages.emplace_back(text(text_ids::kHelpTitles.at(k)));
        pages.emplace_back(text(text_ids::kHelpTexts.at(k)));
        pages.emplace_back(text(text_ids::kHelpPictures.at(k)));
    }
    callValues(*this, "setHelpStr", pages);
}

std::string UI_MainMenu::aboutText() {
    // Grown as it needs, where a fixed buffer would have overflowed with long texts.
    std::string about;
    for (int id = text_ids::kAboutLines.first; id <= text_ids::kAboutLines.last(); ++id) {
        std::string line = text(id);
        if (id == text_ids::kAboutLines.first) {
            const std::size_t at = line.find(kWrittenVersion);
            if (at != std::string::npos) line.replace(at, sizeof kWrittenVersion - 1, kBuildVersion);
        }
        // Each line with its newline, its colour markup as the HTML that the page shows.
        about += UI_Dialog::convertHtmlText2((line + '\n').c_str());
    }
    return about;
}

void UI_MainMenu::setAboutStr() {
    const std::string about = aboutText();
    const qbswf::as_value argument(about.c_str());
    InvokeASCallback("_root", "setAboutStr", &argument, 1);
}

void UI_MainMenu::initHelpMode() {
    m_starting = false;
    enable(MENU_MAIN_MENU, true);
    setStr();
    call(*this, "initHelpMode");
    m_page = Help;
    m_helpOfGame = true;
}

void UI_MainMenu::goBack() {
    appDebugLog("UI_MainMenu::goBack", "back");
    appDebugLog("UI_MainMenu::goBack", std::to_string(m_page).c_str());
    enable(MENU_MAIN_MENU, true);
    call(*this, "forcePressBack");
    m_helpOfGame = false;
    if (m_page == 8 || m_page == 9 || m_page == About || m_page == Help) {
        m_page = Information;
    } else if (m_page == Information) {
        m_page = Top;
    }
}

void UI_MainMenu::setExit() {
    m_helpOfGame = false;
    call(*this, "freeTga");
    enable(MENU_MAIN_MENU, false);
}

void UI_MainMenu::backFromTwitter_FaceBook() {
    call(*this, "setInfo");
}

void UI_MainMenu::onExitAnswer(bool yes) {
    AppSession::current().quitQuestionShown = false;
    if (yes)
        nativeExit1();
    else
        init();
}

void UI_MainMenu::onNewGameAnswer(bool yes) {
    AppSession::current().quitQuestionShown = false;
    if (!yes) {
        init();
        return;
    }
    m_starting = true;
    enable(MENU_MAIN_MENU, false);
    enable(MENU_SAVE_LOAD, false);
    enable(MENU_OPTION, false);
    call(*this, "freeTga");
    post(MenuEventId::NewGame);
}

void UI_MainMenu::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    // Touches that the host held through a pause come in one frame: a Settings or a Continue tapped after New Game
    // would open its page over the loading of the game that New Game started.
    if (m_starting) return;
    MenuMgr* menus = MenuMgr::getInstance();
    const int language = GameOption::GetInstance()->getLanguage();
    const int number = commandNumber(command);
    switch (number) {
    case AskExit:
        ask(text_ids::kQuitQuestion, &answerExit);
        AppSession::current().quitQuestionShown = true;
        break;
    case NewGame:
        if (getIsSaved())
            ask(text_ids::kNewGameQuestion, &answerNewGame);
        else
            // With nothing saved to lose there is nothing to ask: the game starts as after a yes.
            onNewGameAnswer(true);
        break;
    case Continue:
        enable(MENU_SAVE_LOAD, true);
        if (UI_SaveLoad* slots = screen_calls::screen<UI_SaveLoad>(MENU_SAVE_LOAD))
            slots->initLoad(UI_SaveLoad::FromMainMenu);
        break;
    case Options:
        if (UI_Option* options = menus ? dynamic_cast<UI_Option*>(menus->getScreen(MENU_OPTION)) : nullptr)
            options->init(UI_Option::FromMainMenu);
        break;
    case Portal: nativeOpenMQP(MQP_TYPE == 1 && language == 6 ? 1 : language); break;
    case OnlineService: nativeOpenQuorvane(language); break;
    case Info:
        m_page = AboutEntered;
        call(*this, "setInfo");
        break;
    case Twitter: nativeOpenBrowser(kTwitterPage); break;
    case Facebook: nativeOpenBrowser(kFacebookPage); break;
    case HelpEnteredCommand: m_page = HelpEntered; break;
    case InformationCommand: m_page = Information; break;
    case AboutCommand:
        m_page = About;
        call(*this, language == kKoreanLanguage ? "showKoreanGRB" : "hideKoreanGRB");
        break;
    case HelpCommand:
        m_page = Help;
        m_helpOfGame = false;
        break;
    case InGameMenu:
        // The help that the in-game menu opened is left by its own button: the page is left with it, so that BACK
        // later steps back from where the player is, not from a help page long closed.
        m_page = Top;
        m_helpOfGame = false;
        enable(MENU_MAIN_MENU, false);
        if (UI_InGameMenu* menu = screen_calls::screen<UI_InGameMenu>(MENU_IN_GAME_MENU)) menu->initCreatedMode();
        break;
    case SyntheticCursor:
        if (const auto values = screen_arguments::numbers(arguments, 3))
            UpdateCursor({static_cast<float>((*values)[0]), static_cast<float>((*values)[1]), 0, (*values)[2]}, 0);
        break;
    default: reportUnhandled(command, arguments); return;
    }
    if (number == Portal || number == OnlineService || number == Info || (number >= 10 && number <= 13))
        appPrint("UI_MainMenu::OnFSCommand %d", number);
}
