#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// One level of the link graph.
struct CLevelInfo {
    std::string levelName;
    /// Portal name → (target level, target portal), by portal name.
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> portals;
    /// The levels its portals lead to, in portal order; rebuilt from `portals`.
    std::vector<CLevelInfo*> neighbours;
};

/// Which portal of which level leads where. Filled by the start-up scripts, then read by the navigation arrow to find
/// the portal toward a quest target in another level.
class CLevelLinkStruct {
public:
    static CLevelLinkStruct* GetInstance();

    void RegLevelLink(std::string_view level, std::string_view portal, std::string_view targetLevel,
                      std::string_view targetPortal);
    /// Null when the level is unknown.
    CLevelInfo* GetLevelInfo(std::string_view levelName) const;
    void ReProcessLink();
    /// The portal of the current level to take toward the target, owned by the graph; null when there is none.
    const char* FindNextPotal(std::string_view current, std::string_view target);
    void ReleaseAll();

    bool linksChanged = true;

private:
    CLevelLinkStruct() = default;
    CLevelInfo& levelOf(std::string_view name);

    std::map<std::string, std::unique_ptr<CLevelInfo>, std::less<>> m_levels;
};
