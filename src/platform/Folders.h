#pragma once

#include <string>

namespace platform {

/// The folder of the game's data: the phone's, or the one that SOLLERAND_DATA_DIR names. Absolute, ending in '/'.
std::string dataFolder();

/// The folder of the player's files: the phone's, or the one that SOLLERAND_SAVE_DIR names. Absolute, with no
/// final '/'. It need not exist yet: replaceFile() makes it.
std::string saveFolder();

}  // namespace platform
