#pragma once

#include <cstddef>
#include <vector>

#include "tools/synth/Score.h"

namespace synth {

/// The sound as a 16-bit stereo WAV file; stereo, because the game would place a mono sound in the world.
std::vector<std::byte> renderWav(const Sound& sound);

}  // namespace synth
