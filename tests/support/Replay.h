#pragma once

#include <filesystem>
#include <string>

namespace support {

class RunningGame;

/// Plays a replay in the host's format (docs/hosting.md) on a running game, as the host plays it: a line is carried
/// out before the first frame that starts when at least its milliseconds of game time have passed, and the replay
/// ends with its "quit" or after the frame that follows its last line. Pictures are not taken. Returns what was
/// wrong with the file, one line each; empty when every line meant something.
std::string playReplay(RunningGame& game, const std::filesystem::path& replay);

}  // namespace support
