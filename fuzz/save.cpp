// Save slots, read as the game reads them before it touches anything. A slot that is taken must encode to bytes that
// read back to the same slot, so the reader and the writer agree on every field they let through.
#include "game/save/SaveFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto slot = save::decodeSlot(std::as_bytes(std::span(data, size)));
    if (!slot) return 0;
    const std::vector<std::byte> once = save::encodeSlot(*slot);
    const auto again = save::decodeSlot(once);
    if (!again || save::encodeSlot(*again) != once) std::abort();
    return 0;
}
