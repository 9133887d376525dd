#include "platform/Folders.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

/// The folder that an environment variable names, or the default; absolute and with no final '/'.
std::string folderFrom(const char* variable, const char* phoneFolder) {
    const char* chosen = std::getenv(variable);
    if (!chosen || !*chosen) return phoneFolder;

    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
    std::string folder = error ? chosen : absolute.lexically_normal().string();
    while (folder.ends_with('/')) folder.pop_back();
    return folder;
}

}  // namespace

std::string dataFolder() {
    return folderFrom("SOLLERAND_DATA_DIR", "/sdcard/tidewell/games/MorvuQWUB") + '/';
}

std::string saveFolder() {
    return folderFrom("SOLLERAND_SAVE_DIR", "/data/data/com.tidewell.android.PWQM.MorvuQWUB.ML");
}

}  // namespace platform
