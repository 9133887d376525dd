#pragma once

#include <array>
#include <cstdint>
#include <vector>

/// A writer of SWF movies, for the tests and the sample builder. It shares no code with the player, and trusts its
/// caller to keep every value within its field.
namespace swf {

using Bytes = std::vector<uint8_t>;

inline constexpr int kTwipsPerPixel = 20;

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// In twips.
struct Rect {
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

/// x' = scaleX x + skewX y + this.x, y' = skewY x + scaleY y + this.y, with the translation in twips.
struct Matrix {
    double scaleX = 1, scaleY = 1;
    double skewX = 0, skewY = 0;
    int x = 0, y = 0;

    static Matrix atPixel(int x, int y) { return {.x = x * kTwipsPerPixel, .y = y * kTwipsPerPixel}; }
};

/// Red, green, blue and alpha.
struct ColorTransform {
    std::array<double, 4> multiply = {1, 1, 1, 1};
    std::array<int, 4> add = {};
};

}  // namespace swf
