#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string_view>
#include <vector>

namespace support {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    bool operator==(const Pixel&) const = default;
    /// Whether red, green and blue each differ by no more than the tolerance.
    bool isNear(Pixel other, int tolerance = 2) const;
};

std::ostream& operator<<(std::ostream& stream, Pixel pixel);

/// A rendered frame, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    bool operator==(const Picture&) const = default;
    Pixel at(int x, int y) const { return pixels.at(static_cast<size_t>(y * width + x)); }
};

/// Writes a picture without its alpha, as a screen would show it.
[[nodiscard]] bool writePng(const std::filesystem::path& path, const Picture& picture);

/// Writes <name>.png into the folder that SOLLERAND_PICTURES names, for a person to look at. Without the variable it
/// does nothing.
void keepPicture(std::string_view name, const Picture& picture);

/// Told of every picture kept, written or not; a recorded game listens, so that its replay takes it too.
void setPictureListener(void (*listener)(std::string_view name, const Picture& picture));

}  // namespace support
