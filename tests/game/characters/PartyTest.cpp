#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Players that the test keeps a reference on too, so that what the party holds shows in the counts.
class Party : public testing::Test {
protected:
    CPlayer* make(const char* name) {
        players.push_back(kelvor::makeRef<CPlayer>());
        players.back()->SetName(name);
        return players.back().get();
    }
    /// Adds a fresh player under its name, handing the party a reference of its own.
    CPlayer* join(const char* name) {
        CPlayer* player = make(name);
        party.AddPartyMembers(name, boost::intrusive_ptr<CPlayer>(player));
        return player;
    }
    /// The names in the slots, "-" for an empty one.
    std::string slots() const {
        std::string text;
        for (const CPlayer* member : party.GetSlots())
            text += (text.empty() ? "" : " ") + (member ? member->GetName() : "-");
        return text;
    }

    std::vector<boost::intrusive_ptr<CPlayer>> players;
    CPartySystem party;
};

}  // namespace

TEST(PartyRoster, NamesAndIndicesFollowTheRoster) {
    const char* names[] = {"vuvodud", "dudod", "zirid", "dazev", "zavada", "cyborg", "rir_adaroz", "roredodo"};
    for (unsigned index = 0; index < 8; ++index) {
        EXPECT_STREQ(CPartySystem::GetCharName(index), names[index]);
        EXPECT_EQ(CPartySystem::GetCharIndex(names[index]), static_cast<int>(index));
    }
    EXPECT_STREQ(CPartySystem::GetCharName(8), "");
    EXPECT_STREQ(CPartySystem::GetCharName(~0u), "");
    for (const char* stranger : {"rir_adaroz_boss", "rir_adaro", "", "dark_vuvodud", "VUVODUD"}) {
        EXPECT_EQ(CPartySystem::GetCharIndex(stranger), -1) << stranger;
    }
}

TEST_F(Party, MembersTakeTheSlotsInOrderTheFirstLeadsAndANinthHasNoSlot) {
    EXPECT_EQ(party.GetLeader(), nullptr);
    EXPECT_EQ(slots(), "- - - - - - - -");
    CPlayer* first = join("dudod");
    EXPECT_EQ(party.GetLeader(), first);
    const char* more[] = {"vuvodud", "zirid", "dazev", "zavada", "cyborg", "rir_adaroz", "roredodo", "guest"};
    for (const char* name : more) join(name);
    EXPECT_EQ(slots(), "dudod vuvodud zirid dazev zavada cyborg rir_adaroz roredodo");
    EXPECT_EQ(party.GetLeader(), first);
    ASSERT_EQ(party.GetMembers().size(), 9u);
    CPlayer* guest = party.GetPartyMember("guest");
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->getReferenceCount(), 2);

    // By roster index and by name; strangers and indices beyond the roster find nobody.
    EXPECT_EQ(party.GetPartyMember(1u), first);
    EXPECT_EQ(party.GetPartyMember(7u)->GetName(), "roredodo");
    EXPECT_EQ(party.GetPartyMember(8u), nullptr);
    EXPECT_EQ(party.GetPartyMember("nobody"), nullptr);

    // A name that is taken keeps its member and takes no reference on the newcomer; nor does a null player count.
    CPlayer* twin = make("dudod");
    party.AddPartyMembers("dudod", boost::intrusive_ptr<CPlayer>(twin));
    party.AddPartyMembers("empty", nullptr);
    EXPECT_EQ(twin->getReferenceCount(), 1);
    EXPECT_EQ(party.GetPartyMember("dudod"), first);
    EXPECT_EQ(party.GetPartyMember("empty"), nullptr);
    EXPECT_EQ(party.GetMembers().size(), 9u);

    // Leaving frees slot 7, but the member without a slot does not move into it.
    party.DeletePartyMembers("zirid");
    EXPECT_EQ(slots(), "dudod vuvodud dazev zavada cyborg rir_adaroz roredodo -");
    EXPECT_NE(party.GetPartyMember("guest"), nullptr);
}

