#pragma once

#include <cstdint>
#include <functional>

/// The number that tells one played game from another, which the tutorial file keys its records by.
namespace save {

/// Whether a serial is taken by some game already; the tutorials register theirs. By default none is.
using SerialTaken = std::function<bool(std::uint32_t serial)>;
void setSerialTaken(SerialTaken taken);

/// A serial drawn from a generator seeded with the clock, drawn again while it is taken.
[[nodiscard]] std::uint32_t VQ_GetNewGameSerialNumber();

}  // namespace save
