/*
 * Keeps the buffs and ailments of a combatant, from their start to their undoing.
 * CBuffManager::AddBuff either renews a buff that is already there or makes a CBuff, whose
 * constructor changes the bearer's sheet and whose destructor takes the change back.
 * CBuffManager::Update moves the buffs on, ends those marked finished and then carries out the
 * removals listed by id. Buffs hold plain pointers to bearer and caster, so a caster that goes
 * away has to be reported through ForgetCaster first.
 */
#include "game/battle/logic/CBuffManager.h"

#include "game/battle/BattleHud.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/BuffNumbers.h"
#include "game/data/ClipEvents.h"
#include "game/data/Ports.h"
#include "game/data/SkillNumbers.h"
#include "game/data/StatusNames.h"
#include "game/effects/CEffectManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CResourceDic.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

BattleRandom s_random;

using buffs::kCureAll, buffs::kDeathBlow, buffs::kDrain, buffs::kFlag33, buffs::kParalyze, buffs::kPoison,
    buffs::kRevival;

}  // namespace

// Null means that the id is no ailment. The immunity test in AddBuff, the setting in Apply and the
// clearing in the destructor all ask here, so an ailment added to this list gets all three.
const char* CBuffManager::AilmentOf(int id) {
    switch (id) {
    case buffs::kSilence: return statuses::kSilence.c_str();
    case buffs::kBerserk: return statuses::kBerserk.c_str();
    case buffs::kConfusion: return statuses::kConfusion.c_str();
    case buffs::kParalyze: return statuses::kParalyze.c_str();
    case buffs::kPoison: return statuses::kPoison.c_str();
    case buffs::kCurse: return statuses::kCurse.c_str();
    default: return nullptr;
    }
}

namespace {

/// Ids 36 to 42 act as 1 and 8 to 13, ids 49 to 54 as 14 to 19.
int RuleOf(int id) {
    // Only the rule is shared. The status list, the effect tables and removals go on using the id
    // itself, so 36 and 1 are separate buffs to them.
    if (id == 36) return 1;
    if (id >= 37 && id <= 42) return id - 29;
    if (id >= 49 && id <= 54) return id - 35;
    // These two cross over: 21 works on defence, rule 16, and 20 on magic defence, rule 17.
    if (id == 21) return 16;
    if (id == 20) return 17;
    return id;
}

// Null without a bearer, a battle manager or a HUD, so each caller tests the result.
IBattleHud* HudOf(const CCharacterLogic* bearer) {
    return bearer && bearer->BattleManager() ? bearer->BattleManager()->Hud() : nullptr;
}

int16_t Stat16(int value) {
    return static_cast<int16_t>(value);
}

}  // namespace

CBuff::CBuff(IEngine* app, CCharacterLogic* caster, CCharacterLogic* bearer, const SBuffInfo& info)
    : m_BuffInfo(info), m_pCaster(caster), m_pBearer(bearer), m_pApp(app) {
    // The duration has two readings: with an effect it is the number of clip loops, counted in
    // m_loops; without one it is milliseconds, counted down in m_BuffInfo.nDuration.
    m_loops = info.nDuration;
    const auto named = [](const std::map<int, std::string>& table, int id) {
        const auto found = table.find(id);
        // An id without an entry gets the placeholder, which the tests below take as no effect to
        // play.
        return found == table.end() ? std::string(GameCommon::Placeholder) : found->second;
    };
    m_strEffectName = named(CLogicRefTable::tables().m_mapBuffIndexEffectName, info.nBuffID);
    m_strRootName = named(CLogicRefTable::tables().m_mapBuffIndexEffectRootName, info.nBuffID);

    kelvor::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr;
    kelvor::scene::ISceneNode* root = scene ? scene->getRootSceneNode() : nullptr;
    // A name the resource dictionary does not know plays nothing: the buff then counts its life in milliseconds.
    if (m_strEffectName != GameCommon::Placeholder) {
        const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(m_strEffectName);
        if (resource && app && app->getDriver()) {
            Create(resource->file.c_str(), app->getDriver(), app->getColladaFactory());
            if (kelvor::scene::ISceneNode* node = GetMeshNode()) {
                if (root) root->addChild(node);
                node->setVisible(true);
                node->setScale({1, 1, 1});
                SetAnim(0, true);
                // Set only once a mesh node exists, because Update chooses by it between counting
                // loops and counting milliseconds. Set without a clip, the buff would wait for
                // loops that never come.
                m_bHasEffect = true;
            }
        }
    }
    if (m_strRootName != GameCommon::Placeholder) {
        const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(m_strRootName);
        if (resource) {
            // The buff keeps this pointer to move the effect along with the bearer and to stop it
            // in the destructor.
            m_pRootEffect =
                CEffectManager::GetInstance()->PlayEffect(resource->file.c_str(), root, bearer, Endless, true, nullptr);
            if (m_pRootEffect && m_pRootEffect->GetMeshNode()) {
                m_pRootEffect->GetMeshNode()->setVisible(true);
                m_pRootEffect->GetMeshNode()->setScale({1, 1, 1});
            }
        }
    }
    if (!m_pBearer) return;
    // A bearer at 0 hit points takes on no buff but a revival, which is meant for just that case.
    if (info.nBuffID != kRevival && m_pBearer->m_Info.m_Stat.hp <= 0) return;
    // Apply fills in only the changes, and AddStatusBuff enters them under the buff's id. The
    // destructor removes that entry by the same id and queue flag.
    GameCommon::SCharStat delta;
    Apply(delta);
    m_pBearer->m_Info.AddStatusBuff(info.nBuffID, delta, info.bPrimaryQueue, info.bStack);
    if (info.nBuffID == kDeathBlow) m_pBearer->m_Info.m_Stat.statuses.SetDeBuff(statuses::kDeathBlow, true);
    m_pBearer->UpdateStatusUI();
}

