#pragma once

/// The flash package, which makes the geometry of scripts reachable: points, matrices, colour transforms and the
/// transforms of characters.
namespace qbswf {

class as_object;
class character;
class player;
struct fn_call;

/// Argument n as a float, zero where it is not finite.
float number_argument(const fn_call& call, int n);
/// The one character argument of the constructors that apply to a character; null otherwise.
character* character_argument(const fn_call& call);

/// The global "flash": its hidden members "geom" and "Events".
as_object* flash_init(player* owner);
/// Point, Matrix, Transform and ColorTransform.
as_object* geom_init(player* owner);

}  // namespace qbswf
