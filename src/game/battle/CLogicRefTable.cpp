/*
 * Reads and empties the one shared set of battle lookup tables. The look-ups by effect or event
 * name take a null or unknown key as no entry, while the state look-up inserts one and so may
 * change the tables.
 */
#include "game/battle/CLogicRefTable.h"

const std::string& CLogicRefTable::GetStateTypeAnimation(CHARACTER_STATE state) {
    // A map's references outlast later insertions, but Clear ends the one returned here.
    return tables().m_mapStateTypeAnimation[state];
}

std::string CLogicRefTable::GetPosNameFromEffectName(const char* name) {
    if (!name) return {};
    const auto& positions = tables().m_mapEffectNamePosName;
    const auto found = positions.find(name);
    return found == positions.end() ? std::string() : found->second;
}

bool CLogicRefTable::GetEffectInfoFromEventName(const char* event, std::list<SCRIPT_EFFECT_INFO>& effects) {
    if (!event) return false;
    const auto& events = tables().m_mapEventNameScriptEffectInfo;
    const auto found = events.find(event);
    if (found == events.end()) return false;
    effects = found->second;
    return true;
}

void CLogicRefTable::Clear() {
    CLogicRefTable& t = tables();
    t.m_mapStateTypeAnimation.clear();
    t.m_mapBuffIndexEffectName.clear();
    t.m_mapBuffIndexEffectRootName.clear();
    t.m_mapBuffIndexEffectHeadName.clear();
    t.m_mapEffectNamePosName.clear();
    t.m_mapEventNameScriptEffectInfo.clear();
    t.m_mapAnimationEventMap.clear();
    t.m_EventTransList.clear();
}
