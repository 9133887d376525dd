/*
 * Keeps a graph of navigation groups, joined by portals and linkers, and answers which passages
 * lead from a group to a named member. Groups, members and linkers are registered first;
 * ReProcessingNave then turns the passages into neighbour entries, and it must run before any
 * route query, as the searches see nothing but those entries. Group id 0 stands for no group
 * throughout. The arrow below is separate from the graph: it looks its target up by name and
 * points a mesh at a smoothed copy of the target's position.
 */
#include "game/world/CNaviGroupManager.h"

#include "game/data/ApplicationServices.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMovement.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CPotal.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>

CNaviGroupManager* CNaviGroupManager::GetInstance() {
    return &ApplicationServices::Get<CNaviGroupManager>([] { return new CNaviGroupManager(); },
                                                        [](CNaviGroupManager* made) { delete made; });
}

// Ordering by creation and not by address makes a container sorted this way iterate alike on each
// run.
bool CNaviGroupManager::ByCreation::operator()(const CNaviGroupLinker* a, const CNaviGroupLinker* b) const {
    return a->GetCreationOrder() < b->GetCreationOrder();
}

// A null or unknown member still creates the group, which is how RegisterGroupLinker makes sure
// that both its ends exist.
void CNaviGroupManager::RegisterGroup(int id, const char* member) {
    IGameBase* object = member ? CBaseObjectIndex::GetInstance()->FindByName(member) : nullptr;
    CNaviGroup& group = m_groups[id];
    group.id = id;
    if (!object) return;
    group.members.emplace(member, object->GetObjectID());
    m_memberIndex.emplace(member, id);
    if (object->GetObjectType() == GOBJ_POTAL) {
        m_portals.insert(object->GetObjectID());
    } else if (object->GetObjectType() == GOBJ_GENPOSITION) {
        m_spawns.insert(object->GetObjectID());
    }
}

void CNaviGroupManager::RegisterGroupLinker(CNaviGroupLinker* linker) {
    if (!linker) return;
    m_linkers.insert(linker);
    RegisterGroup(linker->m_group1, nullptr);
    RegisterGroup(linker->m_group2, nullptr);
}

void CNaviGroupManager::ReProcessingNave() {
    // A portal joins one way only, from its own group to its exit's; the way back needs an entry
    // from the other portal. Portals are held by id, so one destroyed since is skipped, whereas
    // the linkers below are read through their pointers and must still be alive.
    for (std::uint32_t id : m_portals) {
        auto* portal = dynamic_cast<CPotal*>(CBaseObjectIndex::GetInstance()->FindByID(id));
        if (!portal) continue;
        const int own = FindGroup(portal->GetBaseName().c_str());
        const int exit = FindGroup(portal->m_exitName.c_str());
        if (own != 0 && exit != 0) m_groups[own].neighbours.emplace(portal->GetBaseName(), exit);
    }
    for (CNaviGroupLinker* linker : m_linkers) {
        if (linker->m_group1 == 0 || linker->m_group2 == 0) continue;
        m_groups[linker->m_group1].neighbours.emplace(linker->GetBaseName(), linker->m_group2);
        m_groups[linker->m_group2].neighbours.emplace(linker->GetBaseName(), linker->m_group1);
    }
}

int CNaviGroupManager::FindGroup(const char* member) const {
    if (!member) return 0;
    const auto found = m_memberIndex.find(member);
    return found == m_memberIndex.end() ? 0 : found->second;
}

const CNaviGroup* CNaviGroupManager::GetGroup(int id) const {
    const auto found = m_groups.find(id);
    return found == m_groups.end() ? nullptr : &found->second;
}

// Appends to route without clearing it. The result is 0 when the start or target has no known
// group; it is 1 even when no path was found, so a caller has to look at route to tell.
int CNaviGroupManager::GetPath(int start, const char* target, std::vector<std::string>& route) const {
    const int goal = FindGroup(target);
    if (goal == 0 || start == 0) return 0;
    if (goal == start) {
        route.emplace_back(target);
        return 1;
    }
    const CNaviGroup* from = GetGroup(start);
    if (!from || !GetGroup(goal)) return 0;

    std::size_t bestLength = LongestRoute;
    std::vector<int> bestPath;
    // Each passage out of start gets its own search, which stops at the first path it finds; the
    // shortest of these is kept, and a tie keeps the earlier. If one passage leads through groups
    // 2, 4, 5 and another through 3, 5, the goal being 5, the second wins with two groups against
    // three. Marking start as visited keeps a path from running back through it.
    for (const auto& [passage, first] : from->neighbours) {
        // Depth first, keeping the path on the stack.
        std::vector<int> stack{first};
        std::set<int> visited{first, start};
        while (!stack.empty()) {
            const int top = stack.back();
            if (top == goal) {
                if (stack.size() < bestLength) {
                    bestLength = stack.size();
                    bestPath = stack;
                }
                break;
            }
            const CNaviGroup* group = GetGroup(top);
            int next = 0;
            if (group) {
                for (const auto& [name, neighbour] : group->neighbours) {
                    if (!visited.contains(neighbour)) {
                        next = neighbour;
                        break;
                    }
                }
            }
            if (next != 0) {
                // A group stays visited after it is popped, so dead ends are not entered twice and
                // cycles cannot keep the loop going.
                visited.insert(next);
                stack.push_back(next);
            } else {
                stack.pop_back();
            }
        }
    }
    if (bestPath.empty()) return 1;
    std::vector<int> sequence{start};
    sequence.insert(sequence.end(), bestPath.begin(), bestPath.end());
    // Path 3, 5 from group 1 becomes the pairs 1-3 and 3-5. Every passage that joins a pair is
    // named, so two doors between the same groups both enter the route, and the target comes last.
    for (std::size_t i = 0; i + 1 < sequence.size(); ++i) {
        const CNaviGroup* a = GetGroup(sequence[i]);
        if (!a) continue;
        for (const auto& [name, neighbour] : a->neighbours) {
            if (neighbour == sequence[i + 1]) route.push_back(name);
        }
    }
    route.emplace_back(target);
    return 1;
}

