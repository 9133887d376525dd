#pragma once

// What the player's source files share: the two shapes of the party leader, and small look-ups into the bag, the
// shard records and the level table. Not part of the class's interface.

#include "game/characters/CAbilityLevelManager.h"
#include "game/data/CharacterNames.h"
#include "game/data/TextNumbers.h"
#include "game/items/CInventory.h"
#include "game/items/CItemShard.h"
#include "game/items/CItemShardManager.h"
#include "kelvor/core/math/vector3d.h"
#include "platform/Numbers.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace player_detail {

using kelvor::core::vector3df;

inline constexpr float kReviveShare = 0.2f;

struct MountShape {
    vector3df radii;
    vector3df halfExtents;
    float speed;
    float baseSpeed;
};
inline constexpr MountShape kRiding{{200, 200, 400}, {400, 400, 600}, 6.8f, 3.0f};
inline constexpr MountShape kOnFoot{{80, 80, 160}, {320, 320, 160}, 3.4f, 4.3f};

inline std::uint32_t wholeHP(float hp) {
    return hp <= 0 ? 0u : platform::toInt<std::uint32_t>(hp);
}

inline GameCommon::SCharStat levelRecord(const std::string& name, std::uint32_t level) {
    return CAbilityLevelManager::GetInstance()->GetAbilityLevel(name, level);
}

inline CInventory& bag() {
    return *CInventory::GetInstance();
}

inline CItemShardManager& shards() {
    return *CItemShardManager::GetInstance();
}

/// The shards mounted in a piece's record.
inline std::vector<std::uint32_t> mountedShards(std::uint32_t serial) {
    std::vector<std::uint32_t> ids;
    if (serial == 0) return ids;
    if (const CItemShard* record = shards().GetItemShard(serial)) {
        for (std::uint32_t slot = 0; slot < CItemShard::MaxSlots; ++slot) {
            if (const std::uint32_t id = record->GetShard(slot).id; id != 0) ids.push_back(id);
        }
    }
    return ids;
}

}  // namespace player_detail
