#pragma once

#include "platform/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

/// Removes a temporary folder when the process ends. A run that ends in a crash or a timeout leaves through _Exit,
/// and its folder stays behind with the input that failed in it.
inline void removeAtExit(std::filesystem::path folder) {
    static std::filesystem::path s_folder;
    if (!s_folder.empty()) std::abort();
    s_folder = std::move(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(s_folder, ignored);
    });
}

/// A data folder of the fuzzer's own, into which each input is written as the file that the game opens. The log,
/// which names each damaged file, is silenced.
inline const std::string& fuzzDataFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "sollerand-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        removeAtExit(made);
        setenv("SOLLERAND_DATA_DIR", made, 1);
        platform::setLogSink([](platform::LogPriority, std::string_view, std::string_view) {});
        std::filesystem::create_directories(std::filesystem::path(made) / "data" / "odsbinary");
        return std::string(made) + "/";
    }();
    return folder;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

inline void writeDataFile(const char* name, const uint8_t* data, size_t size) {
    writeFile(fuzzDataFolder() + name, data, size);
}
