#pragma once

#include "game/save/SaveGame.h"

#include <optional>
#include <utility>

namespace flow {

inline constexpr int kNoSlot = -1;

/// The slot that the next level loading applies. One chosen by its number alone is read and checked when the loading
/// first asks for it; one chosen on the load screen comes checked already. Either way the file is read once, and what
/// it held then is what the loading shows and applies. Choosing again forgets what was read.
class SlotToLoad {
public:
    /// A slot by its number, or kNoSlot for none.
    SlotToLoad& operator=(int number) {
        m_number = number;
        m_checked.reset();
        return *this;
    }
    /// A slot that has been read and checked.
    void carry(save::CheckedSlot checked) {
        m_number = checked.number;
        m_checked = std::move(checked);
    }

    int number() const { return m_number; }
    bool chosen() const { return m_number != kNoSlot; }
    /// The slot as read and checked, reading it now unless that was done. Only while a slot is chosen.
    const save::CheckedSlot& checked();

    friend bool operator==(const SlotToLoad& slot, int number) { return slot.m_number == number; }

private:
    int m_number = kNoSlot;
    std::optional<save::CheckedSlot> m_checked;
};

}  // namespace flow
