#pragma once

#include <cstdint>
#include <string>

// What the bag, the equipment, the shards and the vendors ask of the running game, which is made above them: one port
// (ports::get) a question. Each neutral answer is the world outside a game, where nothing is announced or heard and
// there is no party; the game answers them at global loading. The texts are the text table's (CTextManager), the
// popups the field HUD's (notice, CharacterPorts.h) and the leader the party's (partyLeader).

/// An item went into the bag, or its count there changed.
class IItemPlaced {
public:
    virtual ~IItemPlaced() = default;
    virtual void onItemPlaced(std::uint32_t /*id*/) {}
};

/// The sound of a purchase or a sale.
class ITradeSound {
public:
    virtual ~ITradeSound() = default;
    virtual void playTradeSound() {}
};

/// Whether a piece put on is told of: false while equipment is being put on behind the scenes, as during loading.
class IEquipmentAnnouncing {
public:
    virtual ~IEquipmentAnnouncing() = default;
    virtual bool announcesEquipment() const { return false; }
};

/// A skill that an item gives, known or forgotten by the whole party.
class IPartySkills {
public:
    virtual ~IPartySkills() = default;
    virtual void setPartySkill(const std::string& /*skill*/, bool /*known*/) {}
};
