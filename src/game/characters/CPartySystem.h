#pragma once

#include "game/characters/Roster.h"

#include <boost/intrusive_ptr.hpp>
#include <map>
#include <string>
#include <string_view>

class CPlayer;

/// The characters who travel together, their order, and the one whom the player steers.
class CPartySystem {
public:
    static constexpr size_t SlotCount = 8;

    using Members = std::map<std::string, boost::intrusive_ptr<CPlayer>, std::less<>>;
    using Slots = std::array<CPlayer*, SlotCount>;

    CPartySystem();
    virtual ~CPartySystem();
    CPartySystem(const CPartySystem&) = delete;
    CPartySystem& operator=(const CPartySystem&) = delete;

    /// Empty for an index beyond the roster.
    static const char* GetCharName(unsigned index) { return index < Roster.size() ? Roster[index] : ""; }
    /// -1 for a name that is not on the roster.
    static int GetCharIndex(std::string_view name) {
        for (unsigned index = 0; index < Roster.size(); ++index) {
            if (name == Roster[index]) return static_cast<int>(index);
        }
        return -1;
    }

    /// These are null when there is no such member.
    CPlayer* GetLeader() const { return m_leader; }
    CPlayer* GetPartyMember(std::string_view name) const;
    CPlayer* GetPartyMember(unsigned rosterIndex) const;

    /// By name.
    const Members& GetMembers() const { return m_members; }
    /// In party order, with the nulls at the end.
    const Slots& GetSlots() const { return m_slots; }

    /// Keeps a reference, unless the name is taken. The first member leads; a ninth gets no slot.
    void AddPartyMembers(std::string_view name, boost::intrusive_ptr<CPlayer> player);
    /// Moves the member to slot 0 and makes it collide. With `exclusive` the others stop colliding.
    void SetLeader(std::string_view name, bool exclusive);
    void DeletePartyMembers(std::string_view name);
    void ReleaseAll();

private:
    CPlayer* m_leader = nullptr;
    Members m_members;
    Slots m_slots{};
};

/// The running game's party (IRunningParty, CharacterPorts.h), which the flow makes and owns; null when no game
/// runs.
CPartySystem* runningParty();

/// The running game's party leader: null until a level has made the party, and without a game state.
CPlayer* partyLeader();
