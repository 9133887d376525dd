/*
 * Looks up scene files by resource name in two separate sorted maps, one for the entries and one
 * for their levels of detail; a name may be in either without the other.
 */
#include "game/world/CResourceDic.h"

#include "game/data/GameLog.h"
#include "game/data/LevelNames.h"

void CResourceDic::AddResource(const _CResourceElement& element) {
    m_resources.emplace(element.name, element);
}

_CResourceElement* CResourceDic::GetResource(std::string_view name) {
    const auto found = m_resources.find(name);
    return found == m_resources.end() ? nullptr : &found->second;
}

std::string_view CResourceDic::LevelOf(std::string_view gameLevel) const {
    if (gameLevel.empty()) return {};
    // The answer views the map's own key, not the argument, so it does not depend on how long the
    // caller's string lives.
    if (m_resources.contains(gameLevel)) return m_resources.find(gameLevel)->first;
    for (const auto& [name, element] : m_resources)
        if (levels::gameLevelOf(name) == gameLevel) return name;
    return {};
}

void CResourceDic::SetResourceLOD(std::string_view name, unsigned level, const _CResourceElement& element) {
    if (level >= MaxLODCount) {
        gameWarning("%.*s: level of detail %u is beyond the last, %u", static_cast<int>(name.size()), name.data(),
                    level, MaxLODCount - 1);
        return;
    }
    auto found = m_levelsOfDetail.find(name);
    if (found == m_levelsOfDetail.end())
        found = m_levelsOfDetail.emplace(std::string(name), std::vector<_CResourceElement>()).first;
    std::vector<_CResourceElement>& levels = found->second;
    // Setting level 2 of a new name makes three entries. Growing may move the entries, so a
    // pointer to one of them may not outlast this call, while the list that GetLODs returns stays
    // where it is.
    if (level >= levels.size()) levels.resize(level + 1);
    levels[level] = element;
}

const std::vector<_CResourceElement>* CResourceDic::GetLODs(std::string_view name) const {
    const auto found = m_levelsOfDetail.find(name);
    return found == m_levelsOfDetail.end() ? nullptr : &found->second;
}
