#pragma once

#include "game/battle/SSkillInfo.h"
#include "game/data/DataFormats.h"
#include "game/effects/CEffect.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class CCharacterLogic;
class IEngine;
namespace GameCommon {
struct SCharStat;
}

/// One active buff of a combatant: the change it recorded in the bearer's record, and its effect. The buff's own
/// effect counts the buff's life in loops; a buff without one counts it in milliseconds.
class CBuff : public CEffect {
public:
    CBuff(IEngine* app, CCharacterLogic* caster, CCharacterLogic* bearer, const SBuffInfo& info);
    ~CBuff() override;
    CBuff(const CBuff&) = delete;
    CBuff& operator=(const CBuff&) = delete;

    int GetBuffID() const { return m_BuffInfo.nBuffID; }
    bool HasEffect() const { return m_bHasEffect; }
    void Update(int dt);
    void OnLoop() override;
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;
    /// A percentage of `base` when the entry is in per cent, else the entry's amount.
    int GetBuffValue(int base) const;
    /// Hides the effect, ends it and its root effect.
    void Finish();

    SBuffInfo m_BuffInfo;
    CCharacterLogic* m_pCaster = nullptr;
    CCharacterLogic* m_pBearer = nullptr;
    IEngine* m_pApp = nullptr;
    std::string m_strEffectName = GameCommon::Placeholder;
    std::string m_strRootName = GameCommon::Placeholder;
    std::string m_strBoneName = "Bip01_HeadNub";
    CEffect* m_pRootEffect = nullptr;
    /// What a gauge-speed buff added, taken back exactly at its end; 0 when it changed nothing.
    float m_fGaugeSpeedAdded = 0;

private:
    void Apply(GameCommon::SCharStat& delta);
    void Revive();
    void DamageOverTime(int skillID, bool drain);
    void RequestRemoval(int first, int last);
    bool m_bHasEffect = false;
};

/// A combatant's buffs, in creation order. Removal is asked for by id and happens at the next Update, so that a buff
/// may end others from inside its own step.
class CBuffManager {
public:
    explicit CBuffManager(IEngine* app = nullptr) : m_pApp(app) {}
    ~CBuffManager() { DeleteAllBuff(); }
    CBuffManager(const CBuffManager&) = delete;
    CBuffManager& operator=(const CBuffManager&) = delete;

    /// The status that an ailment buff (43 to 48) sets, or null.
    static const char* AilmentOf(int buffId);

    void AddBuff(IEngine* app, int skillID, int casterSlot, int bearerSlot, const SBuffInfo& info, const char* event);
    /// Refreshes the buffs of the entry's id unless it stacks; true when one was refreshed.
    bool InspectBuff(const SBuffInfo& info);
    void RemoveBuff(int id) { m_listRemoveID.push_back(id); }
    void RemoveAllBuff();
    /// Destroys every buff at once.
    void DeleteAllBuff();
    void Update(int dt);
    void VisibleAllBuff(bool visible);
    bool IsBuffExist(int id) const;
    bool HasBuff(int id) const { return IsBuffExist(id); }
    /// Forgets a caster that is leaving, so that no buff keeps a pointer to it.
    void ForgetCaster(const CCharacterLogic* caster);

    IEngine* m_pApp = nullptr;
    std::vector<std::unique_ptr<CBuff>> m_vecBuff;
    std::list<int> m_listRemoveID;
};
