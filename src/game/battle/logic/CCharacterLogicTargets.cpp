// Whom an action hits, and what an automatic combatant does: the battle scripts' "GetAIAction" answers through the
// battle library, which reads the skill queries below.

#include "game/battle/BattleRandom.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/SkillFamilies.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CPlayer.h"
#include "game/data/BuffNumbers.h"
#include "game/data/IScriptCalls.h"
#include "game/data/Ports.h"
#include "game/data/SkillNumbers.h"
#include "game/world/CBaseObjectIndex.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <cstdlib>

namespace {

// Serves the random draws in this file, apart from one lrand48 call in GetTargetID. A draw of
// Below(100) is read as a percentage roll from 0 to 99.
BattleRandom s_random;

using battle::Manager;
using battle::OtherTeam;
using battle::SideSize;
using battle::SkillOf;
using GameCommon::SSKILL_USE;

// Battle slots number the players first and the enemies after them, so with 3 players enemy index
// 1 is slot 4. An index within a side must pass through here before it can be compared with
// m_nSlot or stored in a target list.
int16_t SlotOf(TEAM_TYPE team, int index) {
    return static_cast<int16_t>(team == TEAM_PLAYER ? index : index + Manager().PlayerNum());
}
CCharacterLogic* At(int slot) {
    return Manager().GetCharacterLogic(static_cast<short>(slot));
}

}  // namespace

void CCharacterLogic::GetTargetID(int skillID, std::list<int16_t>& out, TEAM_TYPE team, int rule) {
    out.clear();
    if (rule == TT_AUTO) {
        switch (SkillOf(skillID).nTargetType) {
        case 0: team = m_eTeam; break;
        case 1: team = OtherTeam(m_eTeam); break;
        // Types 2 and 3 take a whole side, so the rule changes as well as the team. Types 0 and 1
        // keep TT_AUTO and end in the draw of a single member below.
        case 2:
            team = m_eTeam;
            rule = TT_TEAM;
            break;
        case 3:
            team = OtherTeam(m_eTeam);
            rule = TT_TEAM;
            break;
        default: break;
        }
    }
    // Folds any other team value into TEAM_ENEMY, so the side size and the slot arithmetic below
    // deal with two cases only.
    if (team != TEAM_PLAYER) team = TEAM_ENEMY;
    const int n = SideSize(team);
    switch (rule) {
    case TT_SELF: out.push_back(m_nSlot); break;
    case TT_PICKED: out.push_back(SlotOf(team, Manager().PickedIndex(team))); break;
    case TT_WEAKEST: {
        int16_t best = -1;
        uint32_t bestHP = 0;
        for (int i = 0; i < n; ++i) {
            CCharacterLogic* member = Manager().GetCharacterLogic(static_cast<unsigned short>(i), team);
            if (!member || !member->IsLiving()) continue;
            // Compares absolute HP, not the share of the maximum: 40 of 1000 loses to 30 of 30.
            // The comparison is strict, so on equal whole values the earlier member stays chosen.
            if (best < 0 || static_cast<float>(bestHP) > member->m_Info.m_Stat.hp) {
                best = member->m_nSlot;
                bestHP = platform::toInt<uint32_t>(member->m_Info.m_Stat.hp);
            }
        }
        if (best >= 0) out.push_back(best);
        break;
    }
    case TT_TEAM:
        for (int i = 0; i < n; ++i) out.push_back(SlotOf(team, i));
        break;
    case TT_AUTO: {
        // An empty side must leave here, because both draws below need a range of at least one.
        if (n == 0) break;
        // A combatant of tendency 2 that aims at the other side follows the opponent target of the
        // currently picked player character. A negative m_nOpponentTarget means that character has
        // none, and a random member of the side is drawn instead.
        if (m_Info.m_nTendency == 2 && team != m_eTeam) {
            CCharacterLogic* picked = Manager().GetCharacterLogic(SlotOf(TEAM_PLAYER, Manager().PickedIndex(0)));
            if (!picked) break;
            out.push_back(picked->m_nOpponentTarget >= 0 ? picked->m_nOpponentTarget
                                                         : SlotOf(team, static_cast<int>(lrand48() % n)));
        } else {
            // The draw covers the whole side, dead members included. If it lands on a dead one,
            // the filter below empties the list and the first living member takes the place.
            out.push_back(SlotOf(team, static_cast<int>(s_random.Below(static_cast<uint32_t>(n)))));
        }
        break;
    }
    default: break;
    }
    // Drops only combatants known to be dead; a slot for which the manager returns no combatant
    // stays in the list.
    out.remove_if([](int16_t slot) {
        const CCharacterLogic* combatant = At(slot);
        return combatant && !combatant->IsLiving();
    });
    // Every rule ends here when it found nobody alive, TT_SELF included: the first living member
    // of the resolved team is used. The list stays empty only if that side has no living member,
    // so callers must accept an empty result.
    if (out.empty()) {
        for (int i = 0; i < n; ++i) {
            CCharacterLogic* member = Manager().GetCharacterLogic(static_cast<unsigned short>(i), team);
            if (member && member->IsLiving()) {
                out.push_back(member->m_nSlot);
                break;
            }
        }
    }
    m_TargetList = out;
}