// The result is borrowed: it is the caller's own target when both are in one group, otherwise a
// passage name stored in the graph, which ClearAll ends. Unlike GetPath, the search pushes all
// unvisited neighbours at once, so its stack holds groups still waiting and not a path.
const char* CNaviGroupManager::GetNextPotalName(int start, const char* target) const {
    const int goal = FindGroup(target);
    if (goal == 0 || start == 0) return nullptr;
    if (goal == start) return target;
    const CNaviGroup* from = GetGroup(start);
    if (!from || !GetGroup(goal)) return nullptr;

    std::size_t bestMeasure = LongestRoute;
    int best = 0;
    for (const auto& [passage, first] : from->neighbours) {
        std::vector<int> stack{first};
        std::set<int> visited{first, start};
        while (!stack.empty()) {
            const int top = stack.back();
            stack.pop_back();
            if (top == goal) {
                if (stack.size() < bestMeasure) {
                    bestMeasure = stack.size();
                    best = first;
                }
                continue;
            }
            if (const CNaviGroup* group = GetGroup(top)) {
                for (const auto& [name, neighbour] : group->neighbours) {
                    if (visited.insert(neighbour).second) stack.push_back(neighbour);
                }
            }
        }
    }
    if (best == 0) return nullptr;
    for (const auto& [name, neighbour] : from->neighbours) {
        if (neighbour == best) return name.c_str();
    }
    return nullptr;
}

const char* CNaviGroupManager::GetNextPotalName(const char* startMember, const char* target) const {
    const int start = FindGroup(startMember);
    return start == 0 ? nullptr : GetNextPotalName(start, target);
}

void CNaviGroupManager::ClearAll() {
    m_groups.clear();
    m_memberIndex.clear();
    m_portals.clear();
    m_spawns.clear();
    m_linkers.clear();
}

// The arrow.

kelvor::core::vector3df& CNaviArrow::SmoothedTarget() {
    // The running application's, as the arrows of a game made again in the process start from nothing.
    struct Smoothed {
        kelvor::core::vector3df target;
    };
    return ApplicationServices::Get<Smoothed>([] { return new Smoothed(); }, [](Smoothed* made) { delete made; })
        .target;
}

void CNaviArrow::SetVisible(bool visible) {
    m_visible = visible;
    if (m_mesh) m_mesh->setVisible(visible);
}

// An empty name or an object that is gone leaves m_target as it was, so the arrow keeps pointing
// at the last known place.
void CNaviArrow::UpdateTargetPos() {
    if (m_targetName.empty()) return;
    IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(m_targetName);
    if (!object) return;
    const auto kind = static_cast<std::uint32_t>(object->GetObjectType());
    if (kind >= 0x80000000u && kind <= 0x80000004u) {
        if (auto* character = dynamic_cast<CMovement*>(object)) m_target = character->GetPos();
    } else if (kind & 0x40000000u) {
        if (auto* body = dynamic_cast<CPhysicsObject*>(object)) m_target = body->m_position;
    }
}

void CNaviArrow::Update(int dt, const kelvor::core::vector3df& place, const kelvor::core::vector3df& origin,
                        const kelvor::core::vector3df&) {
    if (!m_visible || !m_mesh) return;
    UpdateTargetPos();
    kelvor::core::vector3df& smoothed = SmoothedTarget();
    // Each call covers a tenth of the way, whatever dt is: after a jump from 0 to 100 the values
    // are 10, 19, 27.1. The smoothed point is shared by all arrows, and hidden ones do not advance
    // it.
    smoothed = smoothed * 0.9f + m_target * 0.1f;
    const kelvor::core::vector3df forward =
        kelvor::core::vector3df(smoothed.x - origin.x, smoothed.y - origin.y, 0).normalize();
    // Side is forward turned a quarter to the left, so forward (1, 0, 0) gives (0, 1, 0). Leaving
    // the height out of forward keeps the arrow level.
    const kelvor::core::vector3df side = kelvor::core::vector3df(-forward.y, forward.x, 0).normalize();
    kelvor::core::matrix4 m;
    float* e = m.pointer();
    // Rows forward, side and up; the place as translation.
    e[0] = forward.x, e[1] = forward.y, e[2] = forward.z, e[3] = 0;
    e[4] = side.x, e[5] = side.y, e[6] = side.z, e[7] = 0;
    e[8] = 0, e[9] = 0, e[10] = 1, e[11] = 0;
    e[12] = place.x, e[13] = place.y, e[14] = place.z, e[15] = 1;
    m_mesh->setAbsoluteTransformation(m);
    UpdateAnim(static_cast<std::uint32_t>(std::max(dt, 0)));
}
