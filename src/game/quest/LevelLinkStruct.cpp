/*
 * Keeps a graph of levels joined by portals and picks the portal to take toward another level.
 * RegLevelLink records links by name and marks the graph as changed; the next FindNextPotal then
 * has ReProcessLink turn the names into neighbour pointers before it searches. The graph owns its
 * levels, so pointers and portal names it hands out last no longer than ReleaseAll.
 */
#include "game/quest/LevelLinkStruct.h"

#include "game/data/ApplicationServices.h"

#include <set>

namespace {
/// A route of this many waiting levels or more never counts.
constexpr std::size_t kNoScore = 100;
}  // namespace

CLevelLinkStruct* CLevelLinkStruct::GetInstance() {
    return &ApplicationServices::Get<CLevelLinkStruct>([] { return new CLevelLinkStruct(); },
                                                       [](CLevelLinkStruct* made) { delete made; });
}

// Creates the level on first mention. Each one has its own allocation, so references and neighbour
// pointers stay good as the map grows.
CLevelInfo& CLevelLinkStruct::levelOf(std::string_view name) {
    auto found = m_levels.find(name);
    if (found == m_levels.end()) {
        auto level = std::make_unique<CLevelInfo>();
        level->levelName = name;
        found = m_levels.emplace(std::string(name), std::move(level)).first;
    }
    return *found->second;
}

void CLevelLinkStruct::RegLevelLink(std::string_view level, std::string_view portal, std::string_view targetLevel,
                                    std::string_view targetPortal) {
    CLevelInfo& from = levelOf(level);
    levelOf(targetLevel);  // a level reached only as a target is in the graph too
    // Registering a portal again replaces its target.
    from.portals.insert_or_assign(std::string(portal), std::pair{std::string(targetLevel), std::string(targetPortal)});
    linksChanged = true;
}

CLevelInfo* CLevelLinkStruct::GetLevelInfo(std::string_view levelName) const {
    const auto found = m_levels.find(levelName);
    return found == m_levels.end() ? nullptr : found->second.get();
}

void CLevelLinkStruct::ReProcessLink() {
    linksChanged = false;
    // All lists are emptied first, so a rebuild never doubles entries. Two portals to the same
    // level still list it twice.
    for (auto& [name, level] : m_levels) level->neighbours.clear();
    for (auto& [name, level] : m_levels) {
        for (const auto& [portal, target] : level->portals) {
            if (CLevelInfo* neighbour = GetLevelInfo(target.first)) level->neighbours.push_back(neighbour);
        }
    }
}

const char* CLevelLinkStruct::FindNextPotal(std::string_view current, std::string_view target) {
    if (linksChanged) ReProcessLink();
    const CLevelInfo* from = GetLevelInfo(current);
    const CLevelInfo* goal = GetLevelInfo(target);
    if (!from || !goal || from->neighbours.empty()) return nullptr;

    std::size_t bestScore = kNoScore;
    const CLevelInfo* best = nullptr;
    std::vector<const CLevelInfo*> stack;
    std::set<const CLevelInfo*> visited;
    for (const CLevelInfo* neighbour : from->neighbours) {
        // Depth first, never through the current level; the score is how many levels still wait on the stack.
        stack.assign(1, neighbour);
        // Since the current level counts as visited, a search for that same level finds nothing
        // unless one of its portals leads straight back to it.
        visited = {neighbour, from};
        while (!stack.empty()) {
            const CLevelInfo* level = stack.back();
            stack.pop_back();
            if (level == goal) {
                // A neighbour that is the goal itself scores 0. If a level pushes three others and
                // the goal is the last, it is popped first and scores 2. On equal scores the
                // earlier portal name wins.
                if (stack.size() < bestScore) {
                    bestScore = stack.size();
                    best = neighbour;
                }
                continue;
            }
            for (const CLevelInfo* next : level->neighbours) {
                // Marking levels when they are pushed puts each on the stack once at most, so
                // loops between levels end.
                if (visited.insert(next).second) stack.push_back(next);
            }
        }
    }
    if (!best) return nullptr;
    // Of several portals to the chosen neighbour, the first by name is returned. The pointer
    // refers to the map's own key.
    for (const auto& [portal, destination] : from->portals) {
        if (destination.first == best->levelName) return portal.c_str();
    }
    return nullptr;
}

void CLevelLinkStruct::ReleaseAll() {
    m_levels.clear();
    // Neighbours are rebuilt before the next search, whatever is registered by then.
    linksChanged = true;
}