// Needs a bearer. What goes into delta is undone through RemoveStatusBuff; what is written
// straight to the bearer, such as the gauge speed or m_bBuff33, needs its own undo in the
// destructor.
void CBuff::Apply(GameCommon::SCharStat& delta) {
    CCharacterLogic& bearer = *m_pBearer;
    SCharacterSheet& sheet = bearer.m_Info;
    const GameCommon::SCharStat& stat = sheet.m_Stat;
    const int id = m_BuffInfo.nBuffID;
    switch (RuleOf(id)) {
    case 1: {
        const float before = sheet.m_fGaugeSpeed;
        sheet.m_fGaugeSpeed = std::max(0.0f, before + static_cast<float>(GetBuffValue(platform::toInt(before))));
        // Stores what was really added after the floor at 0. A speed of 30 with -50 becomes 0 and
        // stores -30, so the destructor brings back 30 and not 50.
        m_fGaugeSpeedAdded = sheet.m_fGaugeSpeed - before;
        break;
    }
    case 2: delta.hpRegen = static_cast<float>(GetBuffValue(platform::toInt(stat.hpRegen))); break;
    case 3: delta.mpRegen = static_cast<float>(GetBuffValue(platform::toInt(stat.mpRegen))); break;
    case 4: {
        // Enemies get half, before the percentage is worked out, so flat and percent heals shrink
        // alike. It is a whole division: 25 becomes 12.
        if (bearer.m_eTeam != TEAM_PLAYER) m_BuffInfo.nValue /= 2;
        // The percentage is of the maximum, not of the current hit points: 25 percent of 800 heals
        // 200.
        const int amount = GetBuffValue(static_cast<int>(stat.maxHP));
        delta.hp = static_cast<float>(amount);
        if (IBattleHud* hud = HudOf(&bearer)) {
            const auto [x, y] = bearer.ScreenPoint(bearer.GetHeadPos());
            hud->SetHeal(bearer.m_nSlot, amount, x, y);
        }
        break;
    }
    case 5: delta.mp = static_cast<float>(GetBuffValue(static_cast<int>(stat.maxMP))); break;
    case 6:
        delta.maxHP = static_cast<uint32_t>(GetBuffValue(static_cast<int>(stat.maxHP)));
        // Current hit points move by as much as the maximum. The way through int keeps a loss
        // negative: -100 is held in the unsigned maxHP as 4294967196 and would otherwise become a
        // huge gain.
        delta.hp = static_cast<float>(static_cast<int>(delta.maxHP));
        break;
    case 7:
        delta.maxMP = static_cast<uint32_t>(GetBuffValue(static_cast<int>(stat.maxMP)));
        delta.mp = static_cast<float>(static_cast<int>(delta.maxMP));
        break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: {
        using E = GameCommon::Element;
        static constexpr E::Code Codes[] = {E::Fire, E::Water, E::Wind, E::Earth, E::Void, E::Life};
        // The value is taken as it stands, without GetBuffValue, so the percent flag plays no part
        // here.
        const float value = std::clamp(static_cast<float>(m_BuffInfo.nValue), 0.0f, E::MaxResistance);
        // The table follows the order of rules 8 to 13. Id 39 has rule 10, index 2, and so raises
        // Wind.
        delta.elements[Codes[RuleOf(id) - 8]].resistance = value;
        break;
    }
    // For these six the percentage is taken of the stat as it is now, and the amount stays fixed
    // for the life of the buff.
    case 14: delta.attack = Stat16(GetBuffValue(stat.attack)); break;
    case 15: delta.magicAttack = Stat16(GetBuffValue(stat.magicAttack)); break;
    case 16: delta.defence = Stat16(GetBuffValue(stat.defence)); break;
    case 17: delta.magicDefence = Stat16(GetBuffValue(stat.magicDefence)); break;
    case 18: delta.evade = Stat16(GetBuffValue(stat.evade)); break;
    case 19: delta.accuracy = Stat16(GetBuffValue(stat.accuracy)); break;
    // The cures put nothing into delta; they only ask for the ailment buffs to be removed, and the
    // destructors of those clear the statuses.
    case kCureAll: RequestRemoval(buffs::kFirstAilment, buffs::kLastAilment); break;
    case buffs::kEndSilence: RequestRemoval(buffs::kSilence, buffs::kSilence); break;
    case buffs::kEndBerserk: RequestRemoval(buffs::kBerserk, buffs::kBerserk); break;
    case buffs::kEndConfusion: RequestRemoval(buffs::kConfusion, buffs::kConfusion); break;
    case buffs::kEndPoison: RequestRemoval(buffs::kPoison, buffs::kPoison); break;
    case buffs::kEndParalyze: RequestRemoval(buffs::kParalyze, buffs::kParalyze); break;
    case buffs::kEndCurse: RequestRemoval(buffs::kCurse, buffs::kCurse); break;
    case 32: {
        using E = GameCommon::Element;
        for (const E::Code code : {E::Fire, E::Water, E::Wind, E::Earth}) delta.elements[code].resistance = 100;
        // Overwrites one of the resistances just set, so the bearer is left with one weak element.
        // A draw of 6 gives 6 % 4 + 1, code 3.
        delta.elements[s_random.Next() % 4 + 1].resistance = 0;
        break;
    }
    case kFlag33: bearer.m_bBuff33 = 1; break;
    case 34: delta.critical = Stat16(GetBuffValue(stat.critical)); break;
    default: {
        // The ailments are those of the one list that names their statuses.
        const char* ailment = CBuffManager::AilmentOf(id);
        // An id with neither a rule nor an ailment ends here without changing a stat.
        if (!ailment) break;
        delta.statuses.SetDeBuff(ailment, true);
        // A curse uses its one value on six stats, each with its own base. At -50 percent, an
        // attack of 200 loses 100 and a defence of 80 loses 40.
        if (id == buffs::kCurse) {
            delta.attack = Stat16(GetBuffValue(stat.attack));
            delta.defence = Stat16(GetBuffValue(stat.defence));
            delta.magicAttack = Stat16(GetBuffValue(stat.magicAttack));
            delta.magicDefence = Stat16(GetBuffValue(stat.magicDefence));
            delta.evade = Stat16(GetBuffValue(stat.evade));
            delta.accuracy = Stat16(GetBuffValue(stat.accuracy));
        }
        if (id == kParalyze) {
            if (IBattleHud* hud = HudOf(&bearer)) {
                const auto [x, y] = bearer.ScreenPoint(bearer.GetTop(false));
                hud->setParalizeUI(bearer.m_nSlot, x, y);
            }
        }
        break;
    }
    }
}

