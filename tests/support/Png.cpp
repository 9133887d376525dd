/*
 * Compares and prints pixels for the tests, and turns pictures into PNG files through libpng's
 * simplified API. keepPicture hands a picture to the one registered listener first, and writes a
 * file only when the environment names a folder.
 */
#include "support/Png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <ostream>

namespace support {

bool Pixel::isNear(Pixel other, int tolerance) const {
    // The channels are promoted to int before the subtraction, so 3 - 5 gives -2 and not 254.
    return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
           std::abs(b - other.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& stream, Pixel pixel) {
    // Without the unary plus, the stream would print each uint8_t as a character.
    return stream << '(' << +pixel.r << ", " << +pixel.g << ", " << +pixel.b << ", " << +pixel.a << ')';
}

bool writePng(const std::filesystem::path& path, const Picture& picture) {
    std::vector<uint8_t> rgb;
    for (const Pixel pixel : picture.pixels) rgb.insert(rgb.end(), {pixel.r, pixel.g, pixel.b});

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed, as rgb was filled.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

namespace {
void (*g_pictureListener)(std::string_view, const Picture&) = nullptr;
}  // namespace

void setPictureListener(void (*listener)(std::string_view name, const Picture& picture)) {
    g_pictureListener = listener;
}

void keepPicture(std::string_view name, const Picture& picture) {
    if (g_pictureListener) g_pictureListener(name, picture);
    const char* folder = std::getenv("SOLLERAND_PICTURES");
    if (!folder) return;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(writePng(std::filesystem::path(folder) / (std::string(name) + ".png"), picture));
}

}  // namespace support
