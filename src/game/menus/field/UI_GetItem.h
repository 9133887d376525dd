#pragma once

#include "game/menus/IMenuBase.h"

#include <cstdint>
#include <deque>
#include <string>

/// The field HUD (screen 21): the context action button (talk, use, dismount), the pause button and the game's shared
/// popups, a question with yes and no, a notice with one button and the item information popup. Whoever opens a
/// popup hands in the function that its answer calls, at most once.
class UI_GetItem final : public IMenuBase {
public:
    using YesNoCallback = void (*)(bool yes);
    using SingleCallback = void (*)();

    /// The button modes of setState; the game state picks one from what the leader faces.
    enum ButtonMode : std::int32_t {
        DisabledButton = 0,
        UseButton = 1,  ///< A box, a switch or a save point.
        TalkButton = 2,
        ModeThree = 3,
        RidingButton = 4,
        NoButton = 5,
    };

    using IMenuBase::IMenuBase;

    /// The same mode again changes nothing; another is shown with its action button.
    void setState(int mode) override;
    void showDisableButton();
    /// Hides the action and pause buttons, keeping the mode.
    void hideAll();
    void showPauseButton(bool show);
    /// Back to field play: the joystick, no action and the pause button, and the button pause left.
    void setFieldUI();
    void setPopup(YesNoCallback answer, const char* text, const char* yesLabel, const char* noLabel);
    /// A notice with one button; while another shows, it waits for that one's answer.
    void setsinglePopup(SingleCallback answer, const char* text, const char* buttonLabel);
    void hideMultiPopup();
    void hideSinglePopup();
    void setItemInfoPopup(bool shown, const char* text);

    bool isPauseButtonShown() const { return m_pauseButton; }
    bool hasYesNoCallback() const { return m_yesNo != nullptr; }
    bool hasSingleCallback() const { return m_single != nullptr; }
    /// Whether one of the popups shows, or waits for the one that shows: a question, a notice (with an answer or
    /// none) or the information popup. Until it is answered it takes every key.
    bool popupShown();
    /// Whether a question or a notice shows, which its own buttons answer (the information popup is not one).
    bool answerablePopupShown();
    /// BACK on the popup that shows: a question is answered with `yes`, a notice or the information popup closed as
    /// its button closes it. False when none shows.
    bool answerWithBack(bool yes);

    void OnEvent(Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override;

private:
    /// The movie's popup closed, its answer still to be given.
    void hideMultiPopupKeeping();
    void hideSinglePopupKeeping();

    /// The next notice that waits for its turn, if any, once none shows.
    void showWaitingNotice();

    struct WaitingNotice {
        SingleCallback answer;
        std::string text;
        std::string button;
    };

    YesNoCallback m_yesNo = nullptr;
    SingleCallback m_single = nullptr;
    std::deque<WaitingNotice> m_waitingNotices;
    bool m_pauseButton = false;
};
