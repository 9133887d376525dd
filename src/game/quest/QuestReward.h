#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// One reward of a quest.
struct _tQuestRewardElement {
    /// 0 nothing, 1 gold, 2 one item, 3 experience to the whole roster, 4 to the active party, 5 to 12 to roster
    /// member type - 5; 13 and above nothing.
    std::uint32_t type = 0;
    std::uint32_t value = 0;  ///< The amount, the item id or the experience points.
};

using _tQuestReward = std::vector<_tQuestRewardElement>;

/// What finishing each quest pays. Filled by the quest scripts at start-up; quest progress pays each completed quest
/// before retiring it. Nothing is shown or sounded here: what a quest paid waits as one notice, which the game shows
/// where notices may show (GameFlow), so that nothing comes to the player without a word.
class CQuestReward {
public:
    enum RewardType : std::uint32_t {
        RewardNothing = 0,
        RewardGold = 1,
        RewardItem = 2,
        RewardExpRoster = 3,
        RewardExpParty = 4,
        RewardExpMember = 5,  ///< Up to RewardExpMember + 7, one per roster index.
    };

    static CQuestReward* GetInstance();

    void SetReward(std::uint32_t questId, std::uint32_t type, std::uint32_t value);
    /// Null when the quest has none.
    const _tQuestReward* GetReward(std::uint32_t questId) const;
    /// Pays in list order; gold and experience add to what is current at that moment. An item that the bag refuses is
    /// not given, and the rest is still paid.
    void OnQuestComplete(std::uint32_t questId);
    /// The oldest notice of a quest's pay still to be shown, taken from the queue; none when none waits.
    std::optional<std::string> TakeNotice();
    /// Forgets the notices waiting, as a game ends.
    void ClearNotices() { m_notices.clear(); }

    void Clear() { rewards.clear(); }

    std::map<std::uint32_t, _tQuestReward> rewards;

private:
    CQuestReward() = default;

    std::deque<std::string> m_notices;
};
