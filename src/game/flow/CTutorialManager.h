#pragma once

#include "game/data/Singleton.h"

#include <array>
#include <cstdint>

struct luaL_Reg;

namespace LuaGlue {
/// The tutorial library "TT", ended by a row of two nulls; the script host registers it as the tutorials hand it in.
const luaL_Reg* TutorialLibrary();
}  // namespace LuaGlue

/// The nine tutorials: which one to offer and when, starting and stopping its script, and which are done for the
/// running game, stored in the tutorial progress file by the game serial. Tutorials 1 to 4 belong to the first four
/// battles of a game, 5 to 8 to the party screens in the field and 9 to the race. While one runs, only the tutorial
/// overlay takes touches. Renderer thread only.
class CTutorialManager : public Singleton<CTutorialManager> {
public:
    static constexpr int kFirstTutorial = 1;
    static constexpr int kLastTutorial = 9;
    static constexpr std::size_t kSlots = 10;  ///< Indexed by tutorial number; 0 is none.
    /// A stop request lapses after this long.
    static constexpr std::uint32_t kStopRequestLife = 1000;

    /// The script of a tutorial; null outside 1 to 9.
    static const char* ScriptFile(int tutorial);

    /// Everything cleared, as for a new game.
    void InitTutorials();
    /// Drops the stop request.
    void ReFreshTutorialState();
    /// Once per game-state update.
    void Update(std::uint32_t dt);
    /// Picks the first tutorial whose moment has come and that is not done, while none runs.
    void DoNextActiveTutorial();
    /// The running tutorial's script reports that it is through: the tutorial is done and stored.
    void CompleteTutorial();
    /// Stops a tutorial and its script, marking it done when asked.
    void StopTutorials(int tutorial, bool markDone);
    /// The script's skip: the running tutorial stops at the next update, not marked done.
    void RequestStop();

    /// Writes the running game's done flags to the progress file, as a new game does when it arrives in its first
    /// level: a slot saved before any tutorial was done then loads with them still to come.
    void StoreProgress() const { store(); }
    /// Marks a tutorial done without storing it, as a chapter that has left it behind does.
    void SetDone(int tutorial);
    bool IsDone(int tutorial) const;
    int GetCurrent() const { return m_current; }
    bool IsActive() const { return m_current != 0; }
    bool IsAllDone() const { return m_allDone != 0; }
    bool IsStarted() const { return m_started != 0; }
    int GetStopRequest() const { return m_stopRequest; }
    std::uint32_t GetRunCount(int tutorial) const;
    /// The done flags, 0 or 1 by tutorial number, as the progress file keeps them.
    const std::array<std::uint8_t, kSlots>& Flags() const { return m_done; }
    /// A loaded game's progress: its flags, or all done when the file has no record of it.
    void SetFlags(const std::array<std::uint8_t, kSlots>& flags);
    void SetAllDone();

    CTutorialManager() { InitTutorials(); }
    ~CTutorialManager() {}

private:
    static bool valid(int tutorial) { return tutorial >= kFirstTutorial && tutorial <= kLastTutorial; }
    static bool isBattleTutorial(int tutorial) { return tutorial >= 1 && tutorial <= 4; }
    bool offered(int tutorial) const;
    void startScript();
    /// Stops the running one when its state or battle phase is over, or when a stop request names it.
    void checkRunning(std::uint32_t dt);
    void ageStopRequest(std::uint32_t dt);
    void restorePartyControl();
    void store() const;

    std::uint8_t m_allDone = 0;
    int m_current = 0;
    int m_stopRequest = 0;
    std::uint32_t m_stopTimer = 0;
    std::uint8_t m_started = 0;
    std::array<std::uint32_t, kSlots> m_runCounts{};
    std::array<std::uint8_t, kSlots> m_done{};
    std::array<std::uint32_t, kSlots> m_scripts{};
    std::uint8_t m_savedPartyControl = 0;
};
