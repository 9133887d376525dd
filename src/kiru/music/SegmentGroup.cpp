/*
 * Implements the two ways in which a group hands out element positions, in order and by weighted
 * random draw. Both keep everything that changes during play in one state value, which GetState
 * and SetState copy whole, and both stop when their loops or plays reach zero. Create picks the
 * kind from the record, and the shared base restores the counters on a reset.
 */
#include "kiru/music/SegmentGroup.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>

namespace kiru {
namespace {

// Keeps index at the position to hand out next, so a peek reads it and a pick returns it and then
// moves on.
class SequentialGroup final : public SegmentGroup {
public:
    SequentialGroup(int32_t loops, int32_t plays) : SegmentGroup(loops, plays) { m_state.counters = InitialCounters(); }

    void AddElement(int32_t position, int32_t) override { m_positions.push_back(position); }
    std::unique_ptr<SegmentGroup> Clone() const override { return std::make_unique<SequentialGroup>(*this); }

    int GetGroupElementPosition() override {
        const int position = PeekAtNextGroupElement(GroupPeekMode::HonourCounters);
        if (position == kNoIndex) return kNoIndex;

        // Handing out the last position completes a loop: with three positions, the pick at index
        // 2 sets the index to 0 and counts a loop down. Each pick also uses up a play.
        const bool wraps = !IsIndexOf(m_positions, m_state.index.now + 1);
        m_state.index.Set(wraps ? 0 : m_state.index.now + 1);
        if (wraps) m_state.counters.loopsLeft.CountDown();
        m_state.counters.playsLeft.CountDown();
        return position;
    }

    int PeekAtNextGroupElement(GroupPeekMode mode) const override {
        if (mode == GroupPeekMode::HonourCounters && m_state.counters.IsExhausted()) return kNoIndex;
        return m_positions.empty() ? kNoIndex : m_positions[m_state.index.now];
    }

    void Reset(bool keepPlays) override {
        m_state.index.Set(0);
        ResetCounters(m_state.counters, keepPlays);
    }

    void SetToPreviousState() override {
        m_state.counters.loopsLeft.Undo();
        m_state.counters.playsLeft.Undo();
        m_state.index.Undo();
    }

    GroupState GetState() const override { return m_state; }

    void SetState(const GroupState& state) override {
        const auto* own = std::get_if<SequentialGroupState>(&state);
        // A state of the other kind gives null here. An index beyond this group's positions is
        // refused too, since a peek uses it unchecked.
        if (own && IsIndexOf(m_positions, std::max(own->index.now, own->index.previous))) m_state = *own;
    }

private:
    std::vector<int32_t> m_positions;
    SequentialGroupState m_state;
};

// Draws one pick ahead: activeIndex already names the element for the next call, so a peek and the
// pick after it agree. An element is either a candidate or, while it sits out, in the history.
class RandomGroup final : public SegmentGroup {
public:
    RandomGroup(int32_t loops, int32_t plays, int32_t historyLength)
        : SegmentGroup(loops, plays), m_historySetting(historyLength) {
        m_state.counters = InitialCounters();
    }

    // Nothing is drawn here, so a new group has no position to give until Clone or Reset makes the
    // first draw. Negative weights become 0, which the draw relies on.
    void AddElement(int32_t position, int32_t weight) override {
        m_state.candidates.push_back({position, std::max(weight, 0)});
        ++m_elementCount;
    }

    std::unique_ptr<SegmentGroup> Clone() const override {
        // Its own generator, so that the sound thread never disturbs the game's sequence.
        static std::atomic<unsigned short> nextSeed{1};
        auto copy = std::make_unique<RandomGroup>(*this);
        RandomGroupState& state = copy->m_state;
        // Each clone gets a different middle word and so a sequence of its own. The generator has
        // to be set before the draw below uses it.
        state.generator = {0x330E, nextSeed++, 0x1234};
        state.history.clear();
        state.picksLeft = Undoable(static_cast<int32_t>(state.candidates.size()));
        state.activeIndex = Undoable(kNoIndex);
        state.activeIndex.Set(copy->GetActiveElementIndex());
        return copy;
    }

    int GetGroupElementPosition() override {
        const int position = PeekAtNextGroupElement(GroupPeekMode::HonourCounters);
        // The peek of this class ignores the counters, so they are checked here.
        if (position == kNoIndex || m_state.counters.IsExhausted()) return kNoIndex;

        // The order matters: the active element is moved while its index is still valid, and the
        // next one is drawn only when the candidates have settled. With a limit of 0, the element
        // stays a candidate and may come again at once.
        if (HistoryLimit() > 0) MoveActiveToHistory();
        m_state.counters.playsLeft.CountDown();
        // After a reset with four elements, the fourth pick counts a loop down.
        if (m_state.picksLeft.now == 1) m_state.counters.loopsLeft.CountDown();
        m_state.picksLeft.CountDown();
        m_state.activeIndex.Set(GetActiveElementIndex());
        return position;
    }

