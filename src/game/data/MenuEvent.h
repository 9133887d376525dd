#pragma once

#include <cstdint>

/// What a screen reports. Scripts wait for these by number, so any other value may travel too.
enum class MenuEventId : std::uint32_t {
    Interact = 0,
    Talk = 1,
    TalkEnded = 2,
    DialogNextReleased = 3,
    NewGame = 4,
    Continue = 5,
    PopupClosed = 7,
    ReturnToMainMenu = 8,
    SkipCutScene = 9,
    PartyScreenOpened = 10,
    PartyOrderChosen = 11,
    ResumeField = 12,
    MiniMapOpened = 13,
    QuestScreenOpened = 14,
    QuestSelected = 15,
    InGameMenuFill = 16,
    SaveScreenOpened = 17,
    LoadScreenOpened = 18,
    SaveSlotChosen = 19,  ///< The slot is in x.
    LoadSlotChosen = 20,  ///< The slot is in x.
    OptionsClosed = 22,
    TutorialPopupAnswered = 23,
    TutorialAnswered = 24,
    LoadingScreenReady = 25,
    LoadingScreenDone = 26,
    InGameMenuOpened = 27,
    InGameMenuClosed = 28,
    SkipTutorial = 29,
    ChapterResultClosed = 30,
    FirstLevelSelect = 10000,
    LastLevelSelect = 10041,
    MusicVolumeChanging = 10042,  ///< Before the option takes the new value; only scripts listen.
    EffectVolumeChanged = 10043,
    TouchPressed = 20000,   ///< At x, y.
    TouchReleased = 20001,  ///< At x, y.
    SkillEnded = 20002,
};

/// Posted through IScreenEvents::onQzMenuEvent and handled before that returns.
struct _QzMenuEvent {
    MenuEventId id{};
    std::int32_t x = 0;
    std::int32_t y = 0;
};

/// Where a screen's event (or the battle's word that a skill ended) goes: the game state that the application runs,
/// which handles it before the call returns. A port (Ports.h) that the application answers; without one an event goes
/// nowhere.
class IScreenEvents {
public:
    virtual ~IScreenEvents() = default;
    virtual void onQzMenuEvent(const _QzMenuEvent&) {}
};
