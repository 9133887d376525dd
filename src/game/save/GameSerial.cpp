/*
 * Draws a new game's serial from a clock-seeded generator, repeating while an exchangeable check
 * calls it taken.
 */
#include "game/save/GameSerial.h"

#include "platform/Clock.h"

#include <cstdlib>

namespace save {

namespace {

SerialTaken& taken() {
    static SerialTaken check;
    return check;
}

}  // namespace

void setSerialTaken(SerialTaken check) {
    taken() = std::move(check);
}

std::uint32_t VQ_GetNewGameSerialNumber() {
    srand48(static_cast<long>(platform::Clock::seed()));
    std::uint32_t serial = 0;
    // With no check set, the first draw stands.
    do {
        serial = static_cast<std::uint32_t>(lrand48());
    } while (taken() && taken()(serial));
    return serial;
}

}  // namespace save
