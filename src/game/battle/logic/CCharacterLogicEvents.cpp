// The events of a combatant's clips: sounds, staging, the end of a clip, effects, and the blows of its action.

#include "game/battle/BattleHud.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/battle/logic/CFlyingObjectManager.h"
#include "game/battle/logic/Summons.h"
#include "game/camera/CBattleCamera.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/BuffNumbers.h"
#include "game/data/ClipEvents.h"
#include "game/data/DataFormats.h"
#include "game/data/IScriptCalls.h"
#include "game/data/Ports.h"
#include "game/data/RunningState.h"
#include "game/data/SkillNumbers.h"
#include "game/data/StatusNames.h"
#include "game/data/TextNumbers.h"
#include "game/data/WeaponWords.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

namespace {

// Turns the named events of a playing clip into what happens in the battle. EventsCallback limits
// nesting, and HandleEvent takes an event through a fixed order: sounds, aliases, staging, the end
// of the state, effects, what is shown, and last the blow. The rule tables tie event names to
// handlers. Blows end in EventHit, or in LimitBreakEvent during a limit break, and flights start
// in LaunchProjectile. The action is copied at the start, because ending a state on the way may
// change the combatant's lists.
BattleRandom s_random;

using GameCommon::SSKILL_USE;
using namespace std::string_view_literals;

/// Aliases that lead back to their own event are cut at this depth.
constexpr int MaxAliasDepth = 16;
constexpr int BattleCameraKind = 3;
// The one state in which LaunchProjectile lets the double slash fly.
constexpr CHARACTER_STATE DoubleSlashState = CharState::Make(CS_ATTACK, 4, 1);
constexpr int MorphableBelow = 80;

bool StartsWith(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix simply compares unequal, since substr stops at its end.
    return text.substr(0, prefix.size()) == prefix;
}

KiruSoundManager* Sound() {
    // May be null, so the functions that use it test it first.
    return KiruSoundManager::instance();
}
void PlayAlias(const std::string& name) {
    if (KiruSoundManager* sound = Sound()) sound->Ani_PlaySoundName(name);
}
void PlayFile(const std::string& name) {
    if (KiruSoundManager* sound = Sound()) sound->PlayBeatByFileName(name);
}
std::string Digit() {
    // Picks one of three numbered variants of a sound, "1" to "3" for draws of 0 to 2.
    return std::to_string(s_random.Below(3) + 1);
}

/// The weapon word whose hit sounds a weapon strikes with.
std::string MappedWeapon(const std::string& weapon) {
    return std::string(weapons::hitSoundsOf(weapon));
}

/// How many blows a limit break's event counts for.
int LimitBreakHits(int skill) {
    // This number goes to CalculateDamage in place of a count of the clip's hit events.
    if (skill == skills::kSevenHitLimitBreaks[0] || skill == skills::kSevenHitLimitBreaks[1]) return 7;
    return skill == skills::kThreeHitLimitBreak ? 3 : 1;
}

kelvor::scene::ISceneNode* Root(IEngine* app) {
    kelvor::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr;
    return scene ? scene->getRootSceneNode() : nullptr;
}

// Returns null for an unknown resource, so callers test the result before placing the effect. A
// null bound ties the effect to no character.
CEffect* PlayResource(IEngine* app, const std::string& resource, CCharacter* bound, int loops, bool restart) {
    const _CResourceElement* element = CResourceDic::GetInstance()->GetResource(resource);
    if (!element) return nullptr;
    return CEffectManager::GetInstance()->PlayEffect(element->file.c_str(), Root(app), bound, loops, restart);
}

void Shake() {
    CCustomCamera* camera = ports::get<ICurrentCamera>().CurrentCamera();
    // The kind is tested before the cast, which is valid only for a battle camera; under another
    // camera nothing shakes.
    if (camera && camera->GetKind() == BattleCameraKind) static_cast<CBattleCamera*>(camera)->DoShake();
}

}  // namespace

// Called on the attacker, whose position decides the side of the target on which the effect
// appears when the spine bone is missing.
void CCharacterLogic::PlaceHitEffect(CEffect& effect, CCharacterLogic& target, float scaleDivisor) const {
    kelvor::scene::ISceneNode* node = effect.GetMeshNode();
    if (!node) return;
    if (kelvor::scene::ISceneNode* mesh = target.GetMeshNode()) {
        const auto& box = mesh->getBoundingBox();
        // Fits the effect to the target's model: one 175 high is drawn at 0.5 with a divisor of
        // 350, and at 0.35 with 500.
        const float scale = (box.maxEdge.z - box.minEdge.z) / scaleDivisor;
        node->setScale({scale, scale, scale});
    }
    if (kelvor::scene::ISceneNode* spine = target.PlacedBone("Bip01_Spine1")) {
        node->setAbsoluteTransformation(spine->getAbsoluteTransformation());
    } else {
        // Toward the attacker by the body's radius, at half the target's height.
        vector3df toAttacker(GetPos().x - target.GetPos().x, GetPos().y - target.GetPos().y, 0);
        // With z left at 0 the push is level, even if the two stand at different heights.
        toAttacker.normalize();
        effect.SetPosition(target.GetPos() + toAttacker * target.GetRadius() +
                           vector3df(0, 0, target.GetHeight() * 0.5f));
    }
    effect.SetAnim(0, false);
}

