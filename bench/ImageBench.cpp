/*
 * Times two jobs, decoding a PNG and packing 32-bit pixels into 5-6-5, each once through the
 * engine and once through a bare equivalent, so that the engine's own cost shows as the
 * difference. The benchmarks share one generated picture, which the PNG pair first encodes with
 * the engine's writer.
 */
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageLoader.h"
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/image/PixelConversion.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>
#include "support/CountedRegion.h"

namespace {

using namespace kelvor;
using namespace kelvor::video;
using enum E_PIXEL_FORMAT;

constexpr int Side = 512;

/// Ramps with a little noise, which pack about as well as a painted texture.
CImage& picture() {
    // Built on the first call and shared afterwards. The generator keeps its default seed, so each
    // run measures the same pixels.
    static const auto image = [] {
        auto made = makeRef<CImage>(R8G8B8A8, core::dimension2di(Side, Side));
        std::minstd_rand random;
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x)
                made->setPixel(x, y, SColor(x / 2 + random() % 4, y / 2, x ^ y, 255 - y / 4));
        }
        return made;
    }();
    return *image;
}

std::vector<std::byte> pngFile() {
    io::CMemoryWriteFile file;
    createImageWriterPNG()->writeImage(&file, &picture());
    return {file.getBuffer(), file.getBuffer() + file.getBufferSize()};
}

void PngLoader(benchmark::State& state) {
    const auto file = io::createMemoryReadFile(pngFile(), "picture.png");
    const auto loader = createImageLoaderPNG();
    for (auto _ : support::passes(state)) {
        // The previous load has moved the read position, so the file is rewound before each one,
        // outside the counted region.
        file->seek(0);
        const support::CountedRegion counted;
        if (!loader->loadImage(file.get())) state.SkipWithError("the picture did not load");
    }
}

void PngLibraryAlone(benchmark::State& state) {
    const std::vector<std::byte> file = pngFile();
    for (auto _ : state) {
        const std::byte* next = file.data();
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng is handed the address of next, not the data itself. The callback advances next
        // through it, so each read continues where the last one ended.
        png_set_read_fn(png, &next, [](png_structp reader, png_bytep bytes, size_t size) {
            auto& position = *static_cast<const std::byte**>(png_get_io_ptr(reader));
            std::memcpy(bytes, position, size);
            position += size;
        });
        png_read_info(png, info);
        // The buffer may start uninitialised because the loop fills each row. No libpng
        // transformations are set, so its size relies on the file holding four 8-bit channels:
        // 2048 bytes a row.
        const auto pixels = std::make_unique_for_overwrite<png_byte[]>(4 * Side * Side);
        for (int y = 0; y < Side; ++y) png_read_row(png, &pixels[4 * Side * y], nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
    }
}

void To565Converter(benchmark::State& state) {
    std::vector<uint16_t> target(Side * Side);
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        pixel_format::convert(R8G8B8A8, picture().getData(), 0, R5G6B5, target.data(), 0, Side, Side);
        benchmark::DoNotOptimize(target.data());
    }
}

void To565PlainLoop(benchmark::State& state) {
    // Taking the size from the picture also builds it before timing starts.
    std::vector<uint16_t> target(picture().getDimension().getArea());
    for (auto _ : state) {
        const uint8_t* source = picture().getData();
        for (uint16_t& pixel : target) {
            uint32_t word;
            std::memcpy(&word, source, sizeof(word));
            // Red is the lowest byte of a little-endian word. The masks keep the top 5, 6 and 5
            // bits and alpha is dropped: red 255, green 128 and blue 8 give 0xF800 | 0x0400 |
            // 0x0001 = 0xFC01.
            pixel = static_cast<uint16_t>((word & 0xF8) << 8 | (word & 0xFC00) >> 5 | (word & 0xF80000) >> 19);
            source += sizeof(word);
        }
        benchmark::DoNotOptimize(target.data());
    }
}

BENCHMARK(PngLoader)->Unit(benchmark::kMicrosecond);
BENCHMARK(PngLibraryAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(To565Converter)->Unit(benchmark::kMicrosecond);
BENCHMARK(To565PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