// Destroying the buff is what undoes it; Finish alone only ends what is seen.
CBuff::~CBuff() {
    if (m_pRootEffect) {
        m_pRootEffect->Stop();
        m_pRootEffect = nullptr;
    }
    if (kelvor::scene::ISceneNode* node = GetMeshNode()) node->setVisible(false);
    if (!m_pBearer) return;
    CCharacterLogic& bearer = *m_pBearer;
    const int id = m_BuffInfo.nBuffID;
    bearer.m_Info.RemoveStatusBuff(id, m_BuffInfo.bPrimaryQueue);
    bearer.UpdateStatusUI();
    switch (RuleOf(id)) {
    case 1:
        // Exactly what the start added goes back, so that the speed ends where it began.
        bearer.m_Info.m_fGaugeSpeed = std::max(0.0f, bearer.m_Info.m_fGaugeSpeed - m_fGaugeSpeedAdded);
        break;
    case kRevival:
        // Catches a revival whose clip event never came, as when it has no effect to play. The
        // test keeps a bearer who is already up from being revived again.
        if (!bearer.IsLiving()) Revive();
        break;
    case kDeathBlow: bearer.m_Info.m_Stat.statuses.SetDeBuff(statuses::kDeathBlow, false); break;
    case kFlag33: bearer.m_bBuff33 = 0; break;
    default: {
        const char* ailment = CBuffManager::AilmentOf(id);
        if (!ailment) break;
        bearer.m_Info.m_Stat.statuses.SetDeBuff(ailment, false);
        if (id == kParalyze) {
            if (IBattleHud* hud = HudOf(&bearer)) {
                // Clears the paralysis display that Apply and Update put on the HUD.
                hud->setDisableSkillChar(bearer.m_nSlot, 0);
                hud->removeSilenceUI(bearer.m_nSlot);
            }
        }
        break;
    }
    }
}

