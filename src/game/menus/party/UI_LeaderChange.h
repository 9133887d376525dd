#pragma once

#include "game/menus/IMenuBase.h"

#include <array>
#include <cstdint>

/// The order of the party (screen 12), opened from the in-game menu: one button for each of slots 0 to 6, which
/// the player rearranges. The game state applies the new order, and whoever stands first leads.
class UI_LeaderChange final : public IMenuBase {
public:
    static constexpr int kSlotCount = 7;
    using Order = std::array<std::int32_t, kSlotCount>;

    using IMenuBase::IMenuBase;

    void init();
    void setStr();
    /// A null name has no display name.
    void setChar(bool shown, int slot, int partyIndex, const char* name, int level, int hp, int mp, int maxHP,
                 int maxMP);
    void hideNotify();

    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_open = false; }
    bool isOpen() const { return m_open; }
    /// Roster indices by slot, -1 for an empty one, as last confirmed.
    const Order& getNewOrder() const { return m_newOrder; }

private:
    void close();

    bool m_open = false;
    Order m_newOrder{-1, -1, -1, -1, -1, -1, -1};
};
