#pragma once

#include "game/data/ApplicationServices.h"
#include "game/menus/IMenuBase.h"
#include "kelvor/core/IEventReceiver.h"

namespace qbswf {
class FlashQZ;
}

class DebugDialog;
class UI_Battle;
class UI_BattleResult;
class UI_ChapterResult;
class UI_CharTab;
class UI_Cheat;
class UI_Dialog;
class UI_GetItem;
class UI_InGameMenu;
class UI_Inven;
class UI_Joystick;
class UI_LeaderChange;
class UI_Loading;
class UI_MainMenu;
class UI_MapTitle;
class UI_MiniMap;
class UI_Option;
class UI_Race;
class UI_SaveLoad;
class UI_Shard;
class UI_Splash;
class UI_SubQuest;
class UI_Transition;
class UI_Tutorial;
class UI_Vender;
class UI_WorldMap;

namespace kelvor::video {
class ITexture;
}

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// The game's screens, by the id through which everything names them. The order is also the drawing order, from
/// the bottom up.
enum MenuScreen : int {
    MENU_JOYSTICK = 0,
    MENU_MAP_TITLE = 1,
    MENU_BATTLE = 2,
    MENU_BATTLE_RESULT = 3,
    MENU_TRANSITION = 4,
    MENU_DIALOG = 5,
    MENU_DIALOG_DEBUG = 6,
    MENU_INVEN = 7,
    MENU_SHARD = 8,
    MENU_VENDER = 9,
    MENU_IN_GAME_MENU = 10,
    MENU_MAIN_MENU = 11,
    MENU_LEADER_CHANGE = 12,
    MENU_MINI_MAP = 13,
    MENU_SUB_QUEST = 14,
    MENU_SAVE_LOAD = 15,
    MENU_OPTION = 16,
    MENU_WORLD_MAP = 17,
    MENU_TUTORIAL = 18,
    MENU_LOADING = 19,
    MENU_RACE = 20,
    MENU_GET_ITEM = 21,
    MENU_CHEAT = 22,
    MENU_SPLASH = 23,
    MENU_CHAR_TAB = 24,
    MENU_CHAPTER_RESULT = 25,
    MENU_COUNT = 26,
};

/// Owns the game's 26 screens: makes each on first need, loads its movie when it is switched on and unloads it a
/// few frames after it is switched off, advances and draws the enabled ones, and routes touches to them, top first.
/// One manager, made by the application in global loading. Renderer thread only.
/// It also listens to an attached movie that drives itself, passing its events and commands to the enabled screens.
class MenuMgr final : public kelvor::IEventReceiver, public RenderQZ::EventListener {
public:
    /// Makes a screen object with its movie path, for MenuMgr::LoadSwf. Each screen's row in MenuMgr.cpp names the
    /// maker of its own class; registerScreen puts another in its place.
    using ScreenMaker = std::unique_ptr<IMenuBase> (*)(const std::string& path);

    /// A switched-off screen is updated this many more times; the last of them unloads it.
    static constexpr int kCloseFrames = 7;
    static constexpr int kTouchPressed = 20000;
    static constexpr int kTouchReleased = 20001;

    MenuMgr();
    ~MenuMgr() override;
    MenuMgr(const MenuMgr&) = delete;
    MenuMgr& operator=(const MenuMgr&) = delete;

    static MenuMgr* getInstance() { return ApplicationServices::Current<MenuMgr>(); }
    void init() { ApplicationServices::SetCurrent(this); }

    /// Replaces the class of a screen in the running application, until it ends; null keeps it from being made.
    static void registerScreen(int id, ScreenMaker maker);
    /// Back to the game's own screens.
    static void restoreScreenMakers();
    /// "data/swf/Menus/" and the screen's name, with "_960" or "_854" for the sized screens on such displays, as
    /// `GameCommon::getFileName` gives it for the data's mode.
    static std::string moviePath(int id);
    /// The screen's movie name, without folder, size or extension ("battle"); empty for an id that is none.
    static const char* screenName(int id);