// A flat value ignores the base. As a percentage, 25 of a base of 300 gives 75, and a negative
// value gives a loss.
int CBuff::GetBuffValue(int base) const {
    if (!m_BuffInfo.bPercent) return m_BuffInfo.nValue;
    return platform::toInt(static_cast<float>(base) * (static_cast<float>(m_BuffInfo.nValue) / 100.0f));
}

// Hides and stops the clip but leaves the bearer's stats changed until the buff is destroyed.
void CBuff::Finish() {
    if (kelvor::scene::ISceneNode* node = GetMeshNode()) node->setVisible(false);
    Stop();
}

void CBuff::Update(int dt) {
    if (!m_bHasEffect) {
        // With 1000 milliseconds and steps of 33, 10 are left after 30 steps, and the 31st ends
        // the buff. It is only marked here; the manager removes it at its next step.
        m_BuffInfo.nDuration -= dt;
        if (m_BuffInfo.nDuration <= 0) m_finished = true;
    } else if (m_pBearer) {
        kelvor::scene::ISceneNode* node = GetMeshNode();
        if (node && !m_finished) {
            const kelvor::scene::ISceneNode* bone = m_pBearer->PlacedBone(m_strBoneName.c_str());
            // Follows the named bone, or the bearer's own position when that bone cannot be found.
            node->setPosition(bone ? bone->getAbsolutePosition() : m_pBearer->GetPos());
            if (const kelvor::scene::ISceneNode* body = m_pBearer->GetMeshNode())
                node->setRotation(body->getRotation());
        }
        if (m_pRootEffect && !m_pRootEffect->m_finished && m_pRootEffect->GetMeshNode()) {
            const kelvor::scene::ISceneNode* castRoot = m_pBearer->PlacedBone("cast_root");
            kelvor::scene::ISceneNode* rootNode = m_pRootEffect->GetMeshNode();
            // Three choices in turn: the cast_root bone, the buff's own node, which was placed
            // just above, and the bearer.
            rootNode->setPosition(castRoot ? castRoot->getAbsolutePosition()
                                           : (node ? node->getPosition() : m_pBearer->GetPos()));
            if (const kelvor::scene::ISceneNode* body = m_pBearer->GetMeshNode())
                rootNode->setRotation(body->getRotation());
        }
        UpdateAnim(static_cast<uint32_t>(dt));
    }
    // Repeated at every step, so that the sign stays with a bearer who moves on the screen.
    if (m_BuffInfo.nBuffID == kParalyze && m_pBearer) {
        if (IBattleHud* hud = HudOf(m_pBearer)) {
            const auto [x, y] = m_pBearer->ScreenPoint(m_pBearer->GetTop(false));
            hud->setParalizeUI(m_pBearer->m_nSlot, x, y);
        }
    }
}