// Returns a copy of the first action entered under his slot. If there is none, the result is an
// empty action, and loops over its targets do nothing.
SSKILL_USE CCharacterLogic::CurrentAction() const {
    for (const SSKILL_USE& use : m_CurActionList) {
        if (use.userSlot == m_nSlot) return use;
    }
    return {};
}

// Aliases come back in through here, so the depth counts how far they are nested. An event with a
// single alias leading to itself is handled 17 times, at depths 0 to 16, and then cut. A new way
// out between the two counts would leave the depth too high.
void CCharacterLogic::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    if (!event.name) return;
    if (m_nEventDepth > MaxAliasDepth) return;
    ++m_nEventDepth;
    HandleEvent(event);
    --m_nEventDepth;
}

void CCharacterLogic::HandleEvent(const kelvor::collada::STriggeredEvent& event) {
    // Events that arrive during a pause are dropped, not kept for later.
    if (m_pBattleManager && m_pBattleManager->IsPaused()) return;
    const std::string name = event.name;
    // Taken before the other steps, so the effects and the blow still belong to this action even
    // if EndStateAtClipEnd moves the combatant on.
    SClipEvent clip{name, event.time, CurrentAction()};
    const bool hasAction = !m_CurActionList.empty();

    RunEventRule(SoundEvents(), clip);
    // An alias runs through the whole of HandleEvent here, its blow included, before this event
    // goes on to its own staging.
    FollowEventAliases(clip);
    RunEventRule(StagingEvents(), clip);
    // False comes from a limit break whose step does not end with its clip; the rest of the event
    // is then skipped.
    if (!EndStateAtClipEnd(event.name)) return;
    PlayEventEffects(clip);
    RunEventRule(ShowEvents(), clip);

    // The state is read afresh here, so one that began at the clip's end counts. Limit breaks take
    // their blows from their own event table and do not reach BlowEvents.
    if (StateType() == CS_LIMIT_BREAK) {
        LimitBreakEvent(name);
        return;
    }
    // The double slash passes without a listed action because LaunchProjectile builds one for it.
    if (!hasAction && name != clip_events::kDoubleSlashFirst && name != clip_events::kDoubleSlashSecond) return;
    const SSkillInfo skill = CCharacterManager::GetInstance()->MutableSkillInfo()[clip.action.skillId];
    // Points at the local copy, so a handler may use the skill during the event but must not keep
    // the pointer.
    clip.skill = &skill;
    // An event that fits no blow rule is offered as a projectile.
    if (!RunEventRule(BlowEvents(), clip)) LaunchProjectile(name, clip.action, skill);
}

// The first fitting row wins and the rest are not tried, so the order of rows matters. The result
// tells whether a row fitted.
bool CCharacterLogic::RunEventRule(std::span<const SEventRule> rules, SClipEvent& event) {
    for (const SEventRule& rule : rules) {
        if (rule.prefix ? StartsWith(event.name, rule.name) : event.name == rule.name) {
            (this->*rule.handle)(event);
            return true;
        }
    }
    return false;
}

std::span<const CCharacterLogic::SEventRule> CCharacterLogic::SoundEvents() {
    using C = CCharacterLogic;
    // Static, because the returned span points into the array after the method has ended. Exact
    // names stand before the prefixes, so a hit sound that also began with a sound prefix would
    // still reach EventHitSound.
    static constexpr SEventRule rules[] = {
        {clip_events::kSwoosh, false, &C::EventSwoosh},           {clip_events::kHitSword, false, &C::EventHitSound},
        {clip_events::kHitMace, false, &C::EventHitSound},        {clip_events::kParry, false, &C::EventHitSound},
        {clip_events::kRunStep, true, &C::EventStepSound},        {clip_events::kSound, true, &C::EventSoundAlias},
        {clip_events::kNumberedSound, true, &C::EventSoundAlias},
    };
    return rules;
}

std::span<const CCharacterLogic::SEventRule> CCharacterLogic::StagingEvents() {
    using C = CCharacterLogic;
    // The first summon is matched exactly before the summon prefix, because its handler also sets
    // m_nSummonStep, which EventSummon does not.
    static constexpr SEventRule rules[] = {
        {clip_events::kCameraShake, false, &C::EventCameraShake},
        {clip_events::kFirstSummon, false, &C::EventFirstSummon},
        {clip_events::kSummon, true, &C::EventSummon},
        {clip_events::kSlowMotion, true, &C::EventSlowMotion},
        {clip_events::kDetachWeapon, false, &C::EventDetachWeapon},
        {clip_events::kAttachWeapon, false, &C::EventAttachWeapon},
    };
    return rules;
}

