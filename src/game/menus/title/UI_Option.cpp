/*
 * Fills the options page with its labels, the language names and the present settings, then
 * carries out the commands that the movie sends back. Volumes, voice, party control, battle speed
 * and joystick settings go into GameOption as soon as their command comes. A language is only
 * tried out: the page holds the choice and a text table of its own, and the game switches when the
 * player confirms. Confirming also brings back the screen that opened the page.
 */
#include "game/menus/title/UI_Option.h"
#include "game/data/TextNumbers.h"

#include "game/data/CTextManager.h"
#include "game/data/DataFiles.h"
#include "game/data/TableNames.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/title/UI_MainMenu.h"

#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The movie receives these by position, so their order is part of the setStr call.
constexpr std::array<int, 9> kLabels = {
    text_ids::kMusicLabel,        text_ids::kEffectsLabel,  text_ids::kVoicesLabel,
    text_ids::kPartyControlLabel, text_ids::kJoystickLabel, text_ids::kVibrationLabel,
    text_ids::kLanguageLabel,     text_ids::kBack,          text_ids::kSettingsHeading};
constexpr char kLanguageSelect[] = "_root.option_all.option.language_select";

// The numbers are the movie's. 6 has no entry, so it ends in the default branch and is reported as
// unhandled.
enum Command : int {
    Confirm = 1,
    MusicVolume = 2,
    EffectsVolume = 3,
    Voice = 4,
    PartyControl = 5,
    BattleSpeed = 7,
    JoystickSensitivity = 8,
    Language = 9,
    JoystickSide = 10,
};

// A code missing here is let through without a number and would then be applied as 0, so a new
// command with a value must be listed too. Unknown codes give false and so still reach the report.
bool takesValue(int code) {
    switch (code) {
    case MusicVolume:
    case EffectsVolume:
    case Voice:
    case PartyControl:
    case BattleSpeed:
    case JoystickSensitivity:
    case Language:
    case JoystickSide: return true;
    default: return false;
    }
}

}  // namespace

// The mode tells who opened the page; it goes to the movie and decides what Confirm returns to. A
// language tried earlier but not confirmed is dropped here.
void UI_Option::init(int mode) {
    GameOption& options = *GameOption::GetInstance();
    m_selectedLanguage = options.getLanguage();
    m_chosenTexts.reset();
    m_mode = mode;
    m_open = 1;
    if (MenuMgr* menus = MenuMgr::getInstance()) menus->setUIProcessEnable(MENU_OPTION, true);
    showPage();
}

void UI_Option::showPage() {
    GameOption& options = *GameOption::GetInstance();
    const CTextManager& table = m_chosenTexts ? *m_chosenTexts : *CTextManager::GetInstance();
    std::vector<qbswf::as_value> labels;
    for (const int id : kLabels) labels.emplace_back(table.GetStr(id));
    screen_calls::callValues(*this, "setStr", labels);
    // A language that the data has no texts for is not offered: its name comes empty, and the movie leaves it out.
    std::vector<qbswf::as_value> names;
    // The index is the language number, so a language not offered still fills its place: with 2
    // left out, entry 2 is empty and language 3 stays at 3.
    for (std::size_t language = 0; language < text_ids::kLanguageNames.size(); ++language)
        names.emplace_back(MenuMgr::offersLanguage(static_cast<int>(language))
                               ? table.GetStr(text_ids::kLanguageNames[language])
                               : "");
    InvokeASCallback(kLanguageSelect, "setLanguageText", names.data(), static_cast<int>(names.size()));
    // Also read by position. The language is the one selected on the page, not the stored one, so
    // a redraw keeps a choice not yet confirmed.
    const qbswf::as_value values[] = {options.getMusicVolume(),      options.getFXVolume(), options.getVoiceEnable(),
                                      options.getFullPartyControl(), m_selectedLanguage,    m_mode,
                                      options.getCustomizeJoystic()};
    screen_calls::callValues(*this, "init", values);
}

// Picking the game's current language again needs no second table: the page goes back to the
// shared one.
void UI_Option::chooseLanguage(int language) {
    m_selectedLanguage = language;
    if (language == GameOption::GetInstance()->getLanguage()) {
        m_chosenTexts.reset();
        return;
    }
    // Loaded into a separate table, so the rest of the game keeps its words while the player tries
    // languages.
    auto texts = std::make_unique<CTextManager>();
    texts->Set(GameCommon::getTablePath(tables::kTexts, language).c_str());
    // Without a table of its own the page keeps the game's words; the choice stands all the same.
    m_chosenTexts = texts->size() ? std::move(texts) : nullptr;
}

void UI_Option::post(MenuEventId id) {
    m_menuEvent = {id, 0, 0};
    postMenuEvent();
}

void UI_Option::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    GameOption& options = *GameOption::GetInstance();
    const int code = commandNumber(command);
    // Every command but the confirmation takes its new value from the arguments; without a number it changes nothing.
    const std::optional<int> number = movieNumber(arguments);
    if (takesValue(code) && !number) return;
    // The 0 stands in only for Confirm and unknown codes, which don't use it.
    const int value = number.value_or(0);
    MenuMgr* menus = MenuMgr::getInstance();
    switch (code) {
    case Confirm:
        // The language changes before the page's own table goes, because showPage then reads the
        // shared one.
        if (menus) menus->SetLocalization(m_selectedLanguage, false);
        options.setLanguage(m_selectedLanguage);
        m_chosenTexts.reset();
        // The page speaks the language chosen for as long as it still shows, while it closes.
        showPage();
        // With another mode the screen stays enabled and no closing event is sent.
        if (m_mode == FromInGameMenu || m_mode == FromMainMenu) {
            if (menus) menus->setUIProcessEnable(MENU_OPTION, false);
            // The screen that opened the options shows again.
            if (m_mode == FromMainMenu && menus)
                if (UI_MainMenu* title = menus->Get_MainMenu()) title->init();
            if (m_mode == FromInGameMenu && menus) {
                if (!menus->getScreen(MENU_IN_GAME_MENU)) menus->LoadSwf(MENU_IN_GAME_MENU);
                if (UI_InGameMenu* menu = menus->Get_InGameMenu()) menu->initCreatedMode();
            }
            post(MenuEventId::OptionsClosed);
        }
        m_open = 0;
        break;
    case MusicVolume:
        post(MenuEventId::MusicVolumeChanging);
        std::printf("-----------> SOUND VOLUME-----------------11111111111111---------------------> : %d\n", value);
        options.setMusicVolume(value);
        break;
    case EffectsVolume:
        post(MenuEventId::EffectVolumeChanged);
        std::printf("-----------> SOUND VOLUME------------------22222222222222222---------------------> : %d\n", value);
        options.setFXVolume(value);
        break;
    case Voice: options.setVoiceEnable(value); break;
    case PartyControl: options.setFullPartyControl(value); break;
    case BattleSpeed: options.setBattleSpeed(value); break;
    case JoystickSensitivity: options.setJoystickSens(value); break;
    case Language:
        // A refused language leaves both the selection and the page as they were.
        if (!MenuMgr::offersLanguage(value)) break;
        chooseLanguage(value);
        // The page reads in the language chosen at once; the game's texts follow on confirmation.
        showPage();
        break;
    case JoystickSide: options.setCustomizeJoystic(value); break;
    default: reportUnhandled(command, arguments); break;
    }
}
