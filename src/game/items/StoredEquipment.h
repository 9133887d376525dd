#pragma once

#include <cstddef>
#include <cstdint>

namespace flow {
struct Progress;
}

/// The weapon that a roster character wore when he last left the party, as the save keeps it; 0 when the roster
/// place is not in use or he wore none.
std::uint32_t storedWeapon(const flow::Progress& progress, std::size_t rosterIndex);