std::span<const CCharacterLogic::SEventRule> CCharacterLogic::ShowEvents() {
    using C = CCharacterLogic;
    // These run after the effects, and in a limit break as well, since HandleEvent turns to
    // LimitBreakEvent later.
    static constexpr SEventRule rules[] = {
        {clip_events::kMorph, false, &C::EventMorph},
        {clip_events::kHideWeapon, false, &C::EventHideWeapon},
        {clip_events::kShowWeapon, false, &C::EventShowWeapon},
    };
    return rules;
}

/// Any other event of an action launches what its prefix names, if anything.
std::span<const CCharacterLogic::SEventRule> CCharacterLogic::BlowEvents() {
    using C = CCharacterLogic;
    // Handlers here may read event.skill, which HandleEvent fills just before this table runs. The
    // other tables run without it, so a handler that needs the skill belongs here.
    static constexpr SEventRule rules[] = {
        {clip_events::kHit, false, &C::EventMeleeHit}, {clip_events::kSteal, false, &C::EventStealAttempt},
        {clip_events::kSense, false, &C::EventSense},  {clip_events::kExplosion, false, &C::EventExplosion},
        {clip_events::kBuffs, true, &C::EventBuff},
    };
    return rules;
}

// The steps that every event goes through.

/// The event of a skill, then those of a skill and a character.
void CCharacterLogic::FollowEventAliases(const SClipEvent& event) {
    const auto aliases = CLogicRefTable::tables().m_mapAnimationEventMap.find(event.action.skillId);
    if (aliases != CLogicRefTable::tables().m_mapAnimationEventMap.end()) {
        const auto alias = aliases->second.find(event.name);
        // The alias keeps the time of the event that led to it, and it is played in addition to
        // that event, not in its place.
        if (alias != aliases->second.end()) EventsCallback({event.time, alias->second.c_str()});
    }
    // The search does not stop at the first match, so several rules for the same skill, character
    // and event are followed in turn.
    for (const SEVENT_TRANS& rule : CLogicRefTable::tables().m_EventTransList) {
        if (rule.nSkillID == event.action.skillId && rule.strCharacterName == m_Info.m_strName &&
            rule.strEvent == event.name) {
            EventsCallback({event.time, rule.strReplacement.c_str()});
        }
    }
}

/// The end of a clip ends the state, except for moves, which end on arrival.
bool CCharacterLogic::EndStateAtClipEnd(const char* name) {
    // Other events pass straight on to the steps that follow.
    if (!IsAnimEnd(name)) return true;
    const uint32_t type = StateType();
    const bool move = type == CS_MOVE_BEFORE_ATTACK || type == CS_MOVE_AFTER_ATTACK ||
                      (type == CS_IDLE && CharState::SubOf(m_State) == 2);
    if (type == CS_LIMIT_BREAK) {
        // A step may outlast its clip; bAnimEnd says whether the clip's end also ends the step.
        // Returning false keeps HandleEvent from going further.
        if (!m_CurStep.bAnimEnd) return false;
        CharStateEnd(m_State);
    } else if (!move) {
        CharStateEnd(m_State);
    }
    // True even after the state has ended, so the effects and blows tied to the last event still
    // happen.
    return true;
}

void CCharacterLogic::PlayEventEffects(const SClipEvent& event) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    std::list<SCRIPT_EFFECT_INFO> effects;
    // Most of the work is in the table: an event without effects listed there ends here.
    if (!CLogicRefTable::GetEffectInfoFromEventName(event.name.c_str(), effects)) return;
    for (const SCRIPT_EFFECT_INFO& info : effects) {
        if (info.nKind == SCRIPT_EFFECT_INFO::OnActor) {
            // SetEffectPos accepts null, so a resource that was not found is passed over.
            SetEffectPos(PlayResource(m_pApp, info.strEffect, this, info.nLoops, true), info.strEffect.c_str());
        } else if (info.nKind == SCRIPT_EFFECT_INFO::OnEachTarget) {
            for (const int16_t slot : event.action.targets) {
                if (CCharacterLogic* target = manager.GetCharacterLogic(slot)) {
                    SetEffectPos(PlayResource(m_pApp, info.strEffect, target, info.nLoops, true),
                                 info.strEffect.c_str());
                }
            }
        }
    }
}

// Sounds.

void CCharacterLogic::EventSwoosh(SClipEvent&) {
    // Joins the prefix, the weapon's sound word and a variant: a weapon sound "sword" gives a name
    // ending in "sword_swoosh2" when Digit returns 2.
    PlayAlias(std::string(clip_events::kNumberedSound) + m_Info.m_strWeaponSound + "_swoosh" + Digit());
}

/// The hit sound of each target's material.
void CCharacterLogic::EventHitSound(SClipEvent& event) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    for (const int16_t slot : event.action.targets) {
        if (const CCharacterLogic* target = manager.GetCharacterLogic(slot)) {
            // A variant number is added just for names with the numbered prefix; the others end
            // with the material. The sound plays once per target found.
            PlayAlias(event.name + "_" + target->m_Info.m_strHitMaterial +
                      (clip_events::begins(event.name, clip_events::kNumberedSound) ? Digit() : ""));
        }
    }
}

