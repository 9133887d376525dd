#pragma once

#include "game/world/IAnimatedObject.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CNaviGroupLinker;

/// One area of a level: its named members and the passages (portals, linkers) to its neighbours.
struct CNaviGroup {
    int id = 0;
    std::map<std::string, std::uint32_t> members;  ///< Name to registry id.
    std::map<std::string, int> neighbours;         ///< Passage name to the group it leads to.
};

/// The graph of a level's navigation groups, which answers which passage leads from a group towards a named target.
/// Group 0 stands for none. Linkers are kept in creation order.
class CNaviGroupManager {
public:
    /// Routes longer than this many groups are never taken.
    static constexpr std::size_t LongestRoute = 100;

    static CNaviGroupManager* GetInstance();
    virtual ~CNaviGroupManager() = default;

    void RegisterGroup(int id, const char* member);
    void RegisterGroupLinker(CNaviGroupLinker* linker);
    /// Joins the groups through portals and linkers, once every object is registered.
    void ReProcessingNave();
    int FindGroup(const char* member) const;
    const CNaviGroup* GetGroup(int id) const;
    /// Appends the passages from the group to the target's group, then the target; 0 when the target or the start is
    /// unknown. The caller clears the route.
    int GetPath(int start, const char* target, std::vector<std::string>& route) const;
    /// The passage to take next, or null.
    const char* GetNextPotalName(int start, const char* target) const;
    const char* GetNextPotalName(const char* startMember, const char* target) const;
    void ClearAll();

private:
    struct ByCreation {
        bool operator()(const CNaviGroupLinker* a, const CNaviGroupLinker* b) const;
    };

    std::map<int, CNaviGroup> m_groups;
    std::map<std::string, int> m_memberIndex;
    std::set<std::uint32_t> m_portals;
    std::set<std::uint32_t> m_spawns;
    std::set<CNaviGroupLinker*, ByCreation> m_linkers;
};

/// The arrow that the field places near the leader and turns towards the next passage or the quest target.
class CNaviArrow : public IAnimatedObject {
public:
    CNaviArrow() = default;

    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    void SetTargetPos(const kelvor::core::vector3df& p) {
        m_target = p;
        m_targetName.clear();
    }
    void SetTargetName(const char* name) { m_targetName = name ? name : ""; }
    const kelvor::core::vector3df& GetTargetPos() const { return m_target; }
    void UpdateTargetPos();
    void Update(int dt, const kelvor::core::vector3df& place, const kelvor::core::vector3df& origin,
                const kelvor::core::vector3df& unused);
    /// The target as the arrows follow it, eased; shared by all arrows.
    static kelvor::core::vector3df& SmoothedTarget();

private:
    bool m_visible = false;
    kelvor::core::vector3df m_target;
    std::string m_targetName;
};
