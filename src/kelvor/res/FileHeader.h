#pragma once

#include "kelvor/res/Ptr.h"

#include <array>
#include <cstdint>

namespace kelvor::res {

/// The start of a relocatable file. The relocation table, the body, the section table, the sections and the streamed
/// tail follow, in that order.
struct SFileHeader {
    /// Compared byte by byte, without its terminator.
    static constexpr char MagicText[] = "BRES";
    static constexpr std::array<char, 4> Magic{MagicText[0], MagicText[1], MagicText[2], MagicText[3]};
    static constexpr std::uint16_t RelocatedFlag = 0x8000;
    /// The base of a file that others point into.
    static constexpr std::uint32_t ParentBase = 0x80000000;
    /// With its terminator.
    static constexpr std::uint32_t MaxParentNameLength = 256;

    std::array<char, 4> magic = Magic;
    std::uint16_t unused4 = 0;
    std::uint16_t flags = 0;
    std::uint32_t headerSize = sizeof(SFileHeader);
    std::uint32_t fileSize = 0;
    std::uint32_t relocationCount = 0;
    std::uint32_t base = 0;  ///< Added to every stored position. Its top bit is the file's slot.
    std::uint32_t tableOffset = sizeof(SFileHeader);
    std::uint32_t unused28 = 0;
    Ptr<void> root;
    std::uint32_t parentNameOffset = 0;
    std::uint32_t unused40 = 0;
    std::int32_t removableSize = 0;  ///< Of the section table and the sections.
    std::int32_t sectionCount = 0;
    std::uint32_t separateSections = 0;  ///< Nonzero: each section gets a memory block of its own.
    std::uint32_t tailSize = 0;
};
static_assert(sizeof(SFileHeader) == 60 && offsetof(SFileHeader, root) == 32);

struct SSectionEntry {
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

}  // namespace kelvor::res