/// The level's script chooses the step's sound.
void CCharacterLogic::EventStepSound(SClipEvent& event) {
    const std::string level = running::levelName();
    ports::get<IScriptCalls>().CallFunction_va("PlayerStepSound", true, "ss>", level.c_str(), event.name.c_str());
}

void CCharacterLogic::EventSoundAlias(SClipEvent& event) {
    std::printf("------------------> Sound Effect : %s\n", event.name.c_str());
    PlayAlias(event.name);
}

// Staging.

void CCharacterLogic::EventCameraShake(SClipEvent&) {
    Shake();
}

void CCharacterLogic::EventFirstSummon(SClipEvent&) {
    SummonMonster(kSummons[0].creature.c_str(), kSummons[0].skill);
    // Records that the first creature has been called; the later ones come through EventSummon.
    m_nSummonStep = 1;
}

void CCharacterLogic::EventSummon(SClipEvent& event) {
    // An event that matches no row summons nothing.
    for (const SSummon& summon : kSummons) {
        if (event.name == summon.event) SummonMonster(summon.creature.c_str(), summon.skill);
    }
}

/// "slow_motion_N" runs the battle and its beat at N per cent.
void CCharacterLogic::EventSlowMotion(SClipEvent& event) {
    // Reading starts right after the prefix: the number 50 gives a ratio of 0.5, used for both the
    // battle and the beat.
    const float ratio =
        static_cast<float>(platform::parseInt(event.name.c_str() + clip_events::kSlowMotion.view().size())) / 100.0f;
    if (m_pBattleManager) m_pBattleManager->SetTimeScale(ratio);
    if (KiruSoundManager* sound = Sound()) sound->SetBeatPitch(ratio);
}

void CCharacterLogic::EventDetachWeapon(SClipEvent&) {
    AttachWeapon(false);
}

void CCharacterLogic::EventAttachWeapon(SClipEvent&) {
    AttachWeapon(true);
}

// What the targets and the weapon show.

/// The living targets below the morphable bound may turn; the others are told of.
void CCharacterLogic::EventMorph(SClipEvent& event) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CBattleManager* battle = m_pBattleManager;
    for (const int16_t slot : event.action.targets) {
        CCharacterLogic* target = manager.GetCharacterLogic(slot);
        if (!target) continue;
        // Targets who have fallen, or whose number is 80 or more, resist without a roll.
        if (!target->IsLiving() || target->m_Info.m_nCharID >= MorphableBelow) {
            // The message differs from the one for a lost roll, so the player can tell a target
            // that cannot turn from bad luck.
            if (battle) battle->AddActionMessage(text_ids::kMorphResisted, 3000);
        } else if (RandDecision(static_cast<float>(battle ? battle->MorphChance() : 0))) {
            // Rolled separately for each target. Without a battle the chance passed is 0.
            target->SetMorph();
        } else if (battle) {
            battle->AddActionMessage(text_ids::kMorphFailed, 3000);
        }
    }
}

void CCharacterLogic::EventHideWeapon(SClipEvent&) {
    SetVisibleWeapon(false);
}

void CCharacterLogic::EventShowWeapon(SClipEvent&) {
    SetVisibleWeapon(true);
}

// The blows of an action.

void CCharacterLogic::EventMeleeHit(SClipEvent& event) {
    // Melee, so the sound comes from the weapon. The number of hit events goes along because the
    // damage script takes it as an argument.
    EventHit(event.action, true, CountClipEvents(clip_events::kHit.c_str()));
}

/// The skill's attack is the chance in per cent.
void CCharacterLogic::EventStealAttempt(SClipEvent& event) {
    if (RandDecision(static_cast<float>(event.skill->nAttack))) {
        // Passing this roll is only the first step: EventSteal then rolls again for the single
        // items.
        EventSteal(event.action);
    } else if (m_pBattleManager) {
        m_pBattleManager->AddActionMessage(text_ids::kStealFailed, 3000);
    }
}

