#pragma once

#include "game/data/GameLog.h"
#include "platform/Log.h"
#include "support/RecordedLog.h"

#include <mutex>
#include <string>
#include <vector>

namespace support {

class RunningGame;

/// Whatever goes wrong while a game plays, though the frames go on: errors in the platform log (a script's error,
/// a file of the data that is missing) and in the engine's, the game's console lines about a sound, an item or
/// another thing of the data that it did not find, calls to movie functions that a movie lacks, commands that no
/// screen took, and GL errors. Declare it before the running game, whose engine logs to it.
class Troubles {
public:
    Troubles();
    ~Troubles();
    Troubles(const Troubles&) = delete;
    Troubles& operator=(const Troubles&) = delete;

    /// Watches the game's GL errors from now on.
    void watch(RunningGame& game);
    /// What went wrong since the last call, one line each; empty when nothing did.
    std::vector<std::string> take(RunningGame& game);
    /// The same as one text for a failure message.
    std::string takeText(RunningGame& game);

private:
    std::mutex m_lock;  ///< The sound's threads log too.
    std::vector<std::string> m_errors;
    RecordedLog m_engine;
    platform::LogSink m_previous;
    GamePrintListener m_previousListener;
};

}  // namespace support
