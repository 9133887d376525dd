/*
 * Holds a slot's checked save with its number, reading it on the first request and reusing it
 * afterwards.
 */
#include "game/flow/SlotReading.h"

#include <utility>

namespace flow {

void carry(SlotToLoad& slot, save::CheckedSlot checked) {
    // Taken before `checked` is moved from.
    const int number = checked.number;
    slot.keep(number, own(new save::CheckedSlot(std::move(checked))));
}

const save::CheckedSlot& checked(SlotToLoad& slot) {
    if (!slot.read()) slot.keep(slot.number(), own(new save::CheckedSlot(save::checkSlot(slot.number()))));
    return *slot.read();
}

}  // namespace flow
