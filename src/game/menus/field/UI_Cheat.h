#pragma once

#include "game/menus/IMenuBase.h"

#include <array>
#include <cstdint>

/// The developer's hidden screen (screen 22): a jump to any of 42 levels, and a few values to set. The menu
/// manager's hidden taps open it; the game state makes the jump on the level's menu event.
class UI_Cheat final : public IMenuBase {
public:
    static constexpr int kLevelCount = 42;
    static const std::array<const char*, kLevelCount> kLevels;
    /// The command of level entry i is this plus i.
    static constexpr int kFirstLevelCommand = 100;

    using IMenuBase::IMenuBase;

    void init();
    void setMapSelectButton();

    void OnFSCommand(const char* command, const char* arguments) override;
    bool isOpen() const { return m_open != 0; }
    bool hasTestItems() const { return m_testItems != 0; }

private:
    std::uint8_t m_open = 0;
    std::uint8_t m_testItems = 0;
};
