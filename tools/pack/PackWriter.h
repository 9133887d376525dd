#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Writes the game's packs of LZMA-compressed members (docs/data-formats.md).
namespace pack {

/// A member as the pack stores it: a raw LZMA stream and what it needs to be decoded.
struct Member {
    std::string name;  ///< As the game asks for it, without the leading "/".
    uint32_t unpackedSize = 0;
    uint8_t properties = 0;  ///< (pb * 5 + lp) * 9 + lc.
    std::vector<std::byte> stream;
};

/// Compresses bytes, by default with the usual settings (lc 3, lp 0, pb 2); lc + lp may be at most 4.
Member compress(std::string name, std::span<const std::byte> contents, uint32_t lc = 3, uint32_t lp = 0,
                uint32_t pb = 2);

/// The pack file. The game looks names up in lower case, so they are hashed so.
std::vector<std::byte> writePack(std::span<const Member> members);

}  // namespace pack
