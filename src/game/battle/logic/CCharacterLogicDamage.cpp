// Damage, HP, MP and the limit-break gauge. The balance formulas are the battle scripts' "CalculateDamage",
// "CalculateCritical" and "CalculateEvade"; the rest of a hit's arithmetic is fixed here.

#include "game/battle/BattleHud.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/SkillFamilies.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/ClipEvents.h"
#include "game/data/IScriptCalls.h"
#include "game/data/Ports.h"
#include "game/data/SkillNumbers.h"
#include "game/data/StatusNames.h"
#include "platform/Numbers.h"

#include <cmath>

namespace {

// Works out what a blow does and books it on HP, MP and the limit-break gauges, keeping the battle
// display in step. ApplyHit is the path of an ordinary blow: it asks CalculateDamage, scales the
// answer, takes it through ModifyHP and then feeds absorptions and both gauges. ModifyHP and
// ReviveHP meet in ChangeHP, which may start the hurt state but not the dying one. That is left to
// InspectDiedChar, which therefore has to run after the blows.
BattleRandom s_random;

// The neutral factor; a critical above it counts as a critical hit.
constexpr float NoCritical = 1.0f;
constexpr float MagicFloor = 0.3f;
constexpr int MinGaugeStep = 5;
constexpr CHARACTER_STATE SummonAttack = CharState::Make(CS_ATTACK, 5, 0);

}  // namespace

int CCharacterLogic::CountClipEvents(const char* name) const {
    return GetEventCountFromEventName(name);
}

// Takes no HP itself; it returns the script's number and may show the critical mark. A slot
// without a combatant gives 0.
int CCharacterLogic::CalculateDamage(int16_t attacker, const SSkillInfo& skill, int16_t target, float critical,
                                     int hits, bool showCritical) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CCharacterLogic* user = manager.GetCharacterLogic(attacker);
    CCharacterLogic* victim = manager.GetCharacterLogic(target);
    if (!user || !victim) return 0;
    // -1 asks for the clip's own count of hit events. A clip without them counts as one hit, so
    // the script does not get 0.
    if (hits == -1) hits = CountClipEvents(clip_events::kHit.c_str());
    if (hits == 0) hits = 1;
    const auto found = manager.SkillID().find(skill.strName);
    // A skill name missing from the table goes to the script as 0.
    const int skillID = found == manager.SkillID().end() ? 0 : found->second;
    // The script knows combatants by team and index within the team, not by slot.
    const float damage = ports::get<IScriptCalls>().CallFunction_Return_va(
        "CalculateDamage", false, "iiiiiii>", static_cast<int>(user->m_eTeam), user->GetTeamIndex(),
        static_cast<int>(victim->m_eTeam), victim->GetTeamIndex(), skillID, platform::toInt(critical), hits);
    if (critical > NoCritical && showCritical) {
        if (IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr) {
            const auto [x, y] = victim->ScreenPoint(victim->GetHeadPos());
            hud->showCritical(x, y, victim->m_nSlot);
        }
    }
    return platform::toInt(damage);
}

float CCharacterLogic::CalculateCritical() {
    // The mask drops the lower 16 bits of the state, so this attack is recognised whatever stands
    // there. It is not critical, and the script is not asked.
    if ((m_State & 0xFFFF0000u) == SummonAttack) return NoCritical;
    return ports::get<IScriptCalls>().CallFunction_Return_va("CalculateCritical", false, "ii>",
                                                             static_cast<int>(m_eTeam), GetTeamIndex());
}

// Called on the attacker. A limit break cannot be evaded, and a missing target counts as not
// evading; otherwise a non-zero answer from the script means a miss.
bool CCharacterLogic::CalculateEvade(int skillID, int16_t target) {
    if (StateType() == CS_LIMIT_BREAK) return false;
    const CCharacterLogic* victim = CCharacterManager::GetInstance()->GetCharacterLogic(target);
    if (!victim) return false;
    return ports::get<IScriptCalls>().CallFunction_Return_va(
               "CalculateEvade", false, "iiiii>", static_cast<int>(m_eTeam), GetTeamIndex(),
               static_cast<int>(victim->m_eTeam), victim->GetTeamIndex(), skillID) != 0;
}

