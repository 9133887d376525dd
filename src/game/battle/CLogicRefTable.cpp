#include "game/battle/CLogicRefTable.h"

std::map<CHARACTER_STATE, std::string> CLogicRefTable::m_mapStateTypeAnimation;
std::map<int, std::string> CLogicRefTable::m_mapBuffIndexEffectName;
std::map<int, std::string> CLogicRefTable::m_mapBuffIndexEffectRootName;
std::map<int, std::string> CLogicRefTable::m_mapBuffIndexEffectHeadName;
std::map<std::string, std::string> CLogicRefTable::m_mapEffectNamePosName;
std::map<std::string, std::list<SCRIPT_EFFECT_INFO>> CLogicRefTable::m_mapEventNameScriptEffectInfo;
std::map<int, std::map<std::string, std::string>> CLogicRefTable::m_mapAnimationEventMap;
std::list<SEVENT_TRANS> CLogicRefTable::m_EventTransList;

const std::string& CLogicRefTable::GetStateTypeAnimation(CHARACTER_STATE state) {
    return m_mapStateTypeAnimation[state];
}

std::string CLogicRefTable::GetPosNameFromEffectName(const char* name) {
    if (!name) return {};
    const auto found = m_mapEffectNamePosName.find(name);
    return found == m_mapEffectNamePosName.end() ? std::string() : found->second;
}

bool CLogicRefTable::GetEffectInfoFromEventName(const char* event, std::list<SCRIPT_EFFECT_INFO>& effects) {
    if (!event) return false;
    const auto found = m_mapEventNameScriptEffectInfo.find(event);
    if (found == m_mapEventNameScriptEffectInfo.end()) return false;
    effects = found->second;
    return true;
}

void CLogicRefTable::Clear() {
    m_mapStateTypeAnimation.clear();
    m_mapBuffIndexEffectName.clear();
    m_mapBuffIndexEffectRootName.clear();
    m_mapBuffIndexEffectHeadName.clear();
    m_mapEffectNamePosName.clear();
    m_mapEventNameScriptEffectInfo.clear();
    m_mapAnimationEventMap.clear();
    m_EventTransList.clear();
}