    void LoadSwf(int id);
    void setUIProcessEnable(int id, bool on);
    bool isEnabled(int id) const;
    /// Whether the screen was switched off and still draws its fade, answering no touch.
    bool isClosing(int id) const;
    /// Sets the enabled flag alone, without loading, counting or closing: a screen so hidden shows again at once.
    void setEnabledFlag(int id, bool on);
    /// Null before LoadSwf, or when the screen's maker was registered as null.
    IMenuBase* getScreen(int id) const;
    /// Closes the in-game menu, its pages and the conversation box, each forgetting that it was open, and every other
    /// screen on but those kept (one bit for each id) and, where `fadeStays`, a fade that still shows: nothing of a
    /// game that the player left stays over a state that keeps only its own screens.
    void closeGameScreens(std::uint32_t kept, bool fadeStays);
    /// Whether the screen is one of a game's, which `closeGameScreens` closes whether it is on or not: its row says.
    static bool isGameScreen(int id);
    /// Closes the screens of the in-game menus (the menu, its pages, the shop and the maps), each forgetting that it
    /// was open: none of them stands over a level's loading or a cut scene, however the player left it.
    void closeMenuScreens();
    /// Whether the screen is one of the in-game menus', which `closeMenuScreens` closes: a screen of a game that may
    /// cover what is under it.
    static bool isMenuScreen(int id);
    /// Whether a screen that is up has its own way out, so that MENU does nothing: each screen's row says when.
    bool holdsMenuKey() const;
    /// Whether the screen is up over what is drawn under it, so that every touch is its own: its row says when.
    bool covers(int id) const;
    /// Whether the screen's row lets it cover what is under it at all.
    static bool mayCover(int id);
    /// The last touch that `onEvent` routed landed on a screen that covers what is under it: the field and the battle
    /// behind it must not see that touch.
    bool touchCovered() const { return m_touchCovered; }
    /// Whether a screen's button or piece above the stick took the last touch: a finger put down there is that
    /// screen's, and drags no view.
    bool touchTakenByScreen() const { return m_touchTakenByScreen; }
    /// BACK, as the back button of the screen on top that has a way out of its own (each screen's row gives its place
    /// and its way); true when one took it.
    bool leaveTopScreenWithBack();
    /// While a tutorial's prompt is up, BACK skips the tutorial: true when it did.
    bool skipTutorialWithBack();

    // The screens by class, in the order of their ids; null before LoadSwf, or when another class was registered
    // for the screen.
    UI_Joystick* Get_Joystic() const;
    UI_MapTitle* Get_MapTitle() const;
    UI_Battle* Get_UIBattle() const;
    UI_BattleResult* GetBattleResult() const;
    UI_Transition* GetTransition() const;
    UI_Dialog* Get_Dialog() const;
    DebugDialog* Get_DebugDialog() const;
    UI_Inven* Get_Inven() const;
    UI_Shard* Get_Shard() const;
    UI_Vender* Get_Vender() const;
    UI_InGameMenu* Get_InGameMenu() const;
    UI_MainMenu* Get_MainMenu() const;
    UI_LeaderChange* Get_LeaderChange() const;
    UI_MiniMap* getMiniMap() const;
    UI_SubQuest* getSubQuest() const;
    UI_SaveLoad* getSaveLoad() const;
    UI_Option* getOption() const;
    UI_WorldMap* getWorldMap() const;
    UI_Tutorial* getTutorial() const;
    UI_Loading* getLoading() const;
    UI_Race* getRace() const;
    UI_GetItem* Get_GetItem() const;
    UI_Cheat* getCheat() const;
    UI_Splash* getSplash() const;
    UI_CharTab* getCharTab() const;
    UI_ChapterResult* getChapterResult() const;

    void Update(std::uint32_t milliseconds);
    void Render();
    /// True when a screen took the touch.
    bool onEvent(const kelvor::SEvent& event) override;
    /// An attached movie's button event, to every enabled screen.
    void OnEvent(RenderQZ::Event& event) override;
    /// An attached movie's command, to the enabled screens in the order of their ids until one answers non-zero.
    void OnFSCommand(const char* command, const char* arguments) override;

    /// A touch of the tutorial's hand, given to every enabled screen but the stick and the tutorial's own, from
    /// screen 1 up. Its lift also ends the hand's press on a screen that it no longer reaches (switched off since),
    /// as a release off the button, which clicks nothing: that screen would hold it when it came back.
    void touchBelowTutorial(const RenderQZ::Cursor& cursor);
    /// The hand's press ends where its tutorial stops before the script lifts it: as a release off the button, on
    /// every screen that may hold it.
    void liftTutorialHand();
    /// Whether the tutorial's hand holds a press on the screens below it.
    bool tutorialHandDown() const { return m_tutorialHandDown; }
    /// Whether the press that the screen holds is the tutorial's hand's, which the player's own lifts leave alone:
    /// the hand lifts it itself, or lets go as its tutorial ends.
    bool handHolds(int id) const { return m_tutorialHandDown && id != MENU_JOYSTICK && id != MENU_TUTORIAL; }
    void setModal(bool on) { m_modal = on; }
    bool isModal() const { return m_modal; }
    void setJoystickEventID() { m_joystickPointer = m_currentPointer; }
    void initJoystickEventID() { m_joystickPointer = -1; }
    int getJoystickEventID() const { return m_joystickPointer; }
    /// The joystick gave up its pointer: this one.
    void releaseJoystickEventID() {
        m_releasedJoystickPointer = m_joystickPointer;
        m_joystickPointer = -1;
    }
    int getReleasedJoystickEventID() const { return m_releasedJoystickPointer; }
    /// The joystick's last deflection; 0 while it has no screen.
    float GetMovedJoysticX() const;
    float GetMovedJoysticY() const;
    std::int32_t getFrameCounter() const { return m_frames; }

    /// Switches every text to a language, 0 to 8; another number leaves every text empty. Unless forced, the language
    /// that the options already have changes nothing.
    void SetLocalization(int language, bool force);
    /// Whether the data has the texts of a language: the settings offer only such a language, and the game starts in
    /// no other.
    static bool offersLanguage(int language);
    /// The language itself when it is offered, else the first language, whose texts every data has.
    static int offeredLanguage(int language);
    /// The texture loader of the menu layer: the driver's texture of that file, which the texture manager keeps.
    static kelvor::video::ITexture* SwfTextureLoader(const char* fileName, int, int);

