#pragma once

#include "game/data/Host.h"

#include <filesystem>
#include <functional>
#include <string>

namespace support {

class RunningGame;

/// Plays a replay in the host's format (docs/hosting.md) on a running game, as the host plays it: a line is carried
/// out before the first frame that starts when at least its milliseconds of game time have passed, and the replay
/// ends with its "quit" or after the frame that follows its last line. Pictures are not taken. Returns what was
/// wrong with the file, one line each; empty when every line meant something.
std::string playReplay(RunningGame& game, const std::filesystem::path& replay);
/// The same, stopped after the first frame on which `stop` holds, with the lines after that frame left unplayed:
/// `playedUpTo` is set to the game time, in milliseconds, up to which the lines were carried out.
std::string playReplay(RunningGame& game, const std::filesystem::path& replay, const std::function<bool()>& stop,
                       long long& playedUpTo);

/// What a replay's head says of the play before it is played.
struct ReplayHead {
    /// The phone's language that the play was played in, from its first line `0 language N`; Host::kNoLanguage (the
    /// game starts in English) when it has none.
    int language = Host::kNoLanguage;
    /// Whether the play goes on to the ending; a head line `# ends: title` says that it quits from the title short
    /// of it.
    bool reachesEnding = true;
};
/// The head of a replay; the language is none, and the play reaches the ending, for a file that cannot be read.
ReplayHead replayHead(const std::filesystem::path& replay);

}  // namespace support
