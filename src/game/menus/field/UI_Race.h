#pragma once

#include "game/menus/IMenuBase.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

/// The riding race's HUD (screen 20): the countdown, the time left, the flags passed, the mount's speed and steering,
/// the finish banner and the result table, with the boost, start, leave and pause buttons. The race and the game
/// state's race scene drive it; its commands go back to the race manager.
class UI_Race final : public IMenuBase {
public:
    /// The steering the movie centres on, and its range.
    static constexpr float kHandleCentre = 50;
    static constexpr int kHandleMinimum = 1;
    static constexpr int kHandleMaximum = 100;

    using IMenuBase::IMenuBase;

    /// Opens the HUD over the field, whose joystick and HUD it hides.
    void init();
    void setStr();
    /// A race under way, paused for the settings, says its words again in the language now chosen.
    void languageChanged() override;
    /// Closes the HUD and gives the field its joystick and HUD back.
    void setExit();
    /// The countdown.
    void setStart();
    /// Below a minute "ss.hh", else "m:ss.hh".
    void displayTime(std::int32_t minutes, std::int32_t seconds, std::int32_t hundredths);
    void displayFlag(std::int32_t passed, std::int32_t total);
    /// The finish banner. A race whose time ran out ends in this state as one won does; the movie is told which, so
    /// that its banner does not read as a win over a race lost on time.
    void displayFinish(bool inTime = true);
    /// Times in milliseconds; best -1 when there was none, reward -1 when none was paid. The name shown beside the
    /// reward names every item of `paid` (what the race gave, in order), each once with its count; with none given,
    /// the reward's alone.
    void displayResult(std::int32_t time, std::int32_t best, std::int32_t limit, std::int32_t reward,
                       std::span<const std::int32_t> paid = {});
    /// "Potion", "Potion x2, Ether": each item once, in the order first paid, with its count past one.
    static std::string prizeName(std::span<const std::int32_t> paid);
    /// Scaled by the race's speed factor, from 0 to the scaled top speed.
    void setSpeed(float speed);
    /// Scaled by the race's steering factor around 50, from 1 to 100.
    void setHandle(float steering);
    /// Resumes the race whatever `paused` says, then tells the movie.
    void setPause(bool paused);
    void hideAll();
    void hideUI();
    void OnFSCommand(const char* command, const char* arguments) override;

    /// The last text that displayTime sent.
    const char* timeText() const { return m_timeText; }

private:
    char m_timeText[30] = {};
    /// The flags last shown, passed and in all, so that a new language words them again; none before the first.
    std::optional<std::pair<std::int32_t, std::int32_t>> m_flags;
};
