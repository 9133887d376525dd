/*
 * Decides which emitters may sound together by keeping a list of admitted ones per bank. A
 * newcomer must reach the bank's minimum priority and find either room or a victim, which is
 * stopped and replaced. The lists hold plain pointers and own nothing, and each emitter's in-bank
 * flag is changed together with its list entry, so that it sits in one bank at most. Update later
 * frees the places of emitters that have stopped playing. One mutex guards all banks.
 */
#include "kiru/engine/PriorityBankManager.h"

#include <algorithm>

#include "kiru/engine/EmitterObj.h"

namespace kiru {
namespace {

// Clears the flag of each emitter that leaves, without which AddEmitter would refuse it from then
// on. The caller must hold m_mutex.
template <typename Predicate>
bool RemoveElements(PriorityBank& bank, Predicate leaves) {
    const size_t removed = std::erase_if(bank.elements, [&](const PriorityBankElement& element) {
        if (!leaves(*element.emitter)) return false;
        element.emitter->SetInBank(false);
        return true;
    });
    return removed > 0;
}

}  // namespace

std::vector<PriorityBankElement>::const_iterator PriorityBank::FindVictim(int priority) const {
    // Among equal priorities min_element returns the first, which is the oldest. With priorities
    // 5, 2, 2 and a newcomer of 2, EvictOldest picks the 5, EvictLowerPriority nobody, and
    // EvictLowerOrEqualPriority the first 2.
    const auto lowest = std::min_element(elements.begin(), elements.end(),
                                         [](const auto& a, const auto& b) { return a.priority < b.priority; });
    // An empty bank can be full when its limit is 0; there is then no victim and the newcomer is
    // refused.
    if (lowest == elements.end()) return lowest;

    switch (behavior) {
    case PriorityBankBehavior::EvictOldest: return elements.begin();
    case PriorityBankBehavior::EvictLowerPriority: return lowest->priority < priority ? lowest : elements.end();
    case PriorityBankBehavior::EvictLowerOrEqualPriority: return lowest->priority <= priority ? lowest : elements.end();
    case PriorityBankBehavior::RefuseNewcomer: break;
    }
    return elements.end();
}

bool PriorityBankManager::SetPriorityBank(int bank, int minPriority, int maxEmitters, PriorityBankBehavior behavior) {
    const ScopedLock lock(m_mutex);
    if (!Exists(bank)) return false;
    // The list is carried over into the new settings. A bank cut from 8 places to 3 while holding
    // 6 keeps all 6, and an eviction only swaps one for another until some finish.
    m_banks[bank] = {minPriority, maxEmitters, behavior, std::move(m_banks[bank].elements)};
    return true;
}

int PriorityBankManager::AddPriorityBank(int minPriority, int maxEmitters, PriorityBankBehavior behavior) {
    const ScopedLock lock(m_mutex);
    m_banks.push_back({minPriority, maxEmitters, behavior});
    return static_cast<int>(m_banks.size()) - 1;
}

// The answer holds only for the moment, as the lock is released on return; AddEmitter checks
// again.
bool PriorityBankManager::CanAddEmitter(int bank, int priority) const {
    const ScopedLock lock(m_mutex);
    return Exists(bank) && m_banks[bank].Admits(priority);
}

bool PriorityBankManager::AddEmitter(int bankIndex, EmitterObj* emitter) {
    const ScopedLock lock(m_mutex);
    if (!emitter || emitter->IsInBank() || !Exists(bankIndex)) return false;

    PriorityBank& bank = m_banks[bankIndex];
    const int priority = emitter->GetPriority();
    if (!bank.Admits(priority)) return false;
    if (!bank.HasRoom()) {
        // Admits has already found that a full bank has a victim for this priority, so the
        // iterator is not the end.
        const auto victim = bank.FindVictim(priority);
        victim->emitter->SetInBank(false);
        victim->emitter->Stop(0);
        bank.elements.erase(victim);
    }
    // Appending keeps the list oldest first, as EvictOldest relies on. The priority is a copy, and
    // later comparisons use it.
    bank.elements.push_back({emitter, priority});
    emitter->SetInBank(true);
    return true;
}

bool PriorityBankManager::RemoveEmitter(int bank, EmitterObj* emitter) {
    const ScopedLock lock(m_mutex);
    return Exists(bank) &&
           RemoveElements(m_banks[bank], [emitter](const EmitterObj& other) { return &other == emitter; });
}

// An emitter that was admitted but not yet started is dropped too, so callers must keep this from
// running between the two steps. A finished emitter holds its place until this runs.
void PriorityBankManager::Update() {
    const ScopedLock lock(m_mutex);
    for (PriorityBank& bank : m_banks)
        RemoveElements(bank, [](const EmitterObj& emitter) { return !emitter.IsPlaying(); });
}

std::vector<DebugChunk_bank> PriorityBankManager::GetDebugInfo() const {
    const ScopedLock lock(m_mutex);
    std::vector<DebugChunk_bank> chunks;
    for (const PriorityBank& bank : m_banks) {
        // The size is read before the chunk is added, so it equals the bank's index.
        chunks.push_back({static_cast<int>(chunks.size()), bank.behavior, bank.minPriority, bank.maxEmitters,
                          static_cast<int>(bank.elements.size())});
    }
    return chunks;
}

}  // namespace kiru