    int PeekAtNextGroupElement(GroupPeekMode) const override {
        const int active = m_state.activeIndex.now;
        return IsIndexOf(m_state.candidates, active) ? m_state.candidates[active].position : kNoIndex;
    }

    void Reset(bool keepPlays) override {
        // The history goes back first, so that the draw below chooses among all elements.
        m_state.candidates.insert(m_state.candidates.end(), m_state.history.begin(), m_state.history.end());
        m_state.history.clear();
        m_state.picksLeft.Set(m_elementCount);
        m_state.activeIndex.Set(GetActiveElementIndex());
        ResetCounters(m_state.counters, keepPlays);
    }

    void SetToPreviousState() override {
        m_state.counters.loopsLeft.Undo();
        m_state.counters.playsLeft.Undo();
        m_state.activeIndex.Undo();
        m_state.picksLeft.Undo();
        if (m_state.history.empty()) return;

        if (m_state.readdedFromHistory && !m_state.candidates.empty()) {
            // The element that came back is the last candidate and the last pick is the newest in
            // the history, so one swap exchanges them and both lists keep their sizes.
            std::swap(m_state.candidates.back(), m_state.history.back());
        } else {
            m_state.candidates.push_back(m_state.history.back());
            m_state.history.pop_back();
        }
    }

    GroupState GetState() const override { return m_state; }

    void SetState(const GroupState& state) override {
        // Takes over the candidates, history and generator along with the counters; the element
        // count and the history setting stay this group's own.
        if (const auto* own = std::get_if<RandomGroupState>(&state)) m_state = *own;
    }

private:
    // With kWholeGroup, no element comes back by itself: each is picked once, then the candidates
    // are empty and the group has nothing to give until a reset.
    int32_t HistoryLimit() const {
        return m_historySetting == GroupInfos::kWholeGroup ? m_elementCount : m_historySetting;
    }

    /// Draws a candidate by weight; evenly when none has any.
    int GetActiveElementIndex() {
        if (m_state.candidates.empty()) return kNoIndex;

        int64_t totalWeight = 0;
        for (const RandomGroupElement& candidate : m_state.candidates) totalWeight += candidate.weight;
        const long draw = ::nrand48(m_state.generator.data());
        if (totalWeight == 0) return static_cast<int>(draw % m_state.candidates.size());

        int index = 0;
        // With weights 50, 30 and 20 and a remainder of 60, taking off 50 leaves 10, and taking
        // off 30 goes below zero, so index 1 is chosen. The remainder is less than the total, so
        // the loop ends within the list, and an element of weight 0 is passed over.
        for (int64_t rest = draw % totalWeight; (rest -= m_state.candidates[index].weight) >= 0;) ++index;
        return index;
    }

    void MoveActiveToHistory() {
        RandomGroupElement& active = m_state.candidates[m_state.activeIndex.now];
        m_state.history.push_back(active);
        // The last candidate fills the gap, which changes the order, so activeIndex is out of date
        // until the next draw.
        active = m_state.candidates.back();
        m_state.candidates.pop_back();

        // With a limit of 2, after picks A, B and C the history would hold three, so A returns to
        // the candidates, having sat out two picks.
        m_state.readdedFromHistory = std::ssize(m_state.history) > HistoryLimit();
        if (m_state.readdedFromHistory) {
            m_state.candidates.push_back(m_state.history.front());
            m_state.history.erase(m_state.history.begin());
        }
    }

    int32_t m_historySetting;
    int32_t m_elementCount = 0;
    RandomGroupState m_state;
};

}  // namespace

std::unique_ptr<SegmentGroup> SegmentGroup::Create(const GroupInfos& infos, GroupMode playlistMode) {
    // A playlist that takes one from each group ends its loop when every group has run out, so an
    // endless group would keep that loop from ending.
    const int32_t loops = playlistMode == GroupMode::InOrder ? infos.loopCount : 1;
    if (infos.selectMode == SelectMode::Sequential) return std::make_unique<SequentialGroup>(loops, infos.playCount);
    return std::make_unique<RandomGroup>(loops, infos.playCount, infos.historyLength);
}

// Uses Set, so the values from before the reset remain as the previous ones and can be undone.
void SegmentGroup::ResetCounters(GroupCounters& counters, bool keepPlays) const {
    counters.loopsLeft.Set(m_initialLoops);
    if (!keepPlays) counters.playsLeft.Set(m_initialPlays);
}

}  // namespace kiru
