#pragma once

#include <array>

/// The playable characters. A name's position is its roster index, which saves and the level table rely on.
inline constexpr std::array<const char*, 8> Roster = {"vuvodud", "dudod",  "zirid",      "dazev",
                                                      "zavada",  "cyborg", "rir_adaroz", "roredodo"};