// Group skills are expanded here without looking at who is alive: STT_ONE_SIDE lists the player
// slots whichever side acts, STT_EVERYONE lists all slots. Other types go through GetTargetID,
// which does drop the dead.
void CCharacterLogic::GetAutoTargetID(std::list<int16_t>& out, int skillID) {
    out.clear();
    const int type = SkillOf(skillID).nTargetType;
    if (type == GameCommon::STT_ONE_SIDE) {
        for (int i = 0; i < Manager().PlayerNum(); ++i) out.push_back(static_cast<int16_t>(i));
    } else if (type == GameCommon::STT_EVERYONE) {
        for (int slot = 0; slot < Manager().GetTotalNum(); ++slot) out.push_back(static_cast<int16_t>(slot));
    } else {
        GetTargetID(skillID, out, m_eTeam, TT_AUTO);
    }
    m_TargetList = out;
}

// Chooses targets without regard to which side the user is on. Unlike the other target queries it
// leaves m_TargetList alone, so the result is found only in out. Target types outside 0 to 3 and 5
// to 7 give an empty list.
void CCharacterLogic::GetChaosTargetID(int skillID, std::list<int16_t>& out) {
    out.clear();
    const int total = Manager().GetTotalNum();
    if (total == 0) return;
    int index = static_cast<int>(s_random.Below(static_cast<uint32_t>(total)));
    const int type = SkillOf(skillID).nTargetType;
    const auto living = [](int slot) {
        const CCharacterLogic* combatant = At(slot);
        return combatant && combatant->IsLiving();
    };
    switch (type) {
    case 0:
    case 1: {
        // Type 1 must not hit the user, so a draw of its own slot moves on by one and wraps: with
        // 4 combatants and own slot 3, a draw of 3 becomes 0.
        if (type == 1 && index == m_nSlot) index = (index + 1) % total;
        const CCharacterLogic* chosen = At(index);
        if (chosen && !chosen->IsLiving()) {
            // A dead draw is replaced by the first living slot, still sparing the user for type 1.
            // If no slot qualifies, index keeps the drawn value and is pushed all the same.
            for (int slot = 0; slot < total; ++slot) {
                if (living(slot) && !(type == 1 && slot == m_nSlot)) {
                    index = slot;
                    break;
                }
            }
        }
        out.push_back(static_cast<int16_t>(index));
        break;
    }
    case 2:
    case 3: {
        // An even roll decides which side is tried first. The other side is used only when the
        // first has no living member, so the list never mixes the two sides.
        const TEAM_TYPE first = s_random.Below(100) > 49 ? TEAM_ENEMY : TEAM_PLAYER;
        for (const TEAM_TYPE team : {first, OtherTeam(first)}) {
            for (int i = 0; i < SideSize(team); ++i) {
                if (living(SlotOf(team, i))) out.push_back(SlotOf(team, i));
            }
            if (!out.empty()) break;
        }
        break;
    }
    case 5:
        for (int slot = 0; slot < total; ++slot) {
            if (living(slot)) out.push_back(static_cast<int16_t>(slot));
        }
        break;
    case 6:
    case 7: {
        const CCharacterLogic* chosen = At(index);
        // Types 6 and 7 look for a dead combatant, the reverse of types 0 and 1: a living draw
        // gives way to the first dead slot. When nobody is dead the living draw stands.
        if (chosen && chosen->IsLiving()) {
            for (int slot = 0; slot < total; ++slot) {
                const CCharacterLogic* combatant = At(slot);
                if (combatant && !combatant->IsLiving()) {
                    index = slot;
                    break;
                }
            }
        }
        out.push_back(static_cast<int16_t>(index));
        break;
    }
    default: break;
    }
}

