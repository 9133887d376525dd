/*
 * Casts rays into a level's collision to map the ground reachable from a start onto a grid, finds
 * routes over that grid, and steers the leader along them. The flood comes first: it fills the
 * heights and the wall marks that the route search reads, and each height it finds is where the
 * look for the neighbouring ground begins. Both searches go breadth first over the same four ways.
 * The walk needs only the list of places, and steers by the leader's position as it is at each of
 * them.
 */
#include "GroundWalk.h"

#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/physics/CPhysicalWorld.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace groundwalk {
namespace {

using support::state;

/// Ground is looked for from this high over the last ground, and as far below it.
constexpr float kLook = 150;
/// The steepest ground that one walks on: its normal's upward part.
constexpr float kWalkable = 0.7f;
/// A path's places to steer through lie this many steps apart, and at each of its turns.
constexpr int kStride = 4;

constexpr int kWays[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
/// A body's corners reach further out than its sides.
constexpr int kCorners[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// The height means something only when ground was found; a default one stands for none.
struct Ground {
    bool found = false;
    float z = 0;
};

// The ray starts 150 over the given height and is 300 long, so from ground at 100 it covers 250
// down to -50. A hit on too steep a slope counts as no ground at all.
Ground groundAt(CPhysicalWorld& world, float x, float y, float near) {
    vector3df hit, normal;
    const vector3df from{x, y, near + kLook};
    if (!world.GetRayCollisionResult(from, {0, 0, -1}, hit, 2 * kLook, &normal) || normal.z < kWalkable) return {};
    return {true, hit.z};
}

// Height is left out, so a slope makes no place further away.
float across(const vector3df& a, const vector3df& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

std::string text(const vector3df& at) {
    return "(" + std::to_string(int(std::lround(at.x))) + ", " + std::to_string(int(std::lround(at.y))) + ")";
}

// With the origin at (100, 100), cell (2, -1) lies at (180, 60). A cell never walked to gets the
// start's height.
vector3df Grid::at(const Cell& cell) const {
    const auto it = ground.find(cell);
    return {origin.x + cell.first * kStep, origin.y + cell.second * kStep, it == ground.end() ? origin.z : it->second};
}

// Looks through all the ground, by level distance alone. Of places equally near, the first in the
// map's order wins.
std::optional<Cell> Grid::nearest(const vector3df& point) const {
    std::optional<Cell> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& [cell, z] : ground) {
        const float d = across(at(cell), point);
        if (d < bestDistance) {
            bestDistance = d;
            best = cell;
        }
    }
    return best;
}

std::vector<vector3df> Grid::path(const Cell& from, const Cell& to) const {
    // Breadth first over places clear of walls, with the two ends allowed to brush one; failing that, over any.
    for (const bool clearOnly : {true, false}) {
        // The start is its own predecessor, which marks it as visited and ends the walk back from
        // the goal.
        std::map<Cell, Cell> cameFrom{{from, from}};
        std::deque<Cell> next{from};
        while (!next.empty() && !cameFrom.count(to)) {
            const Cell here = next.front();
            next.pop_front();
            for (const auto& way : kWays) {
                const Cell there{here.first + way[0], here.second + way[1]};
                if (!ground.count(there) || cameFrom.count(there)) continue;
                // Relies on the flood having left a wall mark for every place with ground; `at`
                // would throw for one without.
                if (clearOnly && there != to && tight.at(there)) continue;
                cameFrom[there] = here;
                next.push_back(there);
            }
        }
        if (!cameFrom.count(to)) continue;
        std::vector<Cell> cells{to};
        while (cells.back() != from) cells.push_back(cameFrom[cells.back()]);
        std::reverse(cells.begin(), cells.end());
        std::vector<vector3df> places;
        // The start is left out, so a path from a place to itself is empty. Cells (0,0), (1,0),
        // (2,0), (2,1), (2,2) give two places: the turn at (2,0) and the end at (2,2).
        for (std::size_t i = 1; i < cells.size(); ++i) {
            const bool last = i + 1 == cells.size();
            const bool turns =
                !last && (cells[i + 1].first - cells[i].first != cells[i].first - cells[i - 1].first ||
                          cells[i + 1].second - cells[i].second != cells[i].second - cells[i - 1].second);
            if (last || turns || i % kStride == 0) places.push_back(at(cells[i]));
        }
        return places;
    }
    return {};
}

Grid flood(CPhysicalWorld& world, const vector3df& start, std::size_t maxHoles, bool overHoles) {
    Grid grid;
    grid.origin = start;
    vector3df low, high;
    if (!world.GetLevelExtent(low, high)) {
        grid.holes.push_back("the level has no geometry");
        return grid;
    }
    const Ground first = groundAt(world, start.x, start.y, start.z);
    if (!first.found) {
        grid.holes.push_back("no ground where the walk starts");
        return grid;
    }
    grid.ground[{0, 0}] = first.z;
    // Holds holes as well as ground, so that a hole with several walked neighbours is listed once.
    std::map<Cell, bool> seen{{{0, 0}, true}};
    std::deque<Cell> next{{0, 0}};
    // The limit is checked between places, not between ways, so the last place looked at can take
    // the list past it.
    while (!next.empty() && grid.holes.size() < maxHoles) {
        const Cell here = next.front();
        next.pop_front();
        const float z = grid.ground[here];
        const vector3df middle{start.x + here.first * kStep, start.y + here.second * kStep, z + kKnee};
        bool tight = false;
        for (const auto& way : kCorners) {
            vector3df wall;
            const vector3df direction =
                vector3df(static_cast<float>(way[0]), static_cast<float>(way[1]), 0).normalize();
            // Reaches 140 along the diagonals, against 100 along the sides below.
            if (world.GetRayCollisionResult(middle, direction, wall, kBody * 1.5f + kStep / 2)) tight = true;
        }
        for (const auto& way : kWays) {
            const vector3df direction{static_cast<float>(way[0]), static_cast<float>(way[1]), 0};
            vector3df wall;
            // Comes before the check for places already seen, since a wall on that side makes this
            // place tight all the same.
            if (world.GetRayCollisionResult(middle, direction, wall, kBody + kStep / 2)) tight = true;
            const Cell there{here.first + way[0], here.second + way[1]};
            if (seen.count(there)) continue;
            const vector3df next3{start.x + there.first * kStep, start.y + there.second * kStep, z + kKnee};
            if (next3.x < low.x || next3.x > high.x || next3.y < low.y || next3.y > high.y) continue;
            // A body standing at the next place reaches 120 from here. A wall at 110 therefore
            // stops the step without making this place tight. The place beyond isn't marked as
            // seen, so another side may still lead to it.
            if (world.GetRayCollisionResult(middle, direction, wall, kStep + kBody)) continue;
            seen[there] = true;
            const Ground ground = groundAt(world, next3.x, next3.y, z);
            if (!ground.found) {
                grid.holes.push_back("no walkable ground at " + text(next3) + ", a step from ground at " +
                                     text(middle));
                if (!overHoles) continue;
                // The hole takes this place's height, so the look for ground past it starts from
                // the same level.
                grid.ground[there] = z;
                next.push_back(there);
                continue;
            }
            grid.ground[there] = ground.z;
            next.push_back(there);
        }
        grid.tight[here] = tight;
    }
    // Places left in the queue when the holes ran out count as tight: nothing was looked for around them.
    for (const Cell& cell : next) grid.tight[cell] = true;
    return grid;
}

bool walkPath(support::Hands& hands, const std::vector<vector3df>& path, std::string& where, float near) {
    for (const vector3df& place : path) {
        const CPlayer* leader = state().getLeader();
        if (!leader) {
            where = "no leader";
            return false;
        }
        // Time for the way at a walk, and for turning round first.
        const float distance = across(leader->CMovement::GetPos(), place);
        // The allowance grows with the way: a place 160 off gets 90 + 80 = 170.
        const int limit = 90 + static_cast<int>(distance / 2);
        if (!hands.walkTo(place, near, limit)) {
            where = "on the way to " + text(place) + ", held at " + text(state().getLeader()->CMovement::GetPos());
            return false;
        }
    }
    return true;
}

}  // namespace groundwalk
