#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor::io {

/// From the names that the game asks for to the names under which packed data is stored.
using NameMap = std::map<std::string, std::string>;

/// The spelling that keys have: no leading "./" or working directory, single forward slashes, lower case.
std::string makeNameMapKey(std::string_view name, std::string_view workingDirectory = {});

/// The contents of a map file (docs/data-formats.md). Names hold no tab and no line break.
std::vector<std::byte> encodeNameMap(const NameMap& map, uint8_t parameter);
/// Nothing when the bytes are not a map file that was encoded with this parameter.
std::optional<NameMap> decodeNameMap(std::span<const std::byte> contents, uint8_t parameter);

/// How many bytes at the start of a packed file go through `descrambleLeadingBytes`.
inline constexpr int32_t ScrambledByteCount = 4;

/// The one step that every reader of packed data applies to the bytes it read from `filePosition` on.
///
/// It changes nothing, and must not until the readers agree: the engine applies it only to files that were opened
/// through the name map, the game to every table and script, so a real scramble would be undone twice or not at all.
inline void descrambleLeadingBytes([[maybe_unused]] std::span<std::byte> bytes,
                                   [[maybe_unused]] long filePosition = 0) {}

}  // namespace kelvor::io
