#pragma once

namespace qbswf {

class as_object;
class player;

/// The global "Math" object.
as_object* math_init(player* owner);

}  // namespace qbswf