/// Shows each target's gauges and its weak and strong elements.
void CCharacterLogic::EventSense(SClipEvent& event) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CBattleManager* battle = m_pBattleManager;
    for (const int16_t slot : event.action.targets) {
        CCharacterLogic* target = manager.GetCharacterLogic(slot);
        if (!target) continue;
        const GameCommon::SCharStat& stat = target->m_Info.m_Stat;
        // Holds 1 for an element the target is strong against, -1 for a weak one and 0 for
        // neither.
        int weakness[GameCommon::Element::RowCount] = {};
        for (size_t row = 0; row < GameCommon::Element::RowCount; ++row) {
            const GameCommon::Element::Row& element = stat.elements[row];
            // A resistance of 25 or some absorption gives 1, -30 without absorption gives -1, and
            // 10 stays at 0. Absorption is tested first and outweighs a negative resistance.
            if (element.resistance >= 20 || element.absorption > 0) {
                weakness[row] = 1;
            } else if (element.resistance <= -20 && element.absorption <= 0) {
                weakness[row] = -1;
            }
        }
        if (IBattleHud* hud = battle ? battle->Hud() : nullptr) {
            const auto [x, y] = target->ScreenPoint(target->GetTop(false));
            hud->setSenseUI(target->m_nSlot, x, y, platform::toInt(stat.hp), stat.maxHP, platform::toInt(stat.mp),
                            stat.maxMP);
            hud->setSenseInfoPanel(target->m_Info.m_strDisplayName, platform::toInt(stat.hp), stat.maxHP,
                                   platform::toInt(stat.mp), stat.maxMP, weakness);
        }
        // Set even when there is no display to show the gauges on.
        target->m_bSenseShown = 1;
        target->m_nSenseTime = 10000;
    }
}

void CCharacterLogic::EventExplosion(SClipEvent& event) {
    // -1 leaves the counting to CalculateDamage. As this is not melee, the hit sound is the
    // skill's own and not the weapon's.
    EventHit(event.action, false, -1);
}

void CCharacterLogic::EventBuff(SClipEvent& event) {
    // The event's name goes along and is handed on to the buff list with each buff.
    ApplySkillBuffs(event.action, *event.skill, event.name);
}

// Looks the event up in m_mapAnimEvent, whose entry sets the game's pace, the clip's speed, the
// effects and the victims. An event without an entry can do no more than launch a cast projectile.
void CCharacterLogic::LimitBreakEvent(const std::string& name) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const auto found = m_mapAnimEvent.find(name);
    if (found == m_mapAnimEvent.end()) {
        if (clip_events::begins(name, clip_events::kCast)) {
            const SSKILL_USE action = CurrentAction();
            LaunchProjectile(name, action, manager.MutableSkillInfo()[action.skillId]);
        }
        return;
    }
    // A copy, so filling in the target list below does not alter the entry in the map.
    m_CurAnimEvent = found->second;
    // A ratio of 0 or less leaves the battle's pace as it is.
    if (m_pBattleManager && m_CurAnimEvent.fGameRatio > 0) m_pBattleManager->SetTimeScale(m_CurAnimEvent.fGameRatio);
    // The clip runs at the event's ratio, backwards for a negative one, from the pose it shows now.
    TAnim& clip = GetAnim();
    const bool backwards = m_CurAnimEvent.fAnimRatio < 0;
    // On a change of direction the time is mirrored so that the pose does not jump: with a length
    // of 100, time 30 becomes 69. The bound at 0 covers a time past the end. Without a change of
    // direction the time must stay.
    if (backwards != clip.reverse && clip.length > 0) clip.time = std::max(0, clip.length - 1 - clip.time);
    clip.reverse = backwards;
    // The sign already lives in reverse, so the speed is kept positive.
    clip.speed = std::fabs(m_CurAnimEvent.fAnimRatio);
    const auto boneName = CLogicRefTable::tables().m_mapEffectNamePosName.find(name);
    const kelvor::scene::ISceneNode* castBone = PlacedBone(
        boneName == CLogicRefTable::tables().m_mapEffectNamePosName.end() ? "cast_point01" : boneName->second.c_str());
    // Each effect is bound to the character its entry names, but it starts at the cast bone of the
    // one performing the limit break.
    for (const SEFFECT_DATA& effect : m_CurAnimEvent.listEffect) {
        CCharacterLogic* bound = GetCharacterLogicFromCharType(static_cast<TEAM_TYPE>(effect.nTeam), effect.nCharID);
        CEffect* played = PlayResource(m_pApp, effect.strEffect, bound, effect.nLoop, true);
        if (played && castBone && played->GetMeshNode())
            played->GetMeshNode()->setAbsoluteTransformation(castBone->getAbsoluteTransformation());
    }
    // An entry that names no victims strikes the target of the current step.
    if (m_CurAnimEvent.listTarget.empty()) m_CurAnimEvent.listTarget.push_back(m_CurStep.target);
    const SSKILL_USE action = CurrentAction();
    const SSkillInfo skill = manager.MutableSkillInfo()[action.skillId];
    const int hits = LimitBreakHits(action.skillId);
    for (const SSCRIPT_CHARACTER& who : m_CurAnimEvent.listTarget) {
        CCharacterLogic* victim = GetCharacterLogicFromCharType(static_cast<TEAM_TYPE>(who.nTeam), who.nCharID);
        if (!victim) continue;
        // The factor of 1 means a limit break's strikes are not critical, and no mark is shown.
        const int damage = CalculateDamage(m_nSlot, skill, victim->m_nSlot, 1.0f, hits, false);
        // Has to be read before the loss is booked; afterwards a foe felled by this very strike
        // would look as if he had fallen earlier, and its damage would be missing from the total.
        const bool standing = victim->m_Info.m_Stat.hp > 0;
        victim->m_CurAnimEvent = m_CurAnimEvent;
        victim->ModifyHP(-static_cast<float>(damage), true);
        PlayAlias("sn_hit_" + MappedWeapon(m_Info.m_strWeaponSound) + "_" + victim->m_Info.m_strHitMaterial + Digit());
        // The total counts what the strikes took: a foe that fell to an earlier one gives nothing more.
        if (standing) m_nTotalDamage += damage;
        if (m_pBattleManager) m_pBattleManager->ShowTotalDamage(m_nSlot);
        if (CEffect* crash = PlayResource(m_pApp, "hit_crash", nullptr, 1, false)) {
            PlaceHitEffect(*crash, *victim, 500.0f);
            // A limit break measures the victim from the bottom of its model up to its height.
            kelvor::scene::ISceneNode* node = crash->GetMeshNode();
            if (kelvor::scene::ISceneNode* mesh = victim->GetMeshNode(); node && mesh) {
                // Replaces the scale PlaceHitEffect has just set: a height of 200 over a bottom at
                // -50 gives 250 / 500, or 0.5.
                const float scale = (victim->GetHeight() - mesh->getBoundingBox().minEdge.z) / 500.0f;
                node->setScale({scale, scale, scale});
            }
        }
        SendRecognizeToEnemy();
    }
    // The fallen are sent into dying at the last strike, so they stay in place for the strikes
    // before it.
    if (name == clip_events::kFinalAttack) InspectDiedChar();
}

