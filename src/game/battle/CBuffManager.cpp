/*
 * Keeps a combatant's buffs, matching them by id. A non-stacking entry that arrives again resets
 * the loop count of the buffs with its id. RemoveBuff and RemoveAllBuff only queue ids, and Update
 * later destroys the matching buffs, so m_vecBuff keeps its size while a caller walks it.
 * DeleteAllBuff skips the queue.
 */
#include "game/battle/CBuffManager.h"

#include "game/battle/CLogicRefTable.h"

#include <algorithm>

CBuff::CBuff(IAppBase* app, CCharacterLogic* caster, CCharacterLogic* bearer, const SBuffInfo& info)
    : m_BuffInfo(info), m_pCaster(caster), m_pBearer(bearer), m_pApp(app), m_nLoopsLeft(info.nDuration) {
    // Looks up with find, so an id without a name gives "npt" and adds no entry to the shared
    // table.
    const auto named = [](const std::map<int, std::string>& table, int id) {
        const auto found = table.find(id);
        return found == table.end() ? std::string("npt") : found->second;
    };
    m_strEffectName = named(CLogicRefTable::m_mapBuffIndexEffectName, info.nBuffID);
    m_strRootName = named(CLogicRefTable::m_mapBuffIndexEffectRootName, info.nBuffID);
}

CBuff::~CBuff() = default;

void CBuffManager::AddBuff(IAppBase* app, int, int, int, const SBuffInfo& info, const char*) {
    m_pApp = app;
    InspectBuff(info);
}

bool CBuffManager::InspectBuff(const SBuffInfo& info) {
    if (info.bStack) return false;
    bool refreshed = false;
    for (const auto& buff : m_vecBuff) {
        if (buff->GetBuffID() != info.nBuffID) continue;
        buff->m_nLoopsLeft = info.nDuration;
        refreshed = true;
    }
    return refreshed;
}

void CBuffManager::RemoveAllBuff() {
    for (const auto& buff : m_vecBuff) RemoveBuff(buff->GetBuffID());
}

void CBuffManager::DeleteAllBuff() {
    m_vecBuff.clear();
    m_listRemoveID.clear();
}

void CBuffManager::Update(int) {
    // One queued id destroys at most one buff, the oldest with that id: 7 queued twice ends two
    // stacked buffs of id 7. An id that matches nothing is simply dropped.
    for (const int id : m_listRemoveID) {
        const auto found = std::find_if(m_vecBuff.begin(), m_vecBuff.end(),
                                        [id](const std::unique_ptr<CBuff>& buff) { return buff->GetBuffID() == id; });
        if (found != m_vecBuff.end()) m_vecBuff.erase(found);
    }
    m_listRemoveID.clear();
}

void CBuffManager::VisibleAllBuff(bool) {}

bool CBuffManager::HasBuff(int id) const {
    return std::any_of(m_vecBuff.begin(), m_vecBuff.end(),
                       [id](const std::unique_ptr<CBuff>& buff) { return buff->GetBuffID() == id; });
}

void CBuffManager::ForgetCaster(const CCharacterLogic* caster) {
    for (const auto& buff : m_vecBuff) {
        if (buff->m_pCaster == caster) buff->m_pCaster = nullptr;
    }
}
