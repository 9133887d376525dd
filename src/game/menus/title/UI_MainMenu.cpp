#include "game/menus/title/UI_MainMenu.h"

#include "game/data/AppSession.h"
#include "game/data/ButtonTexts.h"
#include "game/data/Host.h"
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
#include "game/save/SaveTexts.h"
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

constexpr std::array kTitleTexts = {1209, 989, 990, 991, 1208, 2226, 2227, 2376, 2229, 2230, 1059};
constexpr int kHelpPages = 13;
constexpr int kHelpTitles = 2231;
constexpr int kHelpTexts = 2257;
constexpr int kHelpPictures = 2244;
constexpr int kFirstAboutText = 2404;
constexpr int kLastAboutText = 2450;
constexpr char kWrittenVersion[] = "V1.0.0";
constexpr char kBuildVersion[] = "V1.0.8";
constexpr int kKoreanLanguage = 6;
constexpr int kExitQuestion = 2584;
constexpr int kNewGameQuestion = save::texts::NewGameQuestion;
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
        hud->setPopup(answer, text(question), text(button_texts::Yes), text(button_texts::No));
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
    std::vector<qbswf::as_value> texts;
    for (int k = 0; k < kHelpPages; ++k) {
        texts.emplace_back(text(kHelpTitles + k));
        texts.emplace_back(text(kHelpTexts + k));
        texts.emplace_back(text(kHelpPictures + k));
    }
    callValues(*this, "setHelpStr", texts);
}

std::string UI_MainMenu::aboutText() {
    // Grown as it needs, where a fixed buffer would have overflowed with long texts.
    std::string about;
    for (int id = kFirstAboutText; id <= kLastAboutText; ++id) {
        std::string line = text(id);
        if (id == kFirstAboutText) {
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
        ask(kExitQuestion, &answerExit);
        AppSession::current().quitQuestionShown = true;
        break;
    case NewGame:
        if (getIsSaved())
            ask(kNewGameQuestion, &answerNewGame);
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
