/*
 * Builds image files as strings in memory: a header from the given fields, followed by whatever
 * pixel data the caller passes. Nothing checks that the two agree, so the same helpers spell valid
 * files, short ones and headers that claim too much. Headers are joined from `words` and `bytes`,
 * and `fileOf` turns the finished string into a file that a loader can read.
 */
#pragma once

#include "kelvor/io/IReadFile.h"
#include "platform/Bytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>

/// Small image files, spelled out field by field.
namespace fixtures {

inline boost::intrusive_ptr<kelvor::io::IReadFile> fileOf(std::string_view contents, const char* name = "file") {
    const auto bytes = platform::asBytes(contents);
    return kelvor::io::createMemoryReadFile({bytes.begin(), bytes.end()}, name);
}

// Copies the numbers as they lie in memory, so the files come out little-endian on a little-endian
// machine. Two 16-bit fields share one word, the first in the low half.
inline std::string words(std::initializer_list<uint32_t> values) {
    return std::string(platform::asText(std::as_bytes(std::span(values.begin(), values.size()))));
}

// Built from a range, so zero bytes stay in the string, where a plain literal would end at the
// first.
inline std::string bytes(std::initializer_list<uint8_t> values) {
    return {values.begin(), values.end()};
}

/// Overwrites the 32-bit field at an offset.
inline std::string patched(std::string file, size_t offset, uint32_t value) {
    // The field must lie wholly inside the file: near the end the string would grow, and past it
    // `replace` throws.
    return file.replace(offset, 4, words({value}));
}

/// Without a FourCC the pixels are B8G8R8A8.
struct DDS {
    uint32_t width = 4, height = 4, levels = 0;
    std::string fourCC{};
    uint32_t flags = 0, pitch = 0, depth = 0, caps2 = 0;

    // These go into `flags` and the next two into `caps2`. Setting `pitch` or `depth` does not set
    // its flag; the caller has to do both.
    static constexpr uint32_t HasPitch = 0x8, HasLinearSize = 0x80000, HasDepth = 0x800000;
    static constexpr uint32_t Cube = 0xFE00, Volume = 0x200000;

    std::string with(const std::string& data) const {
        // Either form takes 32 bytes, provided that `fourCC` is empty or exactly four characters
        // long. With the magic word the header then comes to 4 + 124 = 128 bytes.
        const std::string format = fourCC.empty() ? words({32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000})
                                                  : words({32, 0x4}) + fourCC + std::string(20, '\0');
        return "DDS " + words({124, 0x1007 | flags, height, width, pitch, depth, levels}) + std::string(44, '\0') +
               format + words({levels != 0 ? 0x401000u : 0x1000u, caps2, 0, 0, 0}) + data;
    }
};

struct PVR {
    uint32_t width = 4, height = 4, furtherLevels = 0, flags = RGBA8888, surfaces = 1;

    // The pixel type sits in the low byte, and the bits of the next line are combined with it.
    // `furtherLevels` does not set `Mipmaps` by itself.
    static constexpr uint32_t RGBA8888 = 18, PVRTC2 = 24, PVRTC4 = 25;
    static constexpr uint32_t Mipmaps = 0x100, Twiddled = 0x200, Cube = 0x1000, Volume = 0x4000, Alpha = 0x8000;

    std::string with(const std::string& data) const {
        // `data` holds all surfaces together, and `surfaces` must not be 0.
        const auto surfaceSize = static_cast<uint32_t>(data.size() / surfaces);
        return words({52, height, width, furtherLevels, flags, surfaceSize, 0, 0, 0, 0, 0}) + "PVR!" +
               words({surfaces}) + data;
    }
};

inline std::string atc(uint32_t width, uint32_t height, const std::string& data) {
    constexpr uint32_t RGB = 0x8C92;
    // Width and height share a word, so each must stay below 65536.
    return words({width | height << 16, RGB, static_cast<uint32_t>(data.size())}) + data;
}

/// `table` is the palette or the masks.
inline std::string bmp(int32_t width, int32_t height, uint32_t bits, uint32_t compression, const std::string& table,
                       const std::string& data) {
    // The headers take 14 + 40 = 54 bytes, and the pixels follow the table directly. A negative
    // height means that the rows run from the top down.
    const auto offset = static_cast<uint32_t>(54 + table.size()), size = static_cast<uint32_t>(data.size());
    return "BM" + words({offset + size, 0, offset, 40, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) +
           words({1 | bits << 16, compression, size, 0, 0, 0, 0}) + table + data;
}

inline std::string tga(uint8_t type, uint32_t width, uint32_t height, uint8_t depth, const std::string& data) {
    // The 0x20 puts the first row at the top, unlike in a BMP of positive height.
    return bytes({0, 0, type, 0}) + words({0, 0, width | height << 16}) + bytes({depth, 0x20}) + data;
}

}  // namespace fixtures
