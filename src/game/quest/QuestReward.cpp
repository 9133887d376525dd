#include "game/quest/QuestReward.h"

#include "game/items/CInventory.h"

#include <algorithm>
#include <cstdint>

CQuestReward* CQuestReward::GetInstance() {
    static CQuestReward instance;
    return &instance;
}

void CQuestReward::SetReward(std::uint32_t questId, std::uint32_t type, std::uint32_t value) {
    rewards[questId].push_back({type, value});
}

const _tQuestReward* CQuestReward::GetReward(std::uint32_t questId) const {
    const auto found = rewards.find(questId);
    return found == rewards.end() ? nullptr : &found->second;
}

void CQuestReward::OnQuestComplete(std::uint32_t questId) {
    const _tQuestReward* list = GetReward(questId);
    if (!list) return;
    CInventory* inventory = CInventory::GetInstance();
    for (const _tQuestRewardElement& reward : *list) {
        switch (reward.type) {
        case RewardGold: {
            // The purse is unsigned 32-bit; a reward that would pass its end fills it.
            const std::uint64_t gold = std::uint64_t{inventory->GetGold()} + reward.value;
            inventory->SetGold(static_cast<std::uint32_t>(std::min<std::uint64_t>(gold, UINT32_MAX)), false);
            break;
        }
        case RewardItem: inventory->AddItem_Load(reward.value, 1, 0); break;
        default: break;
        }
    }
}
