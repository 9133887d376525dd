#pragma once

#include "game/data/Owned.h"

#include <utility>

namespace save {
struct CheckedSlot;
}

namespace flow {

inline constexpr int kNoSlot = -1;

/// The slot that the next level loading applies. One chosen by its number alone is read and checked when the loading
/// first asks for it; one chosen on the load screen comes checked already. Either way the file is read once, and what
/// it held then is what the loading shows and applies. Choosing again forgets what was read. The save's code reads it
/// (flow/SlotReading.h): this holds what was read, as the reader made it.
class SlotToLoad {
public:
    /// A slot by its number, or kNoSlot for none.
    SlotToLoad& operator=(int number) {
        m_number = number;
        m_checked.reset();
        return *this;
    }
    /// The slot `number` as read and checked.
    void keep(int number, Owned<save::CheckedSlot> checked) {
        m_number = number;
        m_checked = std::move(checked);
    }

    int number() const { return m_number; }
    bool chosen() const { return m_number != kNoSlot; }
    /// What was read of the slot; null until it has been.
    save::CheckedSlot* read() const { return m_checked.get(); }

    friend bool operator==(const SlotToLoad& slot, int number) { return slot.m_number == number; }

private:
    int m_number = kNoSlot;
    Owned<save::CheckedSlot> m_checked;
};

}  // namespace flow
