#pragma once

#include <cstdint>
#include <string>

/// What the bag, the equipment and the vendors ask of the running game, which is made above them: a port
/// (ports::get). Its neutral answer is the world outside a game, where nothing is announced or heard and there is no
/// party; the game answers it with the world's services. The texts are the text table's (CTextManager), the popups
/// the field HUD's (notice, CharacterPorts.h) and the leader the party's (partyLeader).
class ItemHost {
public:
    virtual ~ItemHost() = default;

    /// An item went into the bag, or its count there changed.
    virtual void onItemPlaced(std::uint32_t /*id*/) {}
    virtual void playTradeSound() {}

    /// False while equipment is being put on behind the scenes, as during loading.
    virtual bool announcesEquipment() const { return false; }

    virtual void setPartySkill(const std::string& /*skill*/, bool /*known*/) {}
};