TEST_F(Party, TheLeaderSwapsIntoSlotZeroAndCollidesAlone) {
    for (const char* name : {"vuvodud", "dudod", "zirid", "dazev"}) join(name);
    CPlayer* dazev = party.GetPartyMember("dazev");
    party.GetPartyMember("dudod")->m_flags = 7;

    party.SetLeader("dazev", false);
    EXPECT_EQ(party.GetLeader(), dazev);
    EXPECT_EQ(slots(), "dazev dudod zirid vuvodud - - - -");
    EXPECT_EQ(dazev->m_flags, 29u);
    EXPECT_EQ(party.GetPartyMember("dudod")->m_flags, 7u);  // only an exclusive leader stills the others

    party.SetLeader("dazev", true);  // already in slot 0: the slots stay
    EXPECT_EQ(slots(), "dazev dudod zirid vuvodud - - - -");
    for (const char* other : {"vuvodud", "dudod", "zirid"})
        EXPECT_EQ(party.GetPartyMember(other)->m_flags, 0u) << other;
    EXPECT_EQ(dazev->m_flags, 29u);

    party.SetLeader("nobody", true);
    EXPECT_EQ(party.GetLeader(), dazev);
    EXPECT_EQ(slots(), "dazev dudod zirid vuvodud - - - -");
    EXPECT_EQ(dazev->m_flags, 29u);

    // A member without a slot can lead; the slots stay as they were.
    for (const char* name : {"zavada", "cyborg", "rir_adaroz", "roredodo", "guest"}) join(name);
    party.SetLeader("guest", false);
    EXPECT_EQ(party.GetLeader()->GetName(), "guest");
    EXPECT_EQ(slots(), "dazev dudod zirid vuvodud zavada cyborg rir_adaroz roredodo");
}

TEST_F(Party, LeavingMovesTheLaterSlotsUpPassesTheLeadAndReleasesTheMember) {
    for (const char* name : {"vuvodud", "dudod", "zirid"}) join(name);
    CPlayer* leader = party.GetLeader();
    EXPECT_EQ(leader->getReferenceCount(), 2);

    party.DeletePartyMembers("vuvodud");
    EXPECT_EQ(slots(), "dudod zirid - - - - - -");
    EXPECT_EQ(party.GetLeader()->GetName(), "dudod");
    EXPECT_EQ(leader->getReferenceCount(), 1);
    EXPECT_EQ(party.GetPartyMember("vuvodud"), nullptr);

    party.DeletePartyMembers("vuvodud");  // gone already
    party.DeletePartyMembers("nobody");
    EXPECT_EQ(slots(), "dudod zirid - - - - - -");

    party.DeletePartyMembers("zirid");  // not the leader: the lead stays
    EXPECT_EQ(party.GetLeader()->GetName(), "dudod");
    party.DeletePartyMembers("dudod");
    EXPECT_EQ(party.GetLeader(), nullptr);
    EXPECT_TRUE(party.GetMembers().empty());
    EXPECT_EQ(slots(), "- - - - - - - -");
    for (const auto& player : players) EXPECT_EQ(player->getReferenceCount(), 1) << player->GetName();
}

TEST_F(Party, ReleasingAllAndDestructionGiveEveryReferenceBack) {
    for (const char* name : {"vuvodud", "dudod", "zirid"}) join(name);
    party.ReleaseAll();
    EXPECT_EQ(party.GetLeader(), nullptr);
    EXPECT_TRUE(party.GetMembers().empty());
    EXPECT_EQ(slots(), "- - - - - - - -");
    for (const auto& player : players) EXPECT_EQ(player->getReferenceCount(), 1) << player->GetName();

    // A party that goes while it still has members lets them go too.
    {
        CPartySystem local;
        local.AddPartyMembers("dazev", players[0]);
        EXPECT_EQ(players[0]->getReferenceCount(), 2);
    }
    EXPECT_EQ(players[0]->getReferenceCount(), 1);

    // A member whom only the party holds is deleted when it leaves.
    party.AddPartyMembers("zavada", kelvor::makeRef<CPlayer>());
    ASSERT_NE(party.GetPartyMember("zavada"), nullptr);
    party.DeletePartyMembers("zavada");
    EXPECT_EQ(party.GetPartyMember("zavada"), nullptr);
}