// Carries one blow of an action to its targets. The result is false once one target has evaded,
// though the others are still struck.
bool CCharacterLogic::EventHit(GameCommon::SSKILL_USE& action, bool melee, int hits) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CBattleManager* battle = m_pBattleManager;
    const SSkillInfo skill = manager.MutableSkillInfo()[action.skillId];
    const bool basic = action.skillId == GetBasicAttack();
    if (basic && melee && m_Info.m_strBaseName != characters::kDazev)
        PlayFile("sfx_" + m_Info.m_strBaseName + "_attack.wav");
    bool result = true;
    // A copy, so the loop does not depend on the action's own list staying unchanged while states
    // and effects start.
    const std::list<int16_t> targets = action.targets;
    for (const int16_t slot : targets) {
        CCharacterLogic* target = manager.GetCharacterLogic(slot);
        if (!target) continue;
        // Rolled anew for each target; skills other than the basic attack keep 1.
        const float critical = basic ? CalculateCritical() : 1.0f;
        const bool evaded =
            CalculateEvade(action.skillId, slot) || (HasStatus(statuses::kDeathBlow) && critical == 1.0f);
        if (evaded && (!battle || battle->CanEvade())) {
            if (IBattleHud* hud = battle ? battle->Hud() : nullptr) {
                const auto [x, y] = target->ScreenPoint(target->GetHeadPos());
                hud->showDodge(x, y, target->m_nSlot);
            }
            result = false;
            // Only an idle target plays the evasion, so one in the middle of an attack is not
            // interrupted.
            if (target->StateType() == CS_IDLE) target->CharStateStart(CharState::Evading);
        } else {
            if (!m_bStealTried && basic && HasStatus(statuses::kStealAsWell)) {
                // Marked before the roll, so a failed try uses up the chance as well, and further
                // targets or hits do not bring another.
                m_bStealTried = 1;
                if (RandDecision(50)) {
                    EventSteal(action);
                } else if (battle) {
                    battle->AddActionMessage(text_ids::kStealFailed, 3000);
                }
            }
            if (melee) {
                PlayAlias("sn_hit_" + MappedWeapon(m_Info.m_strWeaponSound) + "_" + target->m_Info.m_strHitMaterial +
                          Digit());
            } else if (skill.strHitSound != GameCommon::Placeholder) {
                PlayAlias("sn_hit_" + skill.strHitSound + "_" + target->m_Info.m_strHitMaterial + Digit());
            }
            // Read before ApplyHit for the same reason as in LimitBreakEvent: the blow itself may
            // bring the HP to 0.
            const bool standing = target->m_Info.m_Stat.hp > 0;
            const int damage = ApplyHit(*target, action, skill, critical, hits);
            if (CEffect* crash =
                    PlayResource(m_pApp, critical > 1.0f ? "critical_hit_crash01" : "hit_crash", nullptr, 1, false)) {
                PlaceHitEffect(*crash, *target, 350.0f);
            }
            if (action.skillId != skills::kUncounted) {
                if (standing) m_nTotalDamage += damage;
                // Refreshed even when the blow took nothing, so the total stays on show through
                // the rest of a combination.
                if (battle) battle->ShowTotalDamage(m_nSlot);
            }
        }
        if (action.skillId == skills::kAttack && m_eTeam == TEAM_PLAYER) {
            if (result) Shake();
            CEffect* slash = PlayResource(m_pApp, "slash", nullptr, 1, true);
            const kelvor::scene::ISceneNode* hand = PlacedBone("cast_point01");
            if (slash && hand && slash->GetMeshNode())
                slash->GetMeshNode()->setAbsoluteTransformation(hand->getAbsoluteTransformation());
        }
    }
    SendRecognizeToEnemy();
    // Attacks in the state queue are counted so that, in a chain of attacks, the dead are not
    // looked for until one is left.
    const auto attacks = std::count_if(m_CurStateQueue.begin(), m_CurStateQueue.end(),
                                       [](CHARACTER_STATE s) { return CharState::TypeOf(s) == CS_ATTACK; });
    const auto lastOf = [this](const char* kind) {
        // True when the clip has events of this kind and their current count is 0. In a clip with
        // three hits, a foe felled by the first is thus not sent into dying until the last.
        return GetCurEventCountFromEventName(kind) == 0 && GetEventCountFromEventName(kind) > 0;
    };
    if (attacks == 1 && (lastOf(clip_events::kHit.c_str()) || lastOf(clip_events::kFly.c_str()))) InspectDiedChar();
    return result;
}

