#pragma once

// Walks over the combatants of a battle as the character manager's slots hold them.

#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"

namespace battle {

inline CCharacterManager& Manager() {
    return *CCharacterManager::GetInstance();
}
inline TEAM_TYPE OtherTeam(TEAM_TYPE team) {
    return team == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER;
}
/// The skill record of an id; an absent id reads as the default record.
inline SSkillInfo& SkillOf(int id) {
    return Manager().MutableSkillInfo()[id];
}
inline unsigned short SideSize(TEAM_TYPE team) {
    return team == TEAM_PLAYER ? Manager().PlayerNum() : Manager().EnemyNum();
}

/// Each existing member of a side, in team order.
template <class Visit>
void ForTeam(TEAM_TYPE team, Visit visit) {
    const unsigned short count = SideSize(team);
    for (unsigned short i = 0; i < count; ++i) {
        if (CCharacterLogic* member = Manager().TeamMember(i, team)) visit(*member);
    }
}

/// Each existing combatant, heroes first, in slot order.
template <class Visit>
void ForAllSlots(Visit visit) {
    for (int slot = 0; slot < Manager().GetTotalNum(); ++slot) {
        if (CCharacterLogic* combatant = Manager().GetCharacterLogic(static_cast<short>(slot))) visit(*combatant);
    }
}

/// The first living member of a side in team order, or null.
inline CCharacterLogic* FirstLivingOf(TEAM_TYPE team) {
    CCharacterLogic* found = nullptr;
    ForTeam(team, [&found](CCharacterLogic& member) {
        if (!found && member.IsLiving()) found = &member;
    });
    return found;
}

/// The first member of a side in team order who can take orders, or null.
inline CCharacterLogic* FirstTakingOrdersOf(TEAM_TYPE team) {
    CCharacterLogic* found = nullptr;
    ForTeam(team, [&found](CCharacterLogic& member) {
        if (!found && member.TakesOrders()) found = &member;
    });
    return found;
}

}  // namespace battle
