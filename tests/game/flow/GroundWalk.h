#pragma once

#include "kelvor/core/math/vector3d.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CPhysicalWorld;

namespace support {
class Hands;
}

// The ground of a level as a walker finds it, from the level's own collision: from a start, a step at a time in each
// of the four ways, wherever no wall stands at knee height and walkable ground lies under the next step. The tests
// that walk the whole of a level, or walk to each thing in it, share it.
namespace groundwalk {

using kelvor::core::vector3df;

/// Narrower than the gap that the leader's body, 160 across, sinks into.
constexpr float kStep = 40;
/// Where the walker's body meets walls, over the ground it stands on, and how far from its middle.
constexpr float kKnee = 60;
constexpr float kBody = 80;

using Cell = std::pair<int, int>;

struct Grid {
    vector3df origin;
    /// The ground's height at each place walked to.
    std::map<Cell, float> ground;
    /// Places with a wall within a body's reach of their middle on some side: a walker there brushes it.
    std::map<Cell, bool> tight;
    /// Each place with no walkable ground that a step from walked ground reached, one line each.
    std::vector<std::string> holes;

    vector3df at(const Cell& cell) const;
    /// The place walked to nearest a point, if any was.
    std::optional<Cell> nearest(const vector3df& point) const;
    /// Places to steer through from one place to another over walked ground, keeping clear of walls where the ground
    /// lets him; empty when there is no way.
    std::vector<vector3df> path(const Cell& from, const Cell& to) const;
};

/// The ground a walker reaches from a point, bounded by the level's extent; at most `maxHoles` holes are looked for.
/// With `overHoles`, the walls alone bound it: a hole counts as ground at the height of the step before it, so that
/// a walk over the grid crosses it as a player would try to.
Grid flood(CPhysicalWorld& world, const vector3df& start, std::size_t maxHoles = 5, bool overHoles = false);

/// Holds the stick along the path's places in turn, each within `near`; false, with `where` saying at which place,
/// when the field gives way or the leader stops getting nearer.
bool walkPath(support::Hands& hands, const std::vector<vector3df>& path, std::string& where, float near = 60);

/// Text for a place, as "(x, y)".
std::string text(const vector3df& at);

}  // namespace groundwalk
