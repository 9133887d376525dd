#pragma once

#include <array>
#include <memory>
#include <variant>
#include <vector>

#include "kiru/base/Memory.h"
#include "kiru/music/MusicRecords.h"

namespace kiru {

/// A value that can take one step back.
struct Undoable {
    int32_t now = 0;
    int32_t previous = 0;

    explicit Undoable(int32_t value = 0) : now(value), previous(value) {}
    void Set(int32_t value) { previous = std::exchange(now, value); }
    void CountDown() { Set(now > 0 ? now - 1 : now); }
    void Undo() { now = previous; }
};

struct GroupCounters {
    Undoable loopsLeft;
    Undoable playsLeft;

    bool IsExhausted() const { return loopsLeft.now == 0 || playsLeft.now == 0; }
};

struct SequentialGroupState {
    GroupCounters counters;
    Undoable index;
};

struct RandomGroupElement {
    int32_t position = 0;
    int32_t weight = 0;
};

struct RandomGroupState {
    GroupCounters counters;
    Undoable activeIndex{kNoIndex};  ///< The candidate already drawn for the next call.
    Undoable picksLeft;
    std::vector<RandomGroupElement> candidates;
    std::vector<RandomGroupElement> history;  ///< Oldest first.
    bool readdedFromHistory = false;          ///< The last pick pushed an element back among the candidates.
    std::array<unsigned short, 3> generator{};
};

using GroupState = std::variant<SequentialGroupState, RandomGroupState>;

enum class GroupPeekMode { HonourCounters, IgnoreCounters };

/// Hands out the positions of a playlist's elements until its loops or plays are used up; then kNoIndex.
class SegmentGroup : public Allocated {
public:
    /// In a playlist that takes one element from each group in turn, a group loops once whatever its record says.
    static std::unique_ptr<SegmentGroup> Create(const GroupInfos& infos, GroupMode playlistMode);

    virtual ~SegmentGroup() = default;

    virtual void AddElement(int32_t position, int32_t weight) = 0;
    /// A copy for a new cursor to play, with a random sequence of its own.
    virtual std::unique_ptr<SegmentGroup> Clone() const = 0;

    virtual int GetGroupElementPosition() = 0;
    virtual int PeekAtNextGroupElement(GroupPeekMode mode) const = 0;
    virtual void Reset(bool keepPlays) = 0;
    /// Takes back the last position handed out.
    virtual void SetToPreviousState() = 0;

    virtual GroupState GetState() const = 0;
    /// A state that does not fit this group is ignored.
    virtual void SetState(const GroupState& state) = 0;

protected:
    SegmentGroup(int32_t loops, int32_t plays) : m_initialLoops(loops), m_initialPlays(plays) {}

    GroupCounters InitialCounters() const { return {Undoable(m_initialLoops), Undoable(m_initialPlays)}; }
    void ResetCounters(GroupCounters& counters, bool keepPlays) const;

private:
    int32_t m_initialLoops;
    int32_t m_initialPlays;
};

}  // namespace kiru
