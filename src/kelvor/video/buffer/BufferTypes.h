#pragma once

#include <cstdint>

namespace kelvor::video {

enum class E_BUFFER_TYPE : std::uint8_t { Vertex, Index, PixelPack, PixelUnpack, TextureReference };

inline constexpr unsigned BufferTypeCount = 5;

enum class E_BUFFER_USAGE : std::uint8_t {
    Static,
    Dynamic,
    Stream,
    System,
    /// Never uploaded: draws read the system copy in place. It has no entry in the name table.
    SystemOnly,
};

/// How a writer wants its memory. The direct forms go to the graphics object when there is one; the others prefer the
/// system copy, which is uploaded before the next draw. Odd values also read what they map.
enum class E_BUFFER_MAP_ACCESS : std::uint8_t { WriteDirect = 2, ReadWriteDirect = 3, Write = 4, ReadWrite = 5 };

/// How a reader wants its memory: from the graphics object when that is current, or from the system copy.
enum class E_BUFFER_READ_MAP_ACCESS : std::uint8_t { ReadDirect = 0, Read = 1 };

/// Null-terminated name tables; the argument only selects the overload.
const char* const* getStringsInternal(E_BUFFER_TYPE*);
const char* const* getStringsInternal(E_BUFFER_USAGE*);

}  // namespace kelvor::video