void CCharacterLogic::EventSteal(GameCommon::SSKILL_USE& action) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    std::vector<SDropItem> stolen;
    for (const int16_t slot : action.targets) {
        CCharacterLogic* target = manager.GetCharacterLogic(slot);
        if (!target) continue;
        for (auto it = target->m_vecDrop.begin(); it != target->m_vecDrop.end();) {
            // The chance is a percentage with two decimals: 2.5 gives 250 in 10000.
            const bool success = static_cast<float>(s_random.Below(10000)) < it->fValue5 * 100;
            if (!success || it->nCount <= 0) {
                ++it;
                continue;
            }
            // The list is shared by the targets, so one action brings at most two units, however
            // many it is aimed at.
            if (stolen.size() >= 2) break;
            --it->nCount;
            // The thief gets a copy with a count of 1, while the target's entry has just lost that
            // one unit.
            SDropItem unit = *it;
            unit.nCount = 1;
            stolen.push_back(unit);
            // An entry that runs out is erased and the loop goes on from the next. Otherwise the
            // iterator stays, so the same entry is rolled again and may give the second unit.
            it = it->nCount == 0 ? target->m_vecDrop.erase(it) : it;
        }
    }
    if (!m_pBattleManager) return;
    if (stolen.empty()) {
        m_pBattleManager->AddActionMessage(text_ids::kStealFailed, 3000);
    } else {
        m_pBattleManager->GetItem(stolen);
    }
}

void CCharacterLogic::ApplySkillBuffs(const GameCommon::SSKILL_USE& action, const SSkillInfo& skill,
                                      const std::string& event) {
    // An action without a skill, or a skill without buffs, changes nothing.
    if (action.skillId == 0 || skill.vecBuff.empty()) return;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    for (const SBuffInfo& buff : skill.vecBuff) {
        std::vector<CCharacterLogic*> receivers;
        // Kind 1 goes to the user, 2 to his own side, 3 to the other side, and another kind to the
        // action's targets. The receivers are gathered anew for each buff, so one skill can
        // strengthen its user and weaken its targets.
        if (buff.nTargetKind == 1) {
            receivers.push_back(this);
        } else if (buff.nTargetKind == 2 || buff.nTargetKind == 3) {
            const TEAM_TYPE team = buff.nTargetKind == 2 ? m_eTeam : battle::OtherTeam(m_eTeam);
            battle::ForTeam(team, [&receivers](CCharacterLogic& member) { receivers.push_back(&member); });
        } else {
            for (const int16_t slot : action.targets) {
                if (CCharacterLogic* target = manager.GetCharacterLogic(slot)) receivers.push_back(target);
            }
        }
        for (CCharacterLogic* receiver : receivers) {
            // Paralysis is rolled against nValue for each receiver separately, unless the user
            // puts it on himself. Other buffs are added without a roll.
            if (buff.nTargetKind != 1 && buff.nBuffID == buffs::kParalyze &&
                !(static_cast<int>(s_random.Below(100)) <= buff.nValue)) {
                continue;
            }
            receiver->m_Buffs.AddBuff(m_pApp, action.skillId, m_nSlot, receiver->m_nSlot, buff, event.c_str());
        }
    }
}