int CCharacterLogic::CalculateMagicDamage(int power, int bonusPercent, int16_t target, float critical,
                                          bool applyCritical) {
    const CCharacterLogic* victim = CCharacterManager::GetInstance()->GetCharacterLogic(target);
    if (!victim) return 0;
    // At least 1, because the total is divided by it at the end.
    const int hits = std::max(CountClipEvents(clip_events::kHit.c_str()), 1);
    const float multiplier = applyCritical ? critical : NoCritical;
    if (critical > NoCritical && applyCritical) {
        if (IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr) {
            const auto [x, y] = victim->ScreenPoint(victim->GetHeadPos());
            hud->showCritical(x, y, victim->m_nSlot);
        }
    }
    // Power 150 with a magic attack of 50 and a bonus of 50 per cent gives 300 before defence.
    const int raw = platform::toInt(static_cast<float>(power + m_Info.m_Stat.magicAttack) *
                                    (static_cast<float>(bonusPercent) / 100.0f + 1.0f) * multiplier);
    const int reduced = raw - victim->m_Info.m_Stat.magicDefence;
    // Defence cannot take away more than 70 per cent. Of a raw 300, a defence of 100 leaves 200,
    // while a defence of 250 would leave 50 and is held at 90.
    const float floor = static_cast<float>(raw) * MagicFloor;
    int damage = static_cast<float>(reduced) < floor ? platform::toInt(floor) : reduced;
    // Subtracting 3 centres the spread: draws of 0 to 6 shift the damage by -3 to +3.
    damage += static_cast<int>(s_random.Below(7)) - 3;
    return damage <= 0 ? 1 : damage / hits;
}

// A negative result is a heal, since ApplyHit's kind of caller passes damage on with its sign
// turned.
int CCharacterLogic::CalculateElementDamage(int16_t attacker, int element, int damage, int16_t target) {
    if (element == GameCommon::Element::None) return damage;
    // Element numbers run from 0 to 8; any other is no element.
    if (element < 0 || element >= static_cast<int>(GameCommon::Element::RowCount)) return damage;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const CCharacterLogic* user = manager.GetCharacterLogic(attacker);
    const CCharacterLogic* victim = manager.GetCharacterLogic(target);
    if (!user || !victim) return damage;
    const auto index = static_cast<size_t>(element);
    // The attacker's bonus is a number of points, not a percentage: 200 with 20 gives 220.
    const int boosted = platform::toInt(static_cast<float>(damage) + user->m_Info.m_Stat.elements[index].damageUp);
    const int absorb = platform::toInt(victim->m_Info.m_Stat.elements[index].absorption);
    // Absorption is settled before resistance and replaces it: 50 per cent of 220 comes back as
    // -110.
    if (absorb > 0) return platform::toInt(static_cast<float>(-boosted) * static_cast<float>(absorb) / 100.0f);
    const float resistance = victim->m_Info.m_Stat.elements[index].resistance;
    if (resistance > 100) return 0;
    // A resistance of 25 leaves 165 of 220, and a negative one adds: -50 makes it 330.
    return platform::toInt(static_cast<float>(boosted) * (100.0f - resistance) / 100.0f);
}

void CCharacterLogic::ModifyHP(float delta, bool popup) {
    // A heal at 0 would stand him up again where the next look at the fallen should find him: the regeneration, a
    // drain's share to a caster who has fallen since, an absorption.
    if (delta > 0 && !TakesOrders()) return;
    ChangeHP(delta, popup);
}

// Goes round ModifyHP's test, so this is the way to give HP to one who has fallen.
void CCharacterLogic::ReviveHP(float amount, bool popup) {
    ChangeHP(amount, popup);
}

void CCharacterLogic::ChangeHP(float delta, bool popup) {
    // Immortality stops losses; heals still go through.
    if (m_bImmortal && delta < 0) return;
    IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr;
    // A blow on one who has nothing left to lose (a summon's strikes landing on a foe that fell to the first, a
    // poison's tick on the fallen) takes nothing, and shows no number over him.
    const bool takesNothing = delta < 0 && m_Info.m_Stat.hp <= 0;
    if (popup && hud && delta != 0 && !takesNothing) {
        const auto [x, y] = ScreenPoint(GetHeadPos());
        if (delta > 0) hud->SetHeal(m_nSlot, platform::toInt(delta), x, y);
        if (delta < 0) hud->SetDamage(m_nSlot, platform::toInt(std::fabs(delta)), x, y);
    }
    GameCommon::SCharStat& stat = m_Info.m_Stat;
    const float hp = stat.hp + delta;
    if (hp <= 0) {
        // One with this status answers his fall with a basic attack on the other side instead of
        // being hurt. The mark is set before the attack starts, so a further loss meanwhile takes
        // the other branch, and InspectDiedChar passes him over while it is 1.
        if (HasStatus(statuses::kFinalAttack) && m_nFinalAttack != 1 && IsLiving()) {
            m_nFinalAttack = 1;
            stat.hp = 0;
            std::list<int16_t> targets;
            GetTargetID(GetBasicAttack(), targets, m_eTeam == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER, TT_AUTO);
            ExcuteSkillRightNow(targets, GetBasicAttack());
        } else {
            stat.hp = 0;
            if (IsLiving()) CharStateStart(CharState::Hurt);
        }
    } else if (hp > static_cast<float>(stat.maxHP)) {
        stat.hp = static_cast<float>(stat.maxHP);
    } else {
        const uint32_t type = StateType();
        stat.hp = hp;
        // A loss he survives shows only when he is idle or already being hit, so it does not break
        // off an attack or a move.
        if (delta < 0 && (type == CS_IDLE || type == CS_HITTED)) CharStateStart(CharState::Hurt);
    }
    // Comes after the branches, so the panel shows the bounded value, such as 0 after losing 50 of
    // 30.
    if (OnThePanel() && hud) hud->setCharacter_HP(m_nSlot, platform::toInt(stat.hp), stat.maxHP);
}

