#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The files of the game's data that a reader needed and did not find, each once, in the order they were missed. The
/// readers that refuse a missing file (archives, tables, scripts, movies) note it here; the game flow tells the
/// player what its data lacks rather than wait for what cannot come. Thread-safe.
void noteMissingData(std::string_view name);
[[nodiscard]] std::vector<std::string> missingData();
/// Forgets them: a new start, with data that may have been mended.
void forgetMissingData();

}  // namespace platform
