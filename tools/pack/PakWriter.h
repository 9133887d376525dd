#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

/// Writes the engine's PAK archives (docs/data-formats.md), whose members are stored as they are.
namespace pack {

struct PakMember {
    std::string name;  ///< At most 56 bytes.
    std::vector<std::byte> contents;
};

/// Empty when a name is too long.
std::vector<std::byte> writePak(std::span<const PakMember> members);

}  // namespace pack
