#pragma once

#include <vector>

#include "kiru/base/Mutex.h"
#include "kiru/engine/SoundTypes.h"

namespace kiru {

class EmitterObj;

struct PriorityBankElement {
    EmitterObj* emitter;
    int priority;
};

struct PriorityBank {
    int minPriority = -INT32_MAX;
    int maxEmitters = INT32_MAX;
    PriorityBankBehavior behavior = PriorityBankBehavior::RefuseNewcomer;
    std::vector<PriorityBankElement> elements;  ///< Oldest first.

    bool HasRoom() const { return std::ssize(elements) < maxEmitters; }
    bool Admits(int priority) const {
        return priority >= minPriority && (HasRoom() || FindVictim(priority) != elements.end());
    }
    /// The element that gives way to a newcomer; the end when none does.
    std::vector<PriorityBankElement>::const_iterator FindVictim(int priority) const;
};

/// Limits how many emitters of one kind sound at once. An emitter must be removed before it is destroyed.
class PriorityBankManager {
public:
    explicit PriorityBankManager(int bankCount = 0) : m_banks(bankCount) {}

    /// False for a bank that does not exist. Emitters that it has already admitted stay.
    bool SetPriorityBank(int bank, int minPriority, int maxEmitters, PriorityBankBehavior behavior);
    /// Returns the new bank's index.
    int AddPriorityBank(int minPriority, int maxEmitters, PriorityBankBehavior behavior);

    bool CanAddEmitter(int bank, int priority) const;
    /// Admits an emitter that is in no bank, stopping another at once where it has to; false when it is refused.
    bool AddEmitter(int bank, EmitterObj* emitter);
    /// False when it was not there.
    bool RemoveEmitter(int bank, EmitterObj* emitter);

    /// Drops the emitters that no longer play.
    void Update();

    std::vector<DebugChunk_bank> GetDebugInfo() const;

private:
    bool Exists(int bank) const { return static_cast<size_t>(bank) < m_banks.size(); }

    mutable Mutex m_mutex;  ///< Taken before an emitter's.
    std::vector<PriorityBank> m_banks;
};

}  // namespace kiru
