#pragma once

#include "game/data/FormatText.h"

/// All that the bag, the equipment and the vendors need of the running game. This base is the world outside a game,
/// where nothing is shown or heard and there is no party; the game installs its own with the world's services.
class ItemHost {
public:
    static ItemHost& current();
    /// Borrows the host; null goes back to none.
    static void install(ItemHost* host);

    virtual ~ItemHost() = default;

    /// An item went into the bag, or its count there changed.
    virtual void onItemPlaced(uint32_t /*id*/) {}
    virtual void playTradeSound() {}

    virtual std::string getText(int /*textID*/) const { return {}; }
    /// A popup whose one button only closes it.
    virtual void showPopup(const std::string& /*text*/) {}
    /// False while equipment is being put on behind the scenes, as during loading.
    virtual bool announcesEquipment() const { return false; }

    virtual bool isLeaderRiding() const { return false; }
    virtual void setPartySkill(const std::string& /*skill*/, bool /*known*/) {}
};
