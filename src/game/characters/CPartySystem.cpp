/*
 * Keeps the party in three forms that must agree: a map by name that holds the references, an
 * array of plain pointers in party order, and the leader's pointer. Adding and deleting change
 * them together, and lookups go through the map. The two free functions at the end find the
 * running game's party through a port and pass a missing party on as null.
 */
#include "game/characters/CPartySystem.h"

#include "game/characters/CPlayer.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/Ports.h"

#include <algorithm>

namespace {

/// What the leader collides as: stepped, pushed out of solid bodies and solid itself.
constexpr uint32_t LeaderFlags =
    CPhysicsObject::Stepped | CPhysicsObject::Pushable | CPhysicsObject::Yields | CPhysicsObject::Solid;
static_assert(LeaderFlags == 29);

}  // namespace

CPartySystem::CPartySystem() = default;

CPartySystem::~CPartySystem() = default;

CPlayer* CPartySystem::GetPartyMember(std::string_view name) const {
    const auto found = m_members.find(name);
    return found == m_members.end() ? nullptr : found->second.get();
}

CPlayer* CPartySystem::GetPartyMember(unsigned rosterIndex) const {
    return rosterIndex < Roster.size() ? GetPartyMember(Roster[rosterIndex]) : nullptr;
}

void CPartySystem::AddPartyMembers(std::string_view name, boost::intrusive_ptr<CPlayer> player) {
    if (!player || m_members.contains(name)) return;
    CPlayer* member = player.get();
    m_members.emplace(std::string(name), std::move(player));
    const auto free = std::find(m_slots.begin(), m_slots.end(), nullptr);
    if (free != m_slots.end()) *free = member;
    if (!m_leader) m_leader = m_slots[0];
}

void CPartySystem::SetLeader(std::string_view name, bool exclusive) {
    CPlayer* leader = GetPartyMember(name);
    if (!leader) return;
    m_leader = leader;
    leader->m_flags = LeaderFlags;
    if (exclusive) {
        for (const auto& [memberName, member] : m_members) {
            if (member.get() != leader) member->m_flags = 0;
        }
    }
    // The search skips slot 0, where a leader needs no move. With A, B, C and C chosen, the swap
    // gives C, B, A; a member without a slot leads while the slots stay as they are.
    const auto slot = std::find(m_slots.begin() + 1, m_slots.end(), leader);
    if (slot != m_slots.end()) std::swap(*slot, m_slots[0]);
}

void CPartySystem::DeletePartyMembers(std::string_view name) {
    const auto found = m_members.find(name);
    if (found == m_members.end()) return;
    CPlayer* member = found->second.get();
    const auto slot = std::find(m_slots.begin(), m_slots.end(), member);
    if (slot != m_slots.end()) {
        // Closes the gap in order: A, B, C without B becomes A, C, null.
        std::move(slot + 1, m_slots.end(), slot);
        m_slots.back() = nullptr;
    }
    if (m_leader == member) m_leader = m_slots[0];
    // Comes after the slots and the leader have let go, since dropping the last reference may
    // destroy the player.
    m_members.erase(found);
    // Matters when the slots have run empty and a member without a slot remains.
    if (!m_leader && !m_members.empty()) m_leader = m_members.begin()->second.get();
}

void CPartySystem::ReleaseAll() {
    m_members.clear();
    m_leader = nullptr;
    m_slots.fill(nullptr);
}

CPartySystem* runningParty() {
    return ports::get<IRunningParty>().Party();
}

CPlayer* partyLeader() {
    const CPartySystem* party = runningParty();
    return party ? party->GetLeader() : nullptr;
}
