/*
 * Checks the route finding of CNaviGroupManager, whose groups are joined by linkers in both
 * directions and by portals in one. The manager is a single shared instance, so the Level helper
 * empties it before and after each test and owns the objects registered with it. Everything is
 * registered first, then ReProcessingNave runs, and only then are routes asked for. Random levels
 * are compared with a separate breadth-first search, and small fixed ones pin down double links,
 * unknown names and portals.
 */
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CGenPosition.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPotal.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

/// A level of numbered groups joined by linkers, with one named target in one of them.
struct Level {
    Level() { CNaviGroupManager::GetInstance()->ClearAll(); }
    // A destructor's body runs before the members are destroyed, so the manager is emptied while
    // the linkers it was given by raw pointer are still alive.
    ~Level() { CNaviGroupManager::GetInstance()->ClearAll(); }

    void link(int a, int b) {
        auto linker = std::make_unique<CNaviGroupLinker>();
        linker->m_group1 = a;
        linker->m_group2 = b;
        // The running number keeps names apart when the same two groups are linked twice: link(1,
        // 2) called twice gives gl_node_1_2_0 and gl_node_1_2_1. It is read before the linker
        // joins the list.
        linker->SetRegistBaseName("gl_node_" + std::to_string(a) + "_" + std::to_string(b) + "_" +
                                  std::to_string(linkers.size()));
        CNaviGroupManager::GetInstance()->RegisterGroupLinker(linker.get());
        edges.push_back({a, b});
        linkers.push_back(std::move(linker));
    }
    void place(const char* name, int group) {
        auto object = std::make_unique<CGenPosition>();
        object->SetRegistBaseName(name);
        CNaviGroupManager::GetInstance()->RegisterGroup(group, name);
        members.push_back(std::move(object));
    }
    // Goes over the plain pairs and never asks the manager, so the two answers are independent.
    // Links count in both directions, and a group is connected to itself even without links.
    bool connected(int from, int to) const {
        std::deque<int> queue{from};
        std::set<int> seen{from};
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            if (at == to) return true;
            for (auto [a, b] : edges) {
                // 0 stands for "no neighbour on this side", so group numbers must start at 1.
                // insert().second is true only the first time a group is met, which keeps loops
                // from running forever.
                for (int next : {at == a ? b : 0, at == b ? a : 0}) {
                    if (next != 0 && seen.insert(next).second) queue.push_back(next);
                }
            }
        }
        return false;
    }

    std::vector<std::unique_ptr<CNaviGroupLinker>> linkers;
    std::vector<std::unique_ptr<CMapObject>> members;
    std::vector<std::pair<int, int>> edges;
};

}  // namespace

TEST(Navigation, FindsARouteExactlyWhenBreadthFirstSearchDoes) {
    // The fixed seed repeats the same levels on each run with the same library; the distribution's
    // results may differ between standard libraries.
    std::mt19937 random(7);
    int connectedCases = 0;
    for (int trial = 0; trial < 60; ++trial) {
        Level level;
        // Between 2 and 10 groups, with 0 to groups + 1 draws for links, so both broken and
        // well-joined levels occur. Draws that hit the same group twice are dropped.
        const int groups = 2 + static_cast<int>(random() % 9);
        std::uniform_int_distribution<int> pick(1, groups);
        const int links = static_cast<int>(random() % (groups + 2));
        for (int i = 0; i < links; ++i) {
            const int a = pick(random), b = pick(random);
            if (a != b) level.link(a, b);
        }
        const int goal = pick(random);
        // Without this, a group that no linker touches would never be registered, though it is
        // used as a start below.
        for (int g = 1; g <= groups; ++g) CNaviGroupManager::GetInstance()->RegisterGroup(g, nullptr);
        level.place("target", goal);
        CNaviGroupManager* manager = CNaviGroupManager::GetInstance();
        manager->ReProcessingNave();

        for (int start = 1; start <= groups; ++start) {
            std::vector<std::string> route;
            // The result is 1 whether or not there is a way; only an empty route tells that the
            // target cannot be reached.
            EXPECT_EQ(manager->GetPath(start, "target", route), 1);
            const bool reachable = level.connected(start, goal);
            // Starts that already lie in the goal's group are left out, so the final count proves
            // that real journeys were tested.
            connectedCases += reachable && start != goal;
            EXPECT_EQ(!route.empty(), reachable) << "trial " << trial << " from " << start;
            EXPECT_EQ(manager->GetNextPotalName(start, "target") != nullptr, reachable);
            if (route.empty()) continue;
            // Walking the passages leads from the start to the target's group.
            EXPECT_EQ(route.back(), "target");
            // A second passage between the same two groups leads back from where the first arrived: skip it.
            int at = start;
            // No group has number 0, so the first passage is never skipped. With groups 1 and 2
            // linked twice, the first passage leads from 1 to 2, the second would lead back to 1,
            // which is now previous, and the walk stays at 2.
            int previous = 0;
            // The last entry is the target and not a passage. A route of one entry skips the loop,
            // and the start must then be the goal.
            for (std::size_t i = 0; i + 1 < route.size(); ++i) {
                const CNaviGroup* group = manager->GetGroup(at);
                ASSERT_NE(group, nullptr);
                const auto passage = group->neighbours.find(route[i]);
                ASSERT_NE(passage, group->neighbours.end()) << route[i];
                if (passage->second == previous) continue;
                previous = at;
                at = passage->second;
            }
            EXPECT_EQ(at, goal);
        }
    }
    EXPECT_GT(connectedCases, 20);
}

TEST(Navigation, TwoLinkersBetweenTheSameGroupsBothAppearAndUnknownsGiveNothing) {
    Level level;
    level.link(1, 2);
    level.link(1, 2);
    level.place("target", 2);
    CNaviGroupManager* manager = CNaviGroupManager::GetInstance();
    manager->ReProcessingNave();
    std::vector<std::string> route;
    manager->GetPath(1, "target", route);
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[2], "target");
    // Emptied so that the comparison below does not depend on whether GetPath replaces or extends
    // the list.
    route.clear();
    EXPECT_EQ(manager->GetPath(2, "target", route), 1);
    EXPECT_EQ(route, std::vector<std::string>{"target"});
    EXPECT_EQ(manager->FindGroup("nobody"), 0);
    EXPECT_EQ(manager->GetNextPotalName(1, "nobody"), nullptr);
    EXPECT_EQ(manager->GetNextPotalName("nobody", "target"), nullptr);
}

TEST(Navigation, APortalJoinsItsGroupToItsExitsGroup) {
    Level level;
    CPotal portal;
    portal.SetRegistBaseName("door");
    portal.m_exitName = "arrival";
    CPotal away;
    away.SetRegistBaseName("to_other_level");
    away.m_exitName = "elsewhere";
    CNaviGroupManager* manager = CNaviGroupManager::GetInstance();
    manager->RegisterGroup(1, "door");
    manager->RegisterGroup(1, "to_other_level");
    level.place("arrival", 2);
    manager->ReProcessingNave();
    // Only "door" counts: the exit of the other portal was put in no group, so it adds no
    // neighbour.
    EXPECT_EQ(manager->GetGroup(1)->neighbours.size(), 1u);
    EXPECT_STREQ(manager->GetNextPotalName(1, "arrival"), "door");
    // A portal leads one way, so there is no route back from its exit's group.
    EXPECT_EQ(manager->GetNextPotalName(2, "door"), nullptr);
}
