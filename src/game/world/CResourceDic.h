#pragma once

#include "game/data/Singleton.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// The scene files behind the name of a level, a model or an effect.
struct _CResourceElement {
    std::string name;
    std::string file;
    std::string animationFile;
    int16_t bound1 = 0;  ///< When positive, the size of a character's shadow in per cent.
    int16_t bound2 = 0;  ///< When positive, the height from which a character's quest mark is placed.
};

/// The resource names that the start-up script declares. Entries are never removed, so pointers to them stay valid.
class CResourceDic : public Singleton<CResourceDic> {
public:
    /// Level of detail numbers stay below this.
    static constexpr unsigned MaxLODCount = 256;

    /// The first entry of a name stays.
    void AddResource(const _CResourceElement& element);
    /// Null for an unknown name.
    _CResourceElement* GetResource(std::string_view name);
    /// The level of the data that is the game's level `gameLevel` (`levels::gameLevelOf`): its own name when the data
    /// has it, else the first of its parts by name ("plain1" before "plain2"); empty when the data has neither.
    std::string_view LevelOf(std::string_view gameLevel) const;

    /// Levels that were skipped get empty entries.
    void SetResourceLOD(std::string_view name, unsigned level, const _CResourceElement& element);
    /// Indexed by level; null when the name has none.
    const std::vector<_CResourceElement>* GetLODs(std::string_view name) const;
    /// Every entry, by name.
    const std::map<std::string, _CResourceElement, std::less<>>& Resources() const { return m_resources; }

private:
    std::map<std::string, _CResourceElement, std::less<>> m_resources;
    std::map<std::string, std::vector<_CResourceElement>, std::less<>> m_levelsOfDetail;
};
