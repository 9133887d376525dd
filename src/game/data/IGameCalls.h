#pragma once

#include <cstdint>
#include <span>

/// What the battle, the race, the saves and the script glue ask of the screens, the tutorials and the trophies, which
/// are made above them: a port (Ports.h, `ports::get<IGameCalls>()`), which the application answers with the game
/// flow's calls over its menu manager. A call whose screen is not open, or whose menus are not made, does nothing, as
/// the screen's own call would have done nothing without its screen; the neutral answer, in a program without menus,
/// does nothing and reports no menus. Game thread only.
class IGameCalls {
public:
    /// Whether the menus are made.
    virtual bool HasMenus() const { return false; }

    /// The transition screen's fade, when the screen is open.
    virtual void ShowTransition(bool, int, bool) {}
    /// The map title's banner of `title`.
    virtual void ShowMapTitle(int) {}
    /// Hides the joystick when it shows.
    virtual void HideJoystick() {}
    /// The conversation box's popup of two texts, loading the box when it is not open.
    virtual void ShowPopupBox(const char*, const char*) {}
    /// The field HUD's information popup, loading the HUD when it is not open.
    virtual void ShowItemInfo(const char*) {}
    /// The field HUD's question, answered through `answer`, loading the HUD when it is not open.
    virtual void ShowQuestion(void (*)(bool), const char*, const char*, const char*) {}
    /// The chapter result screen for `chapter`, loading it when it is not open.
    virtual void ShowChapterResult(int) {}
    /// Turns a screen's processing (MenuId) on or off, when the menus are made.
    virtual void EnableScreen(int, bool) {}

    /// The race HUD's steering factors.
    virtual void SetRaceHandlingSense(float) {}
    virtual void SetRaceSpeedMultiply(float) {}
    /// The race HUD.
    virtual void ShowRaceStart() {}
    /// The finish banner, which says whether the goal was reached in time or the time ran out.
    virtual void ShowRaceFinish(bool /*inTime*/) {}
    virtual void ShowRaceTime(std::int32_t, std::int32_t, std::int32_t) {}
    virtual void ShowRaceFlags(std::int32_t, std::int32_t) {}
    /// The result: time, best, limit, the reward shown (the last item paid, -1 for none) and every item paid.
    virtual void ShowRaceResult(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::span<const std::int32_t>) {
    }

    /// A loaded game's tutorial progress: its done flags by tutorial number, or every tutorial done when the progress
    /// file has no record of the game (`known` false).
    virtual void ApplyTutorialProgress(bool, std::span<const std::uint8_t>) {}

    /// A trophy trigger of one of the TROPHY_TRIGGER_KIND kinds.
    virtual void TrophyTrigger(std::uint32_t, std::uint32_t) {}

    virtual ~IGameCalls() = default;
};
