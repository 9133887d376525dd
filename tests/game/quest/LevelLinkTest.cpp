/*
 * Checks the portal search of the one shared CLevelLinkStruct, first on small graphs with known
 * answers, then on random ones against a breadth-first search written here. Each test registers
 * portals as level, portal name, target level and arrival portal, then asks which portal of one
 * level leads toward another. The registrations live in a singleton, so they are released around
 * each test and again before each random graph.
 */
#include "game/quest/LevelLinkStruct.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <string>

namespace {

class LevelLinks : public ::testing::Test {
protected:
    void SetUp() override { links().ReleaseAll(); }
    void TearDown() override { links().ReleaseAll(); }
    static CLevelLinkStruct& links() { return *CLevelLinkStruct::GetInstance(); }
    // Turns a null answer into "(none)", since a std::string must not be built from a null pointer
    // and a failed comparison should print something readable.
    static std::string next(const char* from, const char* to) {
        const char* portal = links().FindNextPotal(from, to);
        return portal ? portal : "(none)";
    }
};

TEST_F(LevelLinks, PointsAtThePortalTowardTheTarget) {
    links().RegLevelLink("A", "toB", "B", "fromA");
    links().RegLevelLink("B", "toA", "A", "fromB");
    links().RegLevelLink("B", "toC", "C", "fromB");
    // The way is A, B, C, and the answer is the portal to take out of A, not B's "toC".
    EXPECT_EQ(next("A", "C"), "toB");
    EXPECT_EQ(next("A", "B"), "toB");
    EXPECT_EQ(next("C", "A"), "(none)");  // C leads nowhere
    EXPECT_EQ(next("A", "A"), "(none)");  // the search never enters the current level
    EXPECT_EQ(next("A", "Z"), "(none)");
}

TEST_F(LevelLinks, TakesTheFirstPortalByNameAndTheLastRegistration) {
    links().RegLevelLink("Town", "west", "Field", "x");
    links().RegLevelLink("Town", "east", "Field", "y");
    links().RegLevelLink("Town", "north", "Cave", "z");
    // Both "west" and "east" lead to Field; "east" wins because it sorts first, although it was
    // registered second.
    EXPECT_EQ(next("Town", "Field"), "east");
    links().RegLevelLink("Town", "north", "Field", "z");  // replaces the pair, and the graph is rebuilt
    EXPECT_EQ(next("Town", "Cave"), "(none)");
    // Neighbours are counted by portal and not by target: all three now lead to Field, and the
    // size is still 3.
    EXPECT_EQ(links().GetLevelInfo("Town")->neighbours.size(), 3u);
}

/// Whether `to` can be reached from `from` without entering `avoid`, by breadth-first search.
bool reaches(const std::map<std::string, std::set<std::string>>& edges, const std::string& from, const std::string& to,
             const std::string& avoid) {
    std::set<std::string> seen{from, avoid};
    std::deque<std::string> queue{from};
    while (!queue.empty()) {
        const std::string level = queue.front();
        queue.pop_front();
        if (level == to) return true;
        const auto found = edges.find(level);
        if (found == edges.end()) continue;
        for (const std::string& next : found->second) {
            // A target equal to `avoid` is in `seen` from the start, so it needs the second
            // condition to be queued at all. Queuing it twice cannot loop, because the search
            // returns when it first takes it out.
            if (seen.insert(next).second || next == to) queue.push_back(next);
        }
    }
    return false;
}

TEST_F(LevelLinks, OnRandomGraphsTheChosenPortalReachesTheTarget) {
    // The fixed seed gives the same graphs on every run, so a reported graph number can be
    // reproduced.
    std::mt19937 random(20261228);
    for (int graph = 0; graph < 200; ++graph) {
        links().ReleaseAll();
        const int levelCount = 2 + static_cast<int>(random() % 9);
        std::map<std::string, std::set<std::string>> edges;
        std::map<std::pair<std::string, std::string>, std::string> portalTarget;
        const int portalCount = static_cast<int>(random() % (levelCount * 3));
        for (int portal = 0; portal < portalCount; ++portal) {
            const std::string from = "L" + std::to_string(random() % levelCount);
            const std::string to = "L" + std::to_string(random() % levelCount);
            // With only four names a pair often repeats, and both the links and `portalTarget`
            // then keep the later target.
            const std::string name = "p" + std::to_string(random() % 4);
            links().RegLevelLink(from, name, to, "back");
            portalTarget[{from, name}] = to;
        }
        // Edges come from the surviving portals only: if L0's p1 goes to L1 and is then registered
        // to L2, no edge to L1 may remain.
        for (const auto& [key, to] : portalTarget) edges[key.first].insert(to);

        for (int a = 0; a < levelCount; ++a) {
            for (int b = 0; b < levelCount; ++b) {
                const std::string from = "L" + std::to_string(a);
                const std::string to = "L" + std::to_string(b);
                bool expectFound = false;
                if (edges.count(from)) {
                    for (const std::string& neighbour : edges[from]) {
                        expectFound = expectFound || neighbour == to ||
                                      (neighbour != from && reaches(edges, neighbour, to, from));
                    }
                }
                // A level finds itself only by a portal straight back to itself; L0 to L1 to L0
                // does not count.
                if (from == to) expectFound = edges[from].count(from) != 0;
                const char* portal = links().FindNextPotal(from, to);
                ASSERT_EQ(portal != nullptr, expectFound) << "graph " << graph << ": " << from << " to " << to;
                if (!portal) continue;
                const std::string through = portalTarget.at({from, portal});
                // The portal need not begin the shortest way, only one that does not come back
                // through `from`.
                EXPECT_TRUE(through == to || reaches(edges, through, to, from))
                    << "graph " << graph << ": " << from << " to " << to << " by " << portal;
            }
        }
    }
}

}  // namespace
