#pragma once

#include <filesystem>
#include <string>

namespace support {

/// The sample's shaders, and the scene file "<name>.zozi" made from sample/effects/<name>.effects, written into a
/// folder as the sample builder lays them out. False, with the reason in `error`, when a file does not compile.
bool installSampleEffects(const std::filesystem::path& folder, const std::string& name = "DefaultEffects",
                          std::string* error = nullptr);

/// The text of a file of the sample, by its path below sample/.
std::string readSampleFile(const std::string& path);

}  // namespace support
