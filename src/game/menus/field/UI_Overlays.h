#pragma once

#include "game/menus/IMenuBase.h"

#include <array>
#include <cstdint>
#include <optional>

/// The title picture with its prompt to touch the screen (screen 23).
class UI_Splash final : public IMenuBase {
public:
    using IMenuBase::IMenuBase;

    /// Shows the screen with its prompt text.
    void init();
    /// The splash may be touched now.
    void setEnableTouch();
    void hideTouchScreenStr();
    void OnFSCommand(const char* command, const char* arguments) override;
};

/// Two fade layers, 0 and 1, that cover changes of scene (screen 4).
class UI_Transition final : public IMenuBase {
public:
    using IMenuBase::IMenuBase;

    /// Showing one layer hides the other and switches the screen on; hiding hides both and switches it off. Unless
    /// forced, a layer already so is left alone.
    void SetShow(bool show, int layer, bool force);
    /// For -1, whether either layer shows.
    bool IsShow(int layer) const;
    void OnFSCommand(const char*, const char*) override {}

private:
    std::array<std::uint8_t, 2> m_shown{};
};

/// The banner with a map's or chapter's title, and an old-film overlay (screen 1).
class UI_MapTitle final : public IMenuBase {
public:
    using IMenuBase::IMenuBase;

    void showMapTitle(std::int64_t textId);
    /// The place's name and the film look go with their level, as the level's post effects do: the screen is off
    /// until the next level shows its own.
    void endOfLevel();
    /// Switching the effect off leaves the screen on.
    void setOldEffect(bool on);
    void setChapterTitle(const char* text);
    bool hasOldEffect() const { return m_oldEffect != 0; }
    /// The film look goes with the game left, as with its level.
    void leave() override { m_oldEffect = 0; }
    void OnFSCommand(const char* command, const char* arguments) override;
    /// A banner still showing says its title again in the new language.
    void languageChanged() override;

private:
    std::uint8_t m_oldEffect = 0;
    /// The title that the banner was last given, while one is given; the chapter's titles come as texts.
    std::optional<std::int64_t> m_titleText;
};