    /// Attaches a movie that drives itself through native functions; the game never does.
    void Create(const char* path);
    /// The layer whose default context the movies load on, lent by its owner; none loads no movie.
    void SetMenuLayer(MenuLayer* layer) { m_menuLayer = layer; }
    void Destroy();
    /// A key into the attached movie, as its key code: backspace 2, return and space 1, the arrows 64 to 67.
    void DispatchKeyEvent(const kelvor::SEvent& event, int controller);
    static void LogCallback(bool isError, const char* message);

    /// The item id -1, which the result screens show where they have no item.
    static constexpr std::uint32_t NoItem = 0xFFFFFFFF;

    /// The item table's display name of an item's kind; for NoItem the name of a missing text, without a look-up.
    static std::string getItemKindName(std::uint32_t itemId);
    /// A character's display name from the battle's character table; null for a null name or one not in the table.
    static const char* getCharUIName(const char* name);
    /// Reverses a text in place, printing it before and after.
    static void kStrrev(char* text);

    // A counter of pending event results, which nothing in the game moves.
    void incEventResult() { ++m_eventResults; }
    void decEventResult() { --m_eventResults; }
    bool checkEventResult() const { return m_eventResults != 0; }

    /// Set by the race scripts, read by the race screen.
    float raceHandlingSense = 1;
    float raceSpeedMultiply = 1;

    /// Screen pixels into units of the 480 by 320 battle movie.
    static void scaleXY(int& x, int& y);
    /// The digits of an amount, grouped by three above 9999, with a currency sign when asked.
    static std::string formatAmount(std::int64_t amount, bool html, bool currency);

    /// The developer's hidden tap orders, fed with every release, in screen pixels.
    void runHiddenTapModes(int x, int y);
    /// The overlay text of the debug order: for each enabled screen from 0 on, its digit, ',', 1 and a blank.
    std::string debugOverlayText() const;

private:
    struct TapOrder {
        std::vector<int> order;
        std::vector<int> recorded;
        int position = 0;

        /// True when this tap completes the order.
        bool take(int area);
    };

    struct Slot {
        std::unique_ptr<IMenuBase> screen;
        bool enabled = false;
        int counter = 1000;  ///< Frames since it was switched off, while closing.
    };

    static bool hasLoadedMovie(const Slot& slot) { return slot.screen && slot.screen->hasRoot(); }
    /// Whether the screen was switched off and still counts down its fade.
    static bool closing(const Slot& slot) { return slot.counter <= kCloseFrames; }
    /// Japanese glyphs stand taller: the face "japanese" gets more room above its line.
    void raiseJapaneseAscender();
    qbswf::player_context* menuContext() const { return m_menuLayer ? m_menuLayer->GetDefaultContext() : nullptr; }
    /// The developer's level select, filled as it opens.
    void openLevelSelect();
    void routeCursor(const kelvor::SEvent& event);
    /// A finger lifted where no screen saw it (the host restoring the OpenGL context dropped its touches): every
    /// press it may hold ends as a release off its button, which clicks nothing, and the stick lets it go.
    void liftUnseen(int pointer);
    /// Hands the menus' cursor to the screens that take it, top first; `reached` marks those it was given to.
    void deliverCursor(const kelvor::SEvent& event, std::array<bool, MENU_COUNT>& reached);
    /// The developer's keys.
    void runDebugKey(std::uint32_t keyCode);

    std::unique_ptr<qbswf::FlashQZ> m_attached;
    MenuLayer* m_menuLayer = nullptr;  ///< Whose default context the screens' movies load on.
    RenderQZ::Cursor m_cursor;
    std::int32_t m_keyController = 0;
    std::int32_t m_eventResults = 0;
    std::int32_t m_frames = 0;
    std::int32_t m_joystickPointer = -1;
    std::int32_t m_releasedJoystickPointer = -1;
    std::int32_t m_currentPointer = 0;
    /// The fingers whose press the menus saw and whose lift has not come yet.
    std::vector<std::int32_t> m_fingersDown;
    bool m_modal = false;
    bool m_tutorialHandDown = false;
    bool m_touchCovered = false;
    bool m_touchTakenByScreen = false;
    std::array<Slot, MENU_COUNT> m_slots;
    /// The two tap orders, as area indices: the level select's and the debug overlay's.
    static constexpr std::array<int, 7> cheatOrgArr{3, 3, 0, 2, 1, 1, 2};
    static constexpr std::array<int, 6> cheatOrgArr2{1, 2, 0, 0, 3, 3};
    /// The taps of each order recorded so far, -1 where unset.
    TapOrder cheatArr{{cheatOrgArr.begin(), cheatOrgArr.end()}, std::vector<int>(cheatOrgArr.size(), -1)};
    TapOrder cheatArr2{{cheatOrgArr2.begin(), cheatOrgArr2.end()}, std::vector<int>(cheatOrgArr2.size(), -1)};
    /// Taps counted by the corner tap mode.
    int count_tap = 0;
};