// A count of 3 ends the buff at the third loop. A count of 0 ends it at the first, and a negative
// one is never counted down, so it lasts until something removes it.
void CBuff::OnLoop() {
    if (m_loops > 0) --m_loops;
    if (m_loops == 0) m_finished = true;
}

void CBuff::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    const char* name = event.name ? event.name : "";
    // Sounds come before the test for a finished buff, so they still play when the buff no longer
    // acts.
    if (clip_events::begins(name, clip_events::kSound)) {
        std::printf("Effect Sound : %s\n", name);
        if (KiruSoundManager::instance()) KiruSoundManager::instance()->Ani_PlaySoundName(name);
        return;
    }
    if (name != clip_events::kBuff || m_finished || !m_pBearer) return;
    // Drain and poison strike once for each such event, so the clip sets their pace, not the step
    // time.
    switch (m_BuffInfo.nBuffID) {
    case kRevival: Revive(); break;
    case kCureAll: RequestRemoval(buffs::kFirstAilment, buffs::kLastAilment); break;
    case kDrain: DamageOverTime(skills::kDrain, true); break;
    case kPoison: DamageOverTime(skills::kPoison, false); break;
    default: break;
    }
}

// Both ends are included. The bearer's own manager gets the requests, and its Update ends the
// buffs later, because this can run while that manager is going through its list.
void CBuff::RequestRemoval(int first, int last) {
    for (int id = first; id <= last; ++id) m_pBearer->m_Buffs.RemoveBuff(id);
}

void CBuff::Revive() {
    CCharacterLogic& bearer = *m_pBearer;
    bearer.CharStateStart(CharState::Standing);
    // The buff's value sets the hit points given back: 50 percent of a maximum of 800 gives 400.
    bearer.ReviveHP(static_cast<float>(GetBuffValue(static_cast<int>(bearer.m_Info.m_Stat.maxHP))), true);
    bearer.m_Info.m_bActionQueued = false;
    // Mode 1 while the limit break gauge is below its maximum, 2 once it is full.
    bearer.m_nLimitBreakMode =
        bearer.m_Info.m_nLimitBreak < static_cast<int32_t>(bearer.m_Info.m_nLimitBreakMax) ? 1 : 2;
}

void CBuff::DamageOverTime(int skillID, bool drain) {
    CCharacterLogic& bearer = *m_pBearer;
    // A drain has nothing to take from a bearer without hit points; poison does not stop here.
    if (drain && bearer.m_Info.m_Stat.hp <= 0) return;
    // A caster that already left the battle deals the damage as the bearer would.
    const int16_t caster = m_pCaster ? m_pCaster->m_nSlot : bearer.m_nSlot;
    const float damage = static_cast<float>(
        bearer.CalculateDamage(caster, battle::SkillOf(skillID), bearer.m_nSlot, 1.0f, m_BuffInfo.nHits, false));
    // A drain of 200 takes 200 hit points and 10 magic points from the bearer, and gives the
    // caster 10 hit points and 0.5 magic points.
    const float share = damage * 0.05f;
    bearer.ModifyHP(-damage, true);
    if (drain) bearer.ModifyMP(-share);
    // The living test starts the dying state once, even if more damage arrives while the bearer is
    // already dying.
    if (bearer.m_Info.m_Stat.hp <= 0 && bearer.IsLiving()) bearer.CharStateStart(CharState::Dying);
    // Without its caster a drain still hurts the bearer, but nobody gains from it.
    if (drain && m_pCaster) {
        m_pCaster->ModifyHP(share, true);
        m_pCaster->ModifyMP(share * 0.05f);
    }
}

void CBuffManager::AddBuff(IEngine* app, int, int casterSlot, int bearerSlot, const SBuffInfo& info, const char*) {
    m_pApp = app;
    const bool refreshed = InspectBuff(info);
    CCharacterManager* manager = CCharacterManager::GetInstance();
    CCharacterLogic* bearer = manager->GetCharacterLogic(static_cast<short>(bearerSlot));
    if (!bearer) return;
    // An immune bearer shows a dodge and no buff is made.
    if (const char* ailment = AilmentOf(info.nBuffID); ailment && bearer->m_Info.m_Stat.statuses.IsImmune(ailment)) {
        if (IBattleHud* hud = HudOf(bearer)) {
            const auto [x, y] = bearer->ScreenPoint(bearer->GetHeadPos());
            hud->showDodge(x, y, bearer->m_nSlot);
        }
        return;
    }
    if (refreshed) return;
    CCharacterLogic* caster = manager->GetCharacterLogic(static_cast<short>(casterSlot));
    // The constructor has already changed the bearer when the buff enters the list. The caster may
    // be null here; later damage then uses the bearer's slot.
    m_vecBuff.push_back(std::make_unique<CBuff>(app, caster, bearer, info));
}

