#include "game/quest/QuestReward.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationServices.h"
#include "game/items/CInventory.h"

#include <algorithm>
#include <cstdint>

namespace {

/// The active party is the first three slots of the party.
constexpr std::size_t kActiveSlots = 3;
constexpr std::uint32_t kRosterSize = 8;

void giveExperience(CPlayer* player, std::uint32_t points) {
    if (!player) return;
    const std::int64_t total = std::int64_t{player->GetAbility().exp} + points;
    player->SetEXP(static_cast<std::uint32_t>(std::clamp<std::int64_t>(total, 0, INT32_MAX)), false);
}

/// The party of the running game; null before there is one.
const CPartySystem* party() {
    return runningParty();
}

}  // namespace

CQuestReward* CQuestReward::GetInstance() {
    return &ApplicationServices::Get<CQuestReward>([] { return new CQuestReward(); },
                                                   [](CQuestReward* made) { delete made; });
}

void CQuestReward::SetReward(std::uint32_t questId, std::uint32_t type, std::uint32_t value) {
    rewards[questId].push_back({type, value});
}

const _tQuestReward* CQuestReward::GetReward(std::uint32_t questId) const {
    const auto found = rewards.find(questId);
    return found == rewards.end() ? nullptr : &found->second;
}

void CQuestReward::OnQuestComplete(std::uint32_t questId) {
    const _tQuestReward* found = GetReward(questId);
    if (!found) return;
    // Paying runs scripts (a level reached with the experience), which may add rewards meanwhile: pay what was listed.
    const _tQuestReward list = *found;
    CInventory* inventory = CInventory::GetInstance();
    for (const _tQuestRewardElement& reward : list) {
        switch (reward.type) {
        case RewardGold: {
            // The purse is unsigned 32-bit; a reward that would pass its end fills it.
            const std::uint64_t gold = std::uint64_t{inventory->GetGold()} + reward.value;
            inventory->SetGold(static_cast<std::uint32_t>(std::min<std::uint64_t>(gold, UINT32_MAX)), false);
            break;
        }
        // By the bag's stacking rules, as any other item that comes to it: a potion joins the potions held rather
        // than taking a slot of its own (a save's reading is the only add that leaves stacks apart).
        case RewardItem: inventory->AddItemID(reward.value, CInventory::AnySlot, 1); break;
        case RewardExpRoster:
            if (const CPartySystem* members = party()) {
                for (std::uint32_t index = 0; index < kRosterSize; ++index)
                    giveExperience(members->GetPartyMember(index), reward.value);
            }
            break;
        case RewardExpParty:
            if (const CPartySystem* members = party()) {
                for (std::size_t slot = 0; slot < kActiveSlots; ++slot)
                    giveExperience(members->GetSlots()[slot], reward.value);
            }
            break;
        default:
            if (reward.type >= RewardExpMember && reward.type < RewardExpMember + kRosterSize) {
                if (const CPartySystem* members = party())
                    giveExperience(members->GetPartyMember(reward.type - RewardExpMember), reward.value);
            }
            break;
        }
    }
}
