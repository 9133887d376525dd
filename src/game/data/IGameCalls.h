#pragma once

#include <cstdint>
#include <span>

/// What the battle, the race, the saves and the script glue ask of the screens, the tutorials and the trophies, which
/// are made above them. The game flow implements it over the menu manager of the running application
/// (`IAppBase::getGameCalls`). A call whose screen is not open, or whose menus are not made, does nothing, as the
/// screen's own call would have done nothing without its screen. Game thread only.
class IGameCalls {
public:
    /// Whether the menus are made.
    virtual bool HasMenus() const = 0;

    /// The transition screen's fade, when the screen is open.
    virtual void ShowTransition(bool show, int mode, bool force) = 0;
    /// The map title's banner of `title`.
    virtual void ShowMapTitle(int title) = 0;
    /// Hides the joystick when it shows.
    virtual void HideJoystick() = 0;
    /// The conversation box's popup of two texts, loading the box when it is not open.
    virtual void ShowPopupBox(const char* first, const char* second) = 0;
    /// The field HUD's information popup, loading the HUD when it is not open.
    virtual void ShowItemInfo(const char* text) = 0;
    /// The field HUD's question, answered through `answer`, loading the HUD when it is not open.
    virtual void ShowQuestion(void (*answer)(bool), const char* text, const char* yes, const char* no) = 0;
    /// The chapter result screen for `chapter`, loading it when it is not open.
    virtual void ShowChapterResult(int chapter) = 0;

    /// The race HUD's steering factors.
    virtual void SetRaceHandlingSense(float value) = 0;
    virtual void SetRaceSpeedMultiply(float value) = 0;
    /// The race HUD.
    virtual void ShowRaceStart() = 0;
    virtual void ShowRaceFinish() = 0;
    virtual void ShowRaceTime(std::int32_t minutes, std::int32_t seconds, std::int32_t hundredths) = 0;
    virtual void ShowRaceFlags(std::int32_t passed, std::int32_t total) = 0;
    virtual void ShowRaceResult(std::int32_t time, std::int32_t best, std::int32_t limit, std::int32_t reward) = 0;

    /// A loaded game's tutorial progress: its done flags by tutorial number, or every tutorial done when the progress
    /// file has no record of the game (`known` false).
    virtual void ApplyTutorialProgress(bool known, std::span<const std::uint8_t> flags) = 0;

    /// A trophy trigger of one of the TROPHY_TRIGGER_KIND kinds.
    virtual void TrophyTrigger(std::uint32_t kind, std::uint32_t value) = 0;

protected:
    ~IGameCalls() = default;
};
