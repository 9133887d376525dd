#pragma once

#include "game/battle/SSkillInfo.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class CCharacterLogic;
class CEffect;
class IAppBase;

/// One active buff of a combatant: the change it recorded in the bearer's record, and its effect.
class CBuff {
public:
    CBuff(IAppBase* app, CCharacterLogic* caster, CCharacterLogic* bearer, const SBuffInfo& info);
    ~CBuff();
    CBuff(const CBuff&) = delete;
    CBuff& operator=(const CBuff&) = delete;

    int GetBuffID() const { return m_BuffInfo.nBuffID; }

    SBuffInfo m_BuffInfo;
    CCharacterLogic* m_pCaster = nullptr;
    CCharacterLogic* m_pBearer = nullptr;
    IAppBase* m_pApp = nullptr;
    std::string m_strEffectName = "npt";
    std::string m_strRootName = "npt";
    std::string m_strBoneName = "Bip01_HeadNub";
    CEffect* m_pRootEffect = nullptr;
    int m_nLoopsLeft = 0;
};

/// A combatant's buffs, in creation order. Removal is asked for by id and happens at the next Update, so that a buff
/// may end others from inside its own step.
class CBuffManager {
public:
    explicit CBuffManager(IAppBase* app = nullptr) : m_pApp(app) {}
    ~CBuffManager() { DeleteAllBuff(); }
    CBuffManager(const CBuffManager&) = delete;
    CBuffManager& operator=(const CBuffManager&) = delete;

    void AddBuff(IAppBase* app, int skillID, int casterSlot, int bearerSlot, const SBuffInfo& info, const char* event);
    /// Refreshes the buffs of the entry's id unless it stacks; true when one was refreshed.
    bool InspectBuff(const SBuffInfo& info);
    void RemoveBuff(int id) { m_listRemoveID.push_back(id); }
    void RemoveAllBuff();
    /// Destroys every buff at once.
    void DeleteAllBuff();
    void Update(int dt);
    void VisibleAllBuff(bool visible);
    bool HasBuff(int id) const;
    /// Forgets a caster that is leaving, so that no buff keeps a pointer to it.
    void ForgetCaster(const CCharacterLogic* caster);

    IAppBase* m_pApp = nullptr;
    std::vector<std::unique_ptr<CBuff>> m_vecBuff;
    std::list<int> m_listRemoveID;
};
