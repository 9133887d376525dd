#pragma once

#include "platform/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

/// A data folder of the fuzzer's own, into which each input is written as the file that the game opens. The log,
/// which names each damaged file, is silenced.
inline const std::string& fuzzDataFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/sollerand-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        setenv("SOLLERAND_DATA_DIR", made, 1);
        platform::setLogSink([](platform::LogPriority, std::string_view, std::string_view) {});
        std::system(("mkdir -p " + std::string(made) + "/data/odsbinary").c_str());
        return std::string(made) + "/";
    }();
    return folder;
}

inline void writeDataFile(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen((fuzzDataFolder() + name).c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
}