// Searches the opposing side twice, first among the living and then among all members, so a dead
// opponent is returned only when no living one qualifies. The visibility filter holds in both
// passes, and nullptr means that neither pass found a candidate.
CCharacterLogic* CCharacterLogic::GetNearestEnemy(bool visibleOnly) {
    const TEAM_TYPE other = OtherTeam(m_eTeam);
    for (const bool livingOnly : {true, false}) {
        CCharacterLogic* best = nullptr;
        float bestDistance = 0;
        for (int i = 0; i < SideSize(other); ++i) {
            CCharacterLogic* member = Manager().GetCharacterLogic(static_cast<unsigned short>(i), other);
            if (!member || (livingOnly && !member->IsLiving())) continue;
            // A member without a mesh node counts as visible.
            if (visibleOnly && member->GetMeshNode() && !member->GetMeshNode()->isVisible()) continue;
            const float distance = member->GetPos().getDistanceFrom(GetPos());
            if (!best || distance < bestDistance) {
                best = member;
                bestDistance = distance;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

// Returns the first living ally below half health in team order, not the one worst off. With 100
// maximum HP, 49 qualifies and 50 does not. Members with a maximum of 0 are skipped because the
// ratio would divide by zero.
CCharacterLogic* CCharacterLogic::GetNeedHealChar() {
    for (int i = 0; i < SideSize(m_eTeam); ++i) {
        CCharacterLogic* member = Manager().GetCharacterLogic(static_cast<unsigned short>(i), m_eTeam);
        if (!member || !member->IsLiving() || member->m_Info.m_Stat.maxHP == 0) continue;
        if (member->m_Info.m_Stat.hp / static_cast<float>(member->m_Info.m_Stat.maxHP) * 100 < 50) return member;
    }
    return nullptr;
}

// A name that belongs to a player object takes its skills from that CPlayer; any other combatant
// uses the list in its own battle info. The result is a separate list, so callers may hold it
// while the source changes.
std::list<int> CCharacterLogic::GetTotalSkillList() const {
    if (IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(m_Info.m_strName)) {
        if (object->GetObjectType() == GOBJ_PLAYER) {
            const std::vector<int>& skills = static_cast<CPlayer*>(object)->GetSkills();
            return {skills.begin(), skills.end()};
        }
    }
    return m_Info.m_listSkill;
}

// Asks the script first and then reads m_NextAIAction, so the call has to stay ahead of the read.
// A skillId of 0 means that no choice is waiting, and the basic attack fills in.
SSKILL_USE CCharacterLogic::GetAIAction() {
    ports::get<IScriptCalls>().call_va("GetAIAction", "ii>", static_cast<int>(m_eTeam), GetTeamIndex());
    SSKILL_USE result;
    if (m_NextAIAction.skillId != 0) {
        result = m_NextAIAction;
        // Emptied once taken, so that one choice cannot be played again on a later call.
        m_NextAIAction = SSKILL_USE{};
    }
    const int basic = GetBasicAttack();
    if (result.skillId != 0) {
        // A chosen skill that costs more MP than is left turns into the basic attack. Its targets
        // are picked anew, because those of the dropped skill may not suit the basic attack.
        if (platform::toInt<uint32_t>(m_Info.m_Stat.mp) < static_cast<uint32_t>(SkillOf(result.skillId).nMPConsume)) {
            result.skillId = basic;
            GetTargetID(basic, result.targets, OtherTeam(m_eTeam), TT_AUTO);
        }
    } else {
        result.skillId = basic;
        result.userSlot = m_nSlot;
        GetTargetID(basic, result.targets, OtherTeam(m_eTeam), TT_AUTO);
    }
    return result;
}

// Both costs must be met, and having exactly the cost is enough. The script queries filter with
// this, while CanKillImmediatly and GetGreatestDamageSkill compare MP alone.
bool CCharacterLogic::Affordable(const SSkillInfo& skill) const {
    return m_Info.m_Stat.mp >= static_cast<float>(skill.nMPConsume) &&
           static_cast<float>(m_Info.m_nLimitBreak) >= skill.fLimitBreakCost;
}

// Rolls 0 to 29 give the basic attack; the others draw evenly from the affordable, randomly
// pickable skills. The skill of the last action is left out to avoid a direct repeat. A result of
// 0 means that nothing qualified.
int CCharacterLogic::GetRandomSkillForScript() {
    if (s_random.Below(100) <= 29) return GetBasicAttack();
    std::vector<int> candidates;
    for (const int skill : GetTotalSkillList()) {
        const SSkillInfo& info = SkillOf(skill);
        if (!Affordable(info) || skill == m_LastAction.skillId || !battle::RandomlyPickable(skill)) continue;
        // This skill must also pass an even roll to enter the draw, which halves its chance of
        // being a candidate.
        if (skill == skills::kSeldomDrawn && s_random.Below(100) > 49) continue;
        candidates.push_back(skill);
    }
    return candidates.empty() ? 0 : candidates[s_random.Below(static_cast<uint32_t>(candidates.size()))];
}

// Estimates the MP cost a skill should have now; the script queries prefer skills whose cost lies
// near it. With 200 maximum MP the base is 10. Allies at 50 of 200 HP double it to 20, opponent
// levels of 15 against 10 raise it to 30, and the last adjustment makes it 60. Dead combatants
// count in the sums too.
float CCharacterLogic::MPNeed() const {
    float need = static_cast<float>(m_Info.m_Stat.maxMP) / 20.0f;
    float alliesHP = 0, alliesMaxHP = 0, alliesLevel = 0, opponentsLevel = 0;
    for (int slot = 0; slot < Manager().GetTotalNum(); ++slot) {
        const CCharacterLogic* combatant = At(slot);
        if (!combatant) continue;
        if (combatant->m_eTeam == m_eTeam) {
            alliesHP += combatant->m_Info.m_Stat.hp;
            alliesMaxHP += static_cast<float>(combatant->m_Info.m_Stat.maxHP);
            alliesLevel += static_cast<float>(combatant->m_Info.m_nLevel);
        } else {
            opponentsLevel += static_cast<float>(combatant->m_Info.m_nLevel);
        }
    }
    if (0.3f * alliesMaxHP > alliesHP) need *= 2;
    // Skipped when the ally levels add up to 0, which would otherwise divide by zero.
    if (alliesLevel != 0) need *= opponentsLevel / alliesLevel;
    // The third adjustment's dividend is taken as 0: it doubles the need whenever the allies have HP.
    if (alliesHP != 0 && 0.0f / alliesHP < 10.0f) need *= 2;
    return need;
}

namespace {
/// Whether the skill gives the buff; for the direct queries `buffs::kAnyBuff` stands for any buff, the scripts' queries
/// ask for one.
bool HasBuffType(const SSkillInfo& skill, int type, bool anyFor55) {
    return std::any_of(skill.vecBuff.begin(), skill.vecBuff.end(), [type, anyFor55](const SBuffInfo& buff) {
        return anyFor55 && type == buffs::kAnyBuff ? buff.nBuffID != 0 : buff.nBuffID == type;
    });
}
}  // namespace

// One roll splits the outcome: 0 to 39 takes the skill whose cost is nearest to MPNeed, 40 to 59
// takes the runner-up, and 60 to 99 draws evenly from all that match. The second argument is
// ignored, and 0 means that no affordable skill gives the buff.
int CCharacterLogic::SelectBuffSkillForScript(int buffType, int) {
    const uint32_t r = s_random.Below(100);
    std::vector<int> affordable;
    for (const int skill : GetTotalSkillList()) {
        const SSkillInfo& info = SkillOf(skill);
        if (Affordable(info) && HasBuffType(info, buffType, false)) affordable.push_back(skill);
    }
    if (r >= 60) return affordable.empty() ? 0 : affordable[s_random.Below(static_cast<uint32_t>(affordable.size()))];
    const float need = MPNeed();
    int best = 0, second = 0, bestDistance = 0;
    for (const int skill : affordable) {
        const int distance = platform::toInt(std::fabs(need - static_cast<float>(SkillOf(skill).nMPConsume)));
        // A best of 0 marks the first candidate, so bestDistance is not compared before it holds a
        // real value. The runner-up is the skill last displaced: for a need of 30 and costs of 10,
        // 25 and 40 in that order, best costs 25 and second costs 10.
        if (best == 0 || distance < bestDistance) {
            second = best;
            best = skill;
            bestDistance = distance;
        }
    }
    // If the first candidate was never displaced it serves as runner-up too, so rolls of 40 to 59
    // still return a skill.
    if (best != 0 && second == 0) second = best;
    return r < 40 ? best : second;
}

// Walks the whole list and lets later matches replace earlier ones. A skill outside the healing
// family is accepted as soon as it gives the buff; a healing skill must also suit the number of
// wounded allies.
int CCharacterLogic::GetBuffSkillForScript(int buffType, int) {
    int result = 0;
    for (const int skill : GetTotalSkillList()) {
        const SSkillInfo& info = SkillOf(skill);
        if (!Affordable(info)) continue;
        for (const SBuffInfo& buff : info.vecBuff) {
            if (buff.nBuffID != buffType) continue;
            if (GetSkillType(skill) != battle::family::Healing) {
                result = skill;
                break;
            }
            int wounded = 0;
            for (int i = 0; i < SideSize(m_eTeam); ++i) {
                const CCharacterLogic* member = Manager().GetCharacterLogic(static_cast<unsigned short>(i), m_eTeam);
                // Wounded means alive and under 70 percent of maximum HP: 69 of 100 counts, 80
                // does not.
                if (member && member->IsLiving() &&
                    member->m_Info.m_Stat.hp < 0.7f * static_cast<float>(member->m_Info.m_Stat.maxHP)) {
                    ++wounded;
                }
            }
            // One wounded ally favours a skill of target type 0, two or more favour type 2, which
            // covers the whole side. Another type is taken only while nothing has been found. With
            // two wounded, a type 0 skill met first is replaced by a later type 2 skill; with none
            // wounded, healing is not proposed.
            if (wounded == 1 && (result == 0 || info.nTargetType == 0)) result = skill;
            if (wounded >= 2 && (result == 0 || info.nTargetType == 2)) result = skill;
        }
    }
    return result;
}

// A single roll is carried through all the stages. With a full limit gauge, rolls under 80 try a
// limit break; if none is known, the same roll goes on to the choice by cost (under 60) or to the
// plain draw.
int CCharacterLogic::GetGreatestDamageSkillForScript(int targetType) {
    const uint32_t r = s_random.Below(100);
    const std::list<int> skills = GetTotalSkillList();
    const auto ofType = [targetType](const SSkillInfo& info) {
        return targetType == GameCommon::STT_ANY || info.nTargetType == targetType;
    };
    if (m_Info.m_nLimitBreak >= static_cast<int32_t>(m_Info.m_nLimitBreakMax) && r < 80) {
        std::vector<int> breaks;
        for (const int skill : skills) {
            if (SkillOf(skill).fLimitBreakCost == SSkillInfo::LimitBreakCost) breaks.push_back(skill);
        }
        if (!breaks.empty()) return breaks[s_random.Below(static_cast<uint32_t>(breaks.size()))];
    }
    if (r < 60) {
        const float need = MPNeed();
        int best = 0, second = 0, bestDistance = 0, bestPower = 0;
        for (const int skill : skills) {
            const SSkillInfo& info = SkillOf(skill);
            // Adds up all the offensive values as a rough strength. A sum below 1 excludes the
            // skill, and the sum also decides between skills equally far from the MP need.
            const int power = info.nAttack + info.nDamage + info.nMagicAttack + info.nMagicDamage + info.nElementValue;
            if (!Affordable(info) || !ofType(info) || power < 1) continue;
            const int distance = platform::toInt(std::fabs(need - static_cast<float>(info.nMPConsume)));
            if (best == 0 || distance < bestDistance || (distance == bestDistance && power > bestPower)) {
                second = best;
                best = skill;
                bestDistance = distance;
                bestPower = power;
            }
        }
        return r < 40 ? best : second;
    }
    std::vector<int> plain;
    for (const int skill : skills) {
        const SSkillInfo& info = SkillOf(skill);
        // The plain draw takes only skills that carry no buff, whatever their strength.
        if (Affordable(info) && ofType(info) && info.vecBuff.empty()) plain.push_back(skill);
    }
    return plain.empty() ? 0 : plain[s_random.Below(static_cast<uint32_t>(plain.size()))];
}

// Returns the cheapest affordable skill whose forecast damage is above the victim's HP, or 0 if
// there is none or the victim is absent or dead. A forecast equal to the HP does not count, and
// among equal costs the later skill wins.
int CCharacterLogic::CanKillImmediatlyForScript(TEAM_TYPE team, int teamIndex) {
    CCharacterLogic* victim = Manager().GetCharacterLogic(static_cast<unsigned short>(teamIndex), team);
    if (!victim || !victim->IsLiving()) return 0;
    int result = 0, cost = 0;
    for (const int skill : GetTotalSkillList()) {
        const SSkillInfo& info = SkillOf(skill);
        if (!Affordable(info)) continue;
        const int forecast = CalculateDamage(m_nSlot, info, victim->m_nSlot, -1.0f, 1, false);
        if (static_cast<float>(forecast) <= victim->m_Info.m_Stat.hp) continue;
        if (result == 0 || info.nMPConsume <= cost) {
            result = skill;
            cost = info.nMPConsume;
        }
    }
    return result;
}

// Tries each skill with enough MP against each living opponent and keeps the cheapest pair that
// kills. The caller must fill in action.userSlot beforehand, since the forecast reads it as the
// attacker; action is overwritten only when a kill is found.
bool CCharacterLogic::CanKillImmediatly(SSKILL_USE& action) {
    bool found = false;
    int cost = 0;
    const TEAM_TYPE other = OtherTeam(m_eTeam);
    for (const int skill : GetTotalSkillList()) {
        const SSkillInfo& info = SkillOf(skill);
        if (m_Info.m_Stat.mp < static_cast<float>(info.nMPConsume)) continue;
        for (int i = 0; i < SideSize(other); ++i) {
            CCharacterLogic* opponent = Manager().GetCharacterLogic(static_cast<unsigned short>(i), other);
            if (!opponent || !opponent->IsLiving()) continue;
            const int forecast = CalculateDamage(action.userSlot, info, opponent->m_nSlot, -1.0f, 1, false);
            if (static_cast<float>(forecast) <= opponent->m_Info.m_Stat.hp) continue;
            // Equal cost replaces the earlier find, so if one skill could kill several opponents,
            // the last of them in team order becomes the target.
            if (!found || info.nMPConsume <= cost) {
                action = {skill, 0, m_nSlot, {opponent->m_nSlot}, 0};
                cost = info.nMPConsume;
                found = true;
            }
        }
    }
    return found;
}

// Takes the first healing skill in list order without checking its cost. A null target or a
// combatant without such a skill gives an empty action.
SSKILL_USE CCharacterLogic::GetHealingSkill(CCharacterLogic* target) {
    if (!target) return {};
    for (const int skill : GetTotalSkillList()) {
        if (GetSkillType(skill) == battle::family::Healing) return {skill, 0, m_nSlot, {target->m_nSlot}, 0};
    }
    return {};
}

// Uses the first skill that gives the buff and does not check its cost. The targets come from
// GetTargetID, so under TT_AUTO the skill's own target type can override the team passed in.
SSKILL_USE CCharacterLogic::GetBuffSkill(int rule, TEAM_TYPE team, int buffType) {
    for (const int skill : GetTotalSkillList()) {
        if (!HasBuffType(SkillOf(skill), buffType, true)) continue;
        SSKILL_USE action{skill, 0, m_nSlot, {}, 0};
        GetTargetID(skill, action.targets, team, rule);
        return action;
    }
    return {};
}

// Ranks by nDamage alone among the skills of the wanted type that the MP allows. A skill with no
// positive nDamage is never chosen, and of equals the first stays.
SSKILL_USE CCharacterLogic::GetGreatestDamageSkill(int targetType) {
    int best = 0, bestDamage = 0;
    for (const int skill : GetTotalSkillList()) {
        const SSkillInfo& info = SkillOf(skill);
        if (info.nTargetType != targetType || m_Info.m_Stat.mp < static_cast<float>(info.nMPConsume)) continue;
        if (info.nDamage > bestDamage) {
            best = skill;
            bestDamage = info.nDamage;
        }
    }
    if (best == 0) return {};
    SSKILL_USE action{best, 0, m_nSlot, {}, 0};
    // Targets are filled in for the two opponent types only; for any other type the action is
    // returned with an empty target list.
    if (targetType == GameCommon::STT_ONE_OPPONENT) GetTargetID(best, action.targets, OtherTeam(m_eTeam), TT_AUTO);
    if (targetType == GameCommon::STT_ALL_OPPONENTS) GetTargetID(best, action.targets, OtherTeam(m_eTeam), TT_TEAM);
    return action;
}
