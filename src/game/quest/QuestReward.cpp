#include "game/quest/QuestReward.h"
#include "game/data/TextNumbers.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationServices.h"
#include "game/data/CTextManager.h"
#include "game/data/FormatText.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"

#include <algorithm>
#include <cstdint>

namespace {

/// The active party is the first three slots of the party.
constexpr std::size_t kActiveSlots = 3;
constexpr std::uint32_t kRosterSize = 8;

// The words of what a quest pays.

/// The name that the screens give a character of the roster.
std::string displayName(const CPlayer& player) {
    // The roster's display names follow one another from this text on.
    return gameText(text_ids::kDisplayNames + std::max(CPartySystem::GetCharIndex(player.GetName()), 0));
}

/// Gives experience; a level reached with it is told in `told`.
void giveExperience(CPlayer* player, std::uint32_t points, std::vector<std::string>& told) {
    if (!player) return;
    const std::uint32_t before = player->GetLevel();
    const std::int64_t total = std::int64_t{player->GetAbility().exp} + points;
    player->SetEXP(static_cast<std::uint32_t>(std::clamp<std::int64_t>(total, 0, INT32_MAX)), false);
    if (player->GetLevel() > before)
        told.push_back(formatText(gameText(text_ids::kReachedLevel), {displayName(*player), player->GetLevel()}));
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
    // What the player is told of it, one line for each thing given, and one for each level reached.
    std::vector<std::string> told;
    const auto experienceTold = [&](std::uint32_t points) {
        told.push_back(formatText(gameText(text_ids::kGainedExperience), {points}));
    };
    for (const _tQuestRewardElement& reward : list) {
        switch (reward.type) {
        case RewardGold: {
            // The purse is unsigned 32-bit; a reward that would pass its end fills it.
            const std::uint64_t gold = std::uint64_t{inventory->GetGold()} + reward.value;
            inventory->SetGold(static_cast<std::uint32_t>(std::min<std::uint64_t>(gold, UINT32_MAX)), false);
            told.push_back(formatText(gameText(text_ids::kReceivedGold), {reward.value}));
            break;
        }
        // By the bag's stacking rules, as any other item that comes to it: a potion joins the potions held rather
        // than taking a slot of its own (a save's reading is the only add that leaves stacks apart).
        case RewardItem: {
            const std::string name = CItemManager::GetInstance()->GetItemUIName(reward.value);
            // The bag's adding may report success for a piece that found no slot: the room is asked first.
            const bool given =
                inventory->HasRoomFor(reward.value, 1) && inventory->AddItemID(reward.value, CInventory::AnySlot, 1);
            if (!name.empty())
                told.push_back(given ? receivedItemText(name, 1) : formatText(gameText(text_ids::kNoRoomFor), {name}));
            break;
        }
        case RewardExpRoster:
            if (const CPartySystem* members = party()) {
                experienceTold(reward.value);
                for (std::uint32_t index = 0; index < kRosterSize; ++index)
                    giveExperience(members->GetPartyMember(index), reward.value, told);
            }
            break;
        case RewardExpParty:
            if (const CPartySystem* members = party()) {
                experienceTold(reward.value);
                for (std::size_t slot = 0; slot < kActiveSlots; ++slot)
                    giveExperience(members->GetSlots()[slot], reward.value, told);
            }
            break;
        default:
            if (reward.type >= RewardExpMember && reward.type < RewardExpMember + kRosterSize) {
                const CPartySystem* members = party();
                if (CPlayer* member = members ? members->GetPartyMember(reward.type - RewardExpMember) : nullptr) {
                    experienceTold(reward.value);
                    giveExperience(member, reward.value, told);
                }
            }
            break;
        }
    }
    if (told.empty()) return;
    std::string notice;
    for (const std::string& line : told) notice += (notice.empty() ? "" : "\n") + line;
    m_notices.push_back(std::move(notice));
}

std::optional<std::string> CQuestReward::TakeNotice() {
    if (m_notices.empty()) return std::nullopt;
    std::string first = std::move(m_notices.front());
    m_notices.pop_front();
    return first;
}
