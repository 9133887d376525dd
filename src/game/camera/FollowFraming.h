#pragma once

#include "kelvor/core/math/vector3d.h"

#include <vector>

// How the follow camera's view frames the leader from where the eye stands: tilted down from the view's line as far
// as keeps his figure inside the view's edges, and never so steeply that the view loses its way across the ground.
namespace framing {

using kelvor::core::vector3df;

/// How far inside the view's top and bottom edges the points of the leader that it frames stay, as a share of half
/// its height.
constexpr float InsideEdges = 0.85f;

/// The view along `line` (from the eye towards the followed point), tilted where it must be: down to look at
/// `target` from an eye that has risen over its line, and so that `feet` and `head` stand inside the edges of a view
/// `halfHeight` high (his head and `target` where it is not high enough for both, `target` before his head), never
/// more steeply than `steepest` below the level. It faces across the ground the way the line does, whatever the
/// eye's place: only the player turns it round.
vector3df facing(const vector3df& line, const vector3df& eye, const vector3df& target, bool risen,
                 const vector3df& feet, const vector3df& head, float halfHeight, float steepest);

/// The views from `eye` that tilt from the framed one back towards `line` (a view tilted down towards a wall's top
/// may reach across it) no further than keeps `target`, the followed point in his middle, in view: first the one
/// that keeps his head as well, where both fit, then the one that keeps his middle alone. With no lens known, the
/// line itself.
std::vector<vector3df> towardsTheLine(const vector3df& line, const vector3df& eye, const vector3df& target,
                                      const vector3df& head, float halfHeight);

/// The steepest view, `steepest` below the level, still holds `middle`, his figure's middle, inside the edges of a
/// view `halfHeight` high from `eye`; with no lens known, any view does.
bool framesFrom(const vector3df& eye, const vector3df& middle, float halfHeight, float steepest);

}  // namespace framing