void CCharacterLogic::ModifyMP(float delta) {
    GameCommon::SCharStat& stat = m_Info.m_Stat;
    stat.mp = std::clamp(stat.mp + delta, 0.0f, static_cast<float>(stat.maxMP));
    IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr;
    if (OnThePanel() && hud) hud->setCharacter_MP(m_nSlot, platform::toInt(stat.mp), stat.maxMP);
}

void CCharacterLogic::ModifyLimitBreakGage(int amount) {
    // Small gains, 0 included, are raised to 5; losses pass unchanged.
    if (amount >= 0 && amount < MinGaugeStep) amount = MinGaugeStep;
    const int64_t maximum = m_Info.m_nLimitBreakMax;
    // Summed in 64 bits so that a large amount cannot overflow before it is bounded.
    const int64_t value = std::clamp<int64_t>(static_cast<int64_t>(m_Info.m_nLimitBreak) + amount, 0, maximum);
    m_Info.m_nLimitBreak = static_cast<int32_t>(value);
    // Mode 1 is filling and mode 2 is full: at 98 of 100, a gain of 3 counts as 5, stops at 100
    // and switches to 2. Falling below the maximum switches back; other modes stay as they are.
    if (m_nLimitBreakMode == 1 && value >= maximum) {
        m_nLimitBreakMode = 2;
    } else if (m_nLimitBreakMode == 2 && value < maximum) {
        m_nLimitBreakMode = 1;
    }
    IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr;
    if (hud) ShowLimitBreak();
}

void CCharacterLogic::InspectDiedChar() {
    battle::ForAllSlots([](CCharacterLogic& combatant) {
        // Leaves out those no longer living, so that dying is not started a second time.
        if (!combatant.IsLiving()) return;
        if (combatant.m_Info.m_Stat.hp <= 0 && combatant.m_nFinalAttack != 1)
            combatant.CharStateStart(CharState::Dying);
    });
}

int CCharacterLogic::ApplyHit(CCharacterLogic& target, const GameCommon::SSKILL_USE& action, const SSkillInfo& skill,
                              float critical, int hits) {
    int damage = CalculateDamage(action.userSlot, skill, target.m_nSlot, critical, hits, true);
    if (action.chainEffect != 0) {
        // The chain effect is a percentage on top: 200 with 25 becomes 250. On his own side a
        // tenth of that lands, 25.
        damage = platform::toInt(static_cast<float>(damage) + static_cast<float>(damage) * action.chainEffect / 100.0f);
    }
    if (target.m_eTeam == m_eTeam) damage = platform::toInt(static_cast<float>(damage) * 0.1f);
    // A blow on one who has nothing left takes nothing (the battle's one way of changing HP keeps him at 0), so it
    // feeds no absorption and no gauge: neither the striker's share nor the fallen's own.
    const bool tookSomething = damage <= 0 || target.m_Info.m_Stat.hp > 0;
    target.ModifyHP(-static_cast<float>(damage), action.skillId != skills::kUncounted);
    if (!tookSomething) return damage;
    if (action.skillId == GetBasicAttack()) {
        // A basic attack of 1000 returns 50 HP or 5 MP to the striker, according to his statuses.
        if (HasStatus(statuses::kHpAbsorb)) ModifyHP(static_cast<float>(damage) * 0.05f, true);
        if (HasStatus(statuses::kMpAbsorb)) ModifyMP(static_cast<float>(damage) * 0.005f);
    }
    // With nothing left the target's share is full; a maximum of 0 gives the attacker nothing.
    const float targetHP = target.m_Info.m_Stat.hp;
    if (targetHP > 0) {
        // Measured against the HP left after the blow, so the gauge fills faster as he weakens:
        // 100 damage leaving 200 gives 25.
        const float gain = static_cast<float>(damage) / targetHP * 50.0f;
        if (gain >= 0) target.ModifyLimitBreakGage(platform::toInt(gain));
    } else if (damage > 0) {
        target.ModifyLimitBreakGage(static_cast<int>(target.m_Info.m_nLimitBreakMax));
    }
    if (GetSkillType(action.skillId) != battle::family::LimitBreak && target.m_Info.m_Stat.maxHP > 0) {
        // The striker's share goes by the target's maximum: 100 of 1000 gives 2.5, which
        // ModifyLimitBreakGage raises to 5. A limit break does not refill the gauge it came from.
        const float gain = static_cast<float>(damage) / static_cast<float>(target.m_Info.m_Stat.maxHP) * 25.0f;
        if (gain >= 0) ModifyLimitBreakGage(platform::toInt(gain));
    }
    return damage;
}
