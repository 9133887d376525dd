#pragma once

// Walks over the combatants of a battle as the character manager's slots hold them.

#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"

#include <string>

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

/// The letter that tells a member from the others of his kind on his side, by their places on it, fallen or not: the
/// second skeleton stays "B" once the first has fallen. 0 for a member alone of his kind.
inline char LetterAmongHisKind(TEAM_TYPE side, unsigned short place) {
    const CCharacterLogic* member = Manager().TeamMember(place, side);
    if (!member) return 0;
    const int kind = member->Info().m_nCharID;
    int before = 0, alike = 0;
    const unsigned short count = SideSize(side);
    for (unsigned short i = 0; i < count; ++i) {
        const CCharacterLogic* other = Manager().TeamMember(i, side);
        if (!other || other->Info().m_nCharID != kind) continue;
        ++alike;
        if (i < place) ++before;
    }
    return alike > 1 ? static_cast<char>('A' + before) : 0;
}

/// What the battle's screens call a combatant: his name, and after it the letter that tells him from another of his
/// kind on his side ("Skeleton B"). A creature called into the battle stands in no place of a side and goes by his
/// name.
inline std::string ShownName(const CCharacterLogic& combatant) {
    std::string name = combatant.Info().m_strDisplayName;
    const TEAM_TYPE side = combatant.Team();
    const unsigned short count = SideSize(side);
    for (unsigned short i = 0; i < count; ++i) {
        if (Manager().TeamMember(i, side) != &combatant) continue;
        if (const char letter = LetterAmongHisKind(side, i)) name += std::string(" ") + letter;
        break;
    }
    return name;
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