// Tells whether a buff of this id was renewed, in which case AddBuff makes no second one. A
// stacking buff is never renewed, so each one added stands alone.
bool CBuffManager::InspectBuff(const SBuffInfo& info) {
    if (info.bStack) return false;
    bool refreshed = false;
    for (const auto& buff : m_vecBuff) {
        if (buff->GetBuffID() != info.nBuffID) continue;
        // Goes on through the whole list, since stacked buffs can share the id.
        buff->m_loops = info.nDuration;
        refreshed = true;
    }
    return refreshed;
}

void CBuffManager::RemoveAllBuff() {
    // RemoveBuff must do no more than note the id here: erasing at once would break the loop over
    // the same list.
    for (const auto& buff : m_vecBuff) RemoveBuff(buff->GetBuffID());
}

// Ends the buffs at once, unlike RemoveAllBuff, which leaves them to the next Update.
void CBuffManager::DeleteAllBuff() {
    for (const auto& buff : m_vecBuff) buff->Finish();
    // A buff's end may ask for removals of others; those are all going anyway.
    std::vector<std::unique_ptr<CBuff>> doomed;
    // The buffs are destroyed outside the member list, so a destructor that reaches back to this
    // manager finds it empty and not half torn down.
    doomed.swap(m_vecBuff);
    doomed.clear();
    m_vecBuff.clear();
    // Comes last, to drop requests that the destructors have just made; left in, they would strike
    // buffs added later.
    m_listRemoveID.clear();
}

void CBuffManager::Update(int dt) {
    for (size_t index = 0; index < m_vecBuff.size();) {
        if (m_vecBuff[index]->m_finished) {
            // Taken out of the list before it is ended, so its destructor, run at the continue,
            // sees a list without it.
            std::unique_ptr<CBuff> doomed = std::move(m_vecBuff[index]);
            m_vecBuff.erase(m_vecBuff.begin() + static_cast<std::ptrdiff_t>(index));
            doomed->Finish();
            // The index stays, because the next buff has moved into this place.
            continue;
        }
        m_vecBuff[index]->Update(dt);
        ++index;
    }
    // Ending a buff may ask for more removals (a revival starts a state); those wait for the next step.
    std::list<int> requests;
    requests.swap(m_listRemoveID);
    for (const int id : requests) {
        // Takes every buff of the id, so stacked ones go together. An id that no buff has is
        // simply used up.
        for (size_t index = 0; index < m_vecBuff.size();) {
            if (m_vecBuff[index]->GetBuffID() != id) {
                ++index;
                continue;
            }
            std::unique_ptr<CBuff> doomed = std::move(m_vecBuff[index]);
            m_vecBuff.erase(m_vecBuff.begin() + static_cast<std::ptrdiff_t>(index));
            doomed->Finish();
        }
    }
}

// Reaches the buffs' own nodes only; their root effects stay as they are.
void CBuffManager::VisibleAllBuff(bool visible) {
    for (const auto& buff : m_vecBuff) {
        if (kelvor::scene::ISceneNode* node = buff->GetMeshNode()) node->setVisible(visible);
    }
}

// A buff marked finished still counts until Update has taken it out.
bool CBuffManager::IsBuffExist(int id) const {
    return std::any_of(m_vecBuff.begin(), m_vecBuff.end(),
                       [id](const std::unique_ptr<CBuff>& buff) { return buff->GetBuffID() == id; });
}

// To be called before the caster is destroyed, since buffs on other combatants would keep a
// dangling pointer. The buffs themselves run on.
void CBuffManager::ForgetCaster(const CCharacterLogic* caster) {
    for (const auto& buff : m_vecBuff) {
        if (buff->m_pCaster == caster) buff->m_pCaster = nullptr;
    }
}