// Finds the kind of flight by the event's prefix and hands the projectile to m_pFlyingObjects. The
// double slash takes a path of its own, with its own action, and ends before the ordinary part.
void CCharacterLogic::LaunchProjectile(const std::string& name, const GameCommon::SSKILL_USE& action,
                                       const SSkillInfo& skill) {
    struct Launch {
        std::string_view prefix;
        int kind;
        int loops;
    };
    // The kinds are cast to OBJ_STATE below, so a number here has to agree with that enumeration.
    static constexpr Launch launches[] = {{clip_events::kCast, 1, 1},       {clip_events::kBeam, 2, 1},
                                          {clip_events::kFlight, 3, -1},    {clip_events::kThrow, 4, 1},
                                          {clip_events::kBoomerang, 5, -1}, {clip_events::kExplode, 6, 1}};
    const bool doubleSlash = name == clip_events::kDoubleSlashFirst || name == clip_events::kDoubleSlashSecond;
    const Launch* launch = nullptr;
    for (const Launch& candidate : launches) {
        // The search goes on after a match, so the last fitting row wins, the reverse of
        // RunEventRule.
        if (StartsWith(name, candidate.prefix)) launch = &candidate;
    }
    // Events of an action that name no flight end here without effect.
    if (!launch && !doubleSlash) return;
    if (!m_pFlyingObjects) return;
    const auto fileOf = [](const std::string& resource) {
        const _CResourceElement* found = CResourceDic::GetInstance()->GetResource(resource);
        // An unknown resource gives an empty path, and the projectile is still handed over with
        // it.
        return found ? found->file : std::string();
    };
    // Bounded at 0 first, because a negative count would wrap round in the unsigned type: -1 would
    // become 65535.
    const auto hits = static_cast<unsigned short>(std::max(0, CountClipEvents(name.c_str())));
    // Area skills fly to a point before the side they strike; the others at their targets.
    const auto fly = [&](const GameCommon::SSKILL_USE& what, const SSkillInfo& info, OBJ_STATE kind, short loops,
                         const std::string& file, const char* bone) {
        const bool area = info.nTargetType == 2 || info.nTargetType == 3;
        if (info.nProjectileMode != 0 || !area) {
            m_pFlyingObjects->AddFlyingObject(what, kind, hits, info.fProjectileSpeed, 0, loops, file.c_str(), bone);
            return;
        }
        const vector3df stage = m_pBattleManager ? m_pBattleManager->StagePosition() : vector3df(0, 0, 0);
        vector3df direction = m_pBattleManager ? m_pBattleManager->StageDirection() : vector3df(0, 1, 0);
        // True when the side struck is the party: a player using target type 2, or an enemy using
        // type 3. The stage direction is turned round for it.
        const bool partySide = (m_eTeam == TEAM_PLAYER) == (info.nTargetType == 2);
        if (partySide) direction = -direction;
        const auto spread = static_cast<float>(info.nProjectileSpread);
        vector3df point = stage + direction * spread;
        // A height of -1 is passed on as z -1. Other heights count from the stage: 50 over a stage
        // at z 10, with a level direction, gives 60.
        point.z = info.nProjectileHeight == -1
                      ? -1.0f
                      : static_cast<float>(info.nProjectileHeight) + stage.z + spread * direction.z;
        m_pFlyingObjects->AddFlyingObject(what, kind, hits, point, info.fProjectileSpeed, 0, loops, file.c_str(), bone);
    };
    if (doubleSlash) {
        // The same event in another state launches nothing.
        if (m_State != DoubleSlashState) return;
        // Built from m_TargetList, since HandleEvent lets this event through even without an
        // action in the list.
        const GameCommon::SSKILL_USE slash{skills::kDoubleSlash, 0, m_nSlot, m_TargetList, 0};
        const SSkillInfo& info = CCharacterManager::GetInstance()->MutableSkillInfo()[skills::kDoubleSlash];
        const char* bone = name == clip_events::kDoubleSlashSecond ? "cast_point02" : "cast_point01";
        const std::string file = fileOf("double_slash");
        if (info.nProjectileMode != 0) {
            // One projectile at each target, each carrying the whole slash.
            for (const int16_t target : m_TargetList) {
                auto projectile = std::make_unique<CFlyingObject>();
                // Only a projectile that was set up successfully passes to the manager, which then
                // owns it; otherwise it is freed at the end of the turn.
                if (projectile->Init(slash, target, hits, OBJ_FLY, m_pApp, info.fProjectileSpeed, 0, -1, file.c_str(),
                                     bone))
                    m_pFlyingObjects->m_objects.push_back(std::move(projectile));
            }
        } else {
            fly(slash, info, OBJ_FLY, -1, file, bone);
        }
        return;
    }
    // Tested after the double slash, which brings its own skill and does not need one in the
    // action.
    if (action.skillId == 0) return;
    if (launch->kind == 5)
        PlayAlias(std::string(clip_events::kNumberedSound) + m_Info.m_strWeaponSound + "_swoosh" + Digit());
    // A basic attack that flies plays its file here, as EventHit does so only for melee; a cast,
    // kind 1, stays silent.
    if (action.skillId == GetBasicAttack() && launch->kind != 1) {
        PlayFile("sfx_" + m_Info.m_strBaseName + "_attack.wav");
    }
    // The event's name serves twice: it picks the bone to start from, with cast_point01 as the
    // fallback, and the resource to fly.
    const auto bone = CLogicRefTable::tables().m_mapEffectNamePosName.find(name);
    fly(action, skill, static_cast<OBJ_STATE>(launch->kind), static_cast<short>(launch->loops), fileOf(name),
        bone == CLogicRefTable::tables().m_mapEffectNamePosName.end() ? "cast_point01" : bone->second.c_str());
}
