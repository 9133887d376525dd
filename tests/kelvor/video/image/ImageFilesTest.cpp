/*
 * Tests the image loaders and writers from both sides. Files made by ImageMagick are loaded and
 * compared with its own decoding, and images written here are handed to it to read back; this
 * needs its `convert` command. Files spelled out by hand cover what that tool does not produce:
 * odd runs, false headers, sizes at the limit, and cut or damaged contents. A loader refuses a
 * file by returning null, and several tests also count the errors that reached the log.
 */
#include "ContainerFiles.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageLoader.h"
#include "kelvor/video/image/IImageWriter.h"
#include "support/AllocationCounter.h"
#include "support/RecordedLog.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kelvor::video {
namespace {

using namespace fixtures;
using enum E_PIXEL_FORMAT;
using ImagePtr = boost::intrusive_ptr<CImage>;

// Gives null when the loader refuses the contents. A kind missing from the table throws from `at`.
ImagePtr load(const std::string& kind, const std::string& contents) {
    const std::map<std::string, boost::intrusive_ptr<IImageLoader> (*)()> loaders = {
        {"png", createImageLoaderPNG}, {"jpg", createImageLoaderJPG}, {"bmp", createImageLoaderBMP},
        {"tga", createImageLoaderTGA}, {"dds", createImageLoaderDDS}, {"pvr", createImageLoaderPVR},
        {"atc", createImageLoaderATC}};
    return loaders.at(kind)()->loadImage(fileOf(contents).get());
}

boost::intrusive_ptr<IImageWriter> writerOf(const std::string& kind) {
    return kind == "png" ? createImageWriterPNG() : kind == "jpg" ? createImageWriterJPG() : createImageWriterTGA();
}

// An empty string means that the writer reported failure. A quality of 0 leaves the choice to the
// writer, which for JPEG is 75, as a test below confirms.
std::string write(const std::string& kind, const CImage& image, uint32_t quality = 0) {
    io::CMemoryWriteFile file;
    if (!writerOf(kind)->writeImage(&file, &image, quality)) return {};
    return {reinterpret_cast<const char*>(file.getBuffer()), static_cast<size_t>(file.getBufferSize())};
}

std::string bytesOf(const CImage& image) {
    return {image.getData(), image.getData() + image.getDataSize()};
}
// Brings any format to the byte order of ImageMagick's `rgba:` output, so that the two can be
// compared byte by byte.
std::string rgbaOf(const CImage& image) {
    return bytesOf(CImage(R8G8B8A8, image));
}

int largestDifference(const std::string& a, const std::string& b) {
    // Larger than any difference between two bytes, so a wrong size fails whatever the tolerance.
    if (a.size() != b.size()) return 999;
    int largest = 0;
    // The casts matter where char is signed: 0x7F and 0x80 differ by 1, but would count as 127 and
    // -128.
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(uint8_t(a[i]) - uint8_t(b[i])));
    return largest;
}

/// Thirteen by seven: ramps with runs in them and no symmetry.
CImage makePattern(E_PIXEL_FORMAT format) {
    // Dividing x by 3 gives runs of three equal pixels and a single one at the end of the row. The
    // values stay within a byte, blue going no lower than 250 - 4 * 9 * 6 = 34. There are 35
    // colours, few enough for a palette, and rows of 13 pixels need padding in a BMP.
    CImage pattern(R8G8B8A8, core::dimension2di(13, 7));
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x)
            pattern.setPixel(x, y, SColor(x / 3 * 60, y * 40, 250 - x / 3 * 9 * y, x < 3 ? 0 : 255 - y));
    }
    return {format, pattern};
}

class ImageFiles : public testing::Test {
protected:
    // Runs inside the temporary folder, so file names in the arguments are relative to it. A
    // failure is recorded, but the test goes on with whatever output there was.
    std::string magick(const std::string& arguments) {
        const support::ShellResult result = support::shell(m_folder.path(), "convert " + arguments);
        EXPECT_TRUE(result) << arguments;
        return result.output;
    }

    // The raw pixels carry no header, so size and depth have to be given. `options` must end in an
    // output such as `tga:-`, which sends the file to standard output.
    std::string make(const std::string& options) {
        m_folder.write("pattern.rgba", rgbaOf(makePattern(R8G8B8A8)));
        return magick("-size 13x7 -depth 8 pattern.rgba " + options);
    }

    // Decodes a file with ImageMagick to plain RGBA, top row first; `-auto-orient` turns the files
    // stored from the bottom up. Without fancy upsampling, halved JPEG colours are repeated, not
    // smoothed, and the 2x2 variant relies on this, as it allows no difference. The file stays in
    // the folder as `picture.<kind>` until the next call for that kind.
    std::string rawOutput(const std::string& kind, const std::string& contents, int depth = 8) {
        m_folder.write("picture." + kind, contents);
        return magick("-define jpeg:fancy-upsampling=off picture." + kind + " -auto-orient -depth " +
                      std::to_string(depth) + " rgba:-");
    }

    support::TempFolder m_folder;
    support::RecordedLog m_log;
};

TEST_F(ImageFiles, DecodeToWhatImageMagickReads) {
    // Five bits lose the low three, so a channel can be off by up to 7. The pattern's blue of 241
    // becomes 30 and comes back as 247.
    constexpr int FiveBits = 7;
    // The format is part of the expectation: bitmaps with a palette, for instance, are loaded as
    // 16-bit pixels, which is why they are given a tolerance. Variants that name none must match
    // exactly.
    const struct {
        const char *kind, *options;
        E_PIXEL_FORMAT format;
        int tolerance = 0;
    } variants[] = {
        {"png", "png32:-", R8G8B8A8},
        {"png", "-alpha off -interlace PNG png24:-", R8G8B8},
        {"png", "png8:-", R8G8B8A8},
        {"png", "-alpha off +dither -colors 12 -strip -define png:bit-depth=4 png8:-", R8G8B8},
        {"png", "-alpha off -colorspace Gray -depth 2 -define png:color-type=0 -define png:bit-depth=2 png:-", R8G8B8},
        {"png", "-colorspace Gray -depth 8 -define png:color-type=4 png:-", R8G8B8A8},
        {"png", "-depth 16 png64:-", R8G8B8A8},
        {"bmp", "-alpha off -type TrueColor bmp3:-", R8G8B8},
        {"bmp", "-type TrueColorAlpha bmp:-", B8G8R8A8},
        {"bmp", "-alpha off -type Palette -compress None bmp3:-", R5G5B5A1, FiveBits},
        {"bmp", "-alpha off -type Palette -compress RLE bmp:-", R5G5B5A1, FiveBits},
        {"bmp", "-alpha off -colors 12 -compress None bmp3:-", R5G5B5A1, FiveBits},
        {"bmp", "-alpha off -type TrueColor -define bmp:subtype=RGB565 bmp:-", R5G6B5, FiveBits},
        {"bmp", "-alpha off -type TrueColor -define bmp:subtype=RGB555 bmp:-", R5G5B5A1, FiveBits},
        {"tga", "-alpha off -type TrueColor -compress None -orient BottomLeft tga:-", R8G8B8},
        {"tga", "-type TrueColorAlpha -compress RLE -orient TopLeft -set comment hello tga:-", A8R8G8B8},
        {"tga", "-alpha off -type TrueColor -compress RLE -orient BottomLeft tga:-", R8G8B8},
        {"jpg", "-alpha off -sampling-factor 1x1 jpg:-", R8G8B8},
        {"jpg", "-alpha off -sampling-factor 2x2 -interlace JPEG jpg:-", R8G8B8},
        {"jpg", "-alpha off -colorspace Gray jpg:-", R8G8B8},
    };
    for (const auto& [kind, options, format, tolerance] : variants) {
        SCOPED_TRACE(options);
        const std::string file = make(options);
        const ImagePtr image = load(kind, file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getPixelFormat(), format);
        // Both sides decode the same file, so what JPEG lost when it was made does not count, only
        // how it is read.
        EXPECT_LE(largestDifference(rgbaOf(*image), rawOutput(kind, file)), tolerance);
    }
}

TEST_F(ImageFiles, AreWrittenSoThatImageMagickReadsThem) {
    const struct {
        const char* kind;
        std::vector<E_PIXEL_FORMAT> formats;
        int tolerance;
    } cases[] = {{"png", {L8, A8, A8L8, L8A8, R5G6B5, R4G4B4A4, R8G8B8, B8G8R8, A8R8G8B8, B8G8R8A8, A8B8G8R8}, 0},
                 {"tga", {L8, R8G8B8, A8R8G8B8}, 0},
                 {"jpg", {L8}, 3}};
    for (const auto& [kind, formats, tolerance] : cases) {
        for (const E_PIXEL_FORMAT format : formats) {
            const CImage image = makePattern(format);
            // The expected pixels come from the image after its conversion to `format`, so the
            // bits lost in that conversion are not held against the writer.
            EXPECT_LE(largestDifference(rawOutput(kind, write(kind, image, 100)), rgbaOf(image)), tolerance)
                << kind << ' ' << pixel_format::getName(format);
        }
    }

    // PNG stores 16-bit samples high byte first, so the writer has to swap them. ImageMagick's raw
    // output is in the machine's order again, low byte first. The image uses `grey` in place, so
    // the variable has to outlive it.
    uint16_t grey = 0x1234;
    const std::string deep = write("png", CImage(L16, {1, 1}, &grey, true, false));
    EXPECT_EQ(rawOutput("png", deep, 16).substr(0, 2), "\x34\x12");

    // Red and blue differ by 255 here, so a swapped channel order cannot hide within the tolerance
    // of 3.
    CImage orange(B8G8R8A8, core::dimension2di(1, 1));
    orange.fill({255, 128, 0});
    EXPECT_LE(largestDifference(rawOutput("jpg", write("jpg", orange)), bytes({255, 128, 0, 255})), 3);
    // Reads the `picture.jpg` that the line above left in the folder, so the two must stay in this
    // order.
    EXPECT_EQ(magick("picture.jpg -format %Q info:"), "75");

    // Compared without conversion, so the loader must give back the same 16-bit layout and not
    // just similar colours.
    const CImage packed = makePattern(A1R5G5B5);
    EXPECT_EQ(bytesOf(*load("tga", write("tga", packed))), bytesOf(packed));
}

TEST_F(ImageFiles, AreNotReportedAsWrittenWhenTheyWereNot) {
    // Accepts writes until `room` is used up. Once that is negative it stays so, and later writes
    // fail as well.
    struct FullDisk : io::IWriteFile {
        int32_t room = 0;
        int32_t write(const void*, int32_t size) override { return (room -= size) >= 0 ? size : 0; }
        void flush() override {}
        bool seek(long, bool) override { return false; }
        int32_t getPos() const override { return 0; }
        const char* getFileName() const override { return "full"; }
        const char* getFullPath() const override { return "full"; }
    } disk;
    const CImage image = makePattern(R8G8B8);
    for (const char* kind : {"png", "jpg", "tga"}) {
        // One byte too little, so the failure comes only with the last of the output, after the
        // writer has had successful writes. A writer that ignores the result of its final write
        // would be caught here.
        disk.room = static_cast<int32_t>(write(kind, image).size()) - 1;
        EXPECT_FALSE(writerOf(kind)->writeImage(&disk, &image)) << kind;
        EXPECT_EQ(write(kind, CImage(COMPRESSED_RGB_S3TC_DXT1, core::dimension2di(4, 4))), "") << kind;
        EXPECT_EQ(write(kind, CImage(RGBA32F, core::dimension2di(4, 4))), "") << kind;
    }
}

// The entries 0 to 3 are black, red, green and blue; as bytes each is blue, green, red and an
// unused zero.
const std::string Palette = words({0x000000, 0xFF0000, 0x00FF00, 0x0000FF});

/// One letter a pixel: red, green, blue or '.' for black.
std::string lettersOf(const ImagePtr& image) {
    // Gives text for a refused file as well, so that a comparison fails with a message and not
    // with a crash.
    if (!image) return "null";
    std::string letters;
    const std::string rgba = rgbaOf(*image);
    for (size_t i = 0; i < rgba.size(); i += 4) letters += rgba[i] ? 'r' : rgba[i + 1] ? 'g' : rgba[i + 2] ? 'b' : '.';
    return letters;
}

TEST_F(ImageFiles, RunsAreExpandedAndCutToTheImage) {
    // Bottom row: five literals. Then a move one right and one up, and a run that overshoots the row.
    const std::string nibbles = bytes({0, 5, 0x12, 0x31, 0x20, 0, 0, 0, 0, 2, 1, 1, 200, 0x31, 0, 1});
    // The literals 1, 2, 3, 1, 2 fill three bytes and one of padding. After the end of the row,
    // the move leads to x = 1 in the top row, where the run of 200 alternates 3 and 1 and is cut
    // after four pixels. What was skipped stays black, and the top row comes first in the letters.
    EXPECT_EQ(lettersOf(load("bmp", bmp(5, 3, 4, 2, Palette, nibbles))), ".brbr.....rgbrg");
    // A negative height stores the top row first. The move by 255 in both directions leaves the
    // image, so the run of nine after it must draw nothing.
    EXPECT_EQ(lettersOf(load("bmp", bmp(4, -2, 8, 1, Palette, bytes({0, 3, 1, 2, 3, 0, 1, 1, 0, 2, 255, 255, 9, 1})))),
              "rgbr....");
    // The second packet claims 128 red pixels, but only two are left.
    EXPECT_EQ(lettersOf(load("tga", tga(10, 3, 1, 24, bytes({0x80, 1, 0, 0, 0xFF, 0, 0, 1})))), "brr");
}

TEST_F(ImageFiles, OneBitBitmapsAreBlackAndWhiteWhateverTheirPalette) {
    // The palette says red and blue, but the bits 0 and 1 at the top of 0x40 must come out as
    // black and white.
    const ImagePtr image = load("bmp", bmp(2, 1, 1, 0, words({0xFF0000, 0x0000FF}), words({0x40})));
    EXPECT_EQ(rgbaOf(*image), bytes({0, 0, 0, 255, 255, 255, 255, 255}));
}

TEST_F(ImageFiles, BitmapBitsWithoutAnAlphaMaskAreOpaqueOrKept) {
    const std::string masks = words({0xFF0000, 0xFF00, 0xFF}), pixel = bytes({1, 2, 3, 4});
    // The fourth byte is kept as alpha when there are no masks, or only three. A fourth mask that
    // is zero says there is no alpha, so the pixel is opaque.
    EXPECT_EQ(rgbaOf(*load("bmp", bmp(1, 1, 32, 0, "", pixel))), bytes({3, 2, 1, 4}));
    EXPECT_EQ(rgbaOf(*load("bmp", bmp(1, 1, 32, 3, masks, pixel))), bytes({3, 2, 1, 4}));
    EXPECT_EQ(rgbaOf(*load("bmp", bmp(1, 1, 32, 3, masks + words({0}), pixel))), bytes({3, 2, 1, 255}));
    EXPECT_EQ(rgbaOf(*load("bmp", bmp(1, 1, 16, 0, "", words({0x7C00})))), bytes({255, 0, 0, 255}));
    // Four-bit channels are widened to the full range: 1, 2 and 3 become 17, 34 and 51.
    EXPECT_EQ(rgbaOf(*load("bmp", bmp(1, 1, 16, 3, words({0xF00, 0xF0, 0xF}), words({0x123})))),
              bytes({17, 34, 51, 255}));
}

TEST_F(ImageFiles, ContainersBecomeImagesWithTheirLevels) {
    // DXT1 and this ATC format take 8 bytes for a block of 4 x 4, so 8 x 8 needs 32 bytes, and the
    // smaller levels still take a whole block each.
    const std::string chain = std::string(32, 'a') + std::string(8, 'b') + std::string(8, 'c') + std::string(8, 'd');
    // The DDS field counts the top level too, so 4 means three further ones. The ATC header has no
    // such field; its levels follow from the size.
    for (const ImagePtr& image : {load("dds", DDS{8, 8, 4, "DXT1"}.with(chain)), load("atc", atc(8, 8, chain))}) {
        ASSERT_TRUE(image);
        ASSERT_EQ(image->getFurtherLevelCount(), 3u);
        EXPECT_EQ(*image->getData(2), 'c');
    }
    // PVRTC at two bits stores no less than 16 x 8 pixels, which makes 32 bytes even for 8 x 8.
    const std::string pvrtc = PVR{8, 8, 0, PVR::PVRTC2 | PVR::Alpha}.with(std::string(32, 'a'));
    // The length of 8 takes in the literal's closing zero, which belongs to the prefix that the
    // loader has to step over.
    EXPECT_EQ(load("pvr", std::string("BTEXpvr", 8) + pvrtc)->getPixelFormat(), COMPRESSED_RGBA_PVRTC_2BPP);
}

TEST_F(ImageFiles, HeadersThatLieAreRefusedWithAnError) {
    const std::string row = words({0});
    // The first two use colour 4 of a palette that ends at 3, once plainly and once in a run. The
    // next two put the pixels inside the header and far past the end. A size of 65536 x 65536 x 4
    // bytes wraps to 0 in 32 bits, and INT32_MIN has no positive counterpart. The other bitmaps
    // have a compression that does not fit the depth, masks wider than the pixel, and a
    // compression that is not supported.
    const std::pair<const char*, std::string> files[] = {
        {"bmp", bmp(1, 1, 8, 0, Palette, words({4}))},
        {"bmp", bmp(2, 1, 8, 1, Palette, bytes({2, 4, 0, 1}))},
        {"bmp", patched(bmp(1, 1, 8, 0, Palette, row), 10, 2)},
        {"bmp", patched(bmp(1, 1, 8, 0, Palette, row), 10, 0x7FFFFFFF)},
        {"bmp", bmp(65536, 65536, 32, 0, "", row)},
        {"bmp", bmp(1, INT32_MIN, 32, 0, "", row)},
        {"bmp", bmp(1, 1, 24, 1, "", row)},
        {"bmp", bmp(1, 1, 16, 3, words({0xFF0000, 0xFF00, 0xFF}), row)},
        {"bmp", bmp(1, 1, 8, 4, Palette, row)},
        {"tga", tga(10, 65535, 65535, 32, row)},
        {"tga", tga(2, 1, 1, 8, row)},
        {"tga", tga(1, 1, 1, 24, row)},
        {"dds", DDS{0x40000, 0x40000, 0, "DXT5"}.with(std::string(16, 'a'))},
        {"pvr", PVR{64, 64}.with(row)},
        {"atc", atc(8, 8, std::string(32, 'a'))},
    };
    for (const auto& file : files) {
        m_log.clear();
        EXPECT_FALSE(load(file.first, file.second)) << &file - files;
        // The loop variable is a reference into the array, so the difference is the entry's index.
        // One error is expected, neither silence nor a second report of the same fault.
        EXPECT_EQ(m_log.errors().size(), 1u) << &file - files;
    }
}

/// Big-endian, as PNG and JPEG spell their numbers.
std::string bigEndian(uint32_t value, size_t size) {
    // `size` may be at most 4, as a shift by 32 or more is undefined. With 2, the upper half of
    // the value is dropped.
    std::string spelt(size, '\0');
    for (size_t i = 0; i < size; ++i) spelt[i] = static_cast<char>(value >> 8 * (size - 1 - i));
    return spelt;
}

/// Black grey of a bit a pixel, its rows deflated.
std::string png(uint32_t width, uint32_t height) {
    // The length counts the data alone, while the checksum covers the type and the data.
    const auto chunk = [](std::string_view type, const std::string& data) {
        const std::string body = std::string(type) + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return bigEndian(static_cast<uint32_t>(data.size()), 4) + body + bigEndian(static_cast<uint32_t>(crc), 4);
    };
    // Each row starts with a byte for its filter, and zero means none. A width of 4 therefore
    // takes two bytes a row.
    const std::string rows(((width + 7) / 8 + 1) * size_t{height}, '\0');
    // `compress` reads `size` as the room available and sets it to the length used, so the string
    // has to be cut afterwards.
    uLongf size = compressBound(rows.size());
    std::string deflated(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                       rows.size()),
              Z_OK);
    deflated.resize(size);
    constexpr uint8_t Grey = 0;
    return "\x89PNG\r\n\x1A\n" + chunk("IHDR", bigEndian(width, 4) + bigEndian(height, 4) + bytes({1, Grey, 0, 0, 0})) +
           chunk("IDAT", deflated) + chunk("IEND", "");
}

/// Baseline grey whose blocks are all the middle grey: one code a table, the zero difference and the end of block,
/// two bits a block.
std::string jpeg(uint32_t width, uint32_t height) {
    // The length counts its own two bytes but not the marker.
    const auto segment = [](uint8_t marker, const std::string& data) {
        return bytes({0xFF, marker}) + bigEndian(static_cast<uint32_t>(data.size() + 2), 2) + data;
    };
    // Sixteen counts, one for each code length, and then the symbols: here a single code of one
    // bit for the symbol 0. The same table serves both uses, as 0 means no difference in one and
    // the end of the block in the other.
    const std::string oneCode = bytes({1}) + std::string(15, '\0') + bytes({0});
    // For 4096 x 4096 this is 512 x 512 blocks, whose two zero bits each make 65536 bytes of scan
    // data.
    const size_t blocks = size_t{(width + 7) / 8} * ((height + 7) / 8);
    return bytes({0xFF, 0xD8}) + segment(0xDB, bytes({0}) + std::string(64, '\1')) +
           segment(0xC0, bytes({8}) + bigEndian(height, 2) + bigEndian(width, 2) + bytes({1, 1, 0x11, 0})) +
           segment(0xC4, bytes({0x00}) + oneCode + bytes({0x10}) + oneCode) +
           segment(0xDA, bytes({1, 1, 0x00, 0, 63, 0})) + std::string((blocks * 2 + 7) / 8, '\0') + bytes({0xFF, 0xD9});
}

// A header can claim any size, and a run-length file of a few bytes backs any claim. An image from a file holds no
// more pixels than the largest texture that the game's graphics chips take, 4096 x 4096, so that no claim costs more.
TEST_F(ImageFiles, HoldAtMostTheLargestTexturesPixels) {
    const auto files = [](uint32_t width, uint32_t height) -> std::vector<std::pair<const char*, std::string>> {
        const size_t pixels = size_t{width} * height;
        // Spelled low byte first this is 0, 1, 0, 0, and the pair 0, 1 ends a run-length bitmap.
        const uint32_t endOfBitmap = 0x100;
        std::string runs;
        // One packet of three bytes stands for 128 pixels, and the sizes used below are multiples
        // of that.
        for (size_t i = 0; i < pixels / 128; ++i) runs += bytes({0xFF, 0x00, 0x80});
        // An ATC file always brings its whole chain.
        const uint32_t atcChain = pixel_format::computeSizeInBytes(
            COMPRESSED_ATC_RGB, width, height, pixel_format::computeMipmapCount(width, height), false);
        return {
            {"bmp",
             bmp(static_cast<int32_t>(width), static_cast<int32_t>(height), 8, 1, Palette, words({endOfBitmap}))},
            {"bmp", bmp(static_cast<int32_t>(width), -static_cast<int32_t>(height), 4, 2, Palette, bytes({0, 1}))},
            {"tga", tga(10, width, height, 16, runs)},
            {"png", png(width, height)},
            {"jpg", jpeg(width, height)},
            {"dds", DDS{width, height, 0, "DXT1"}.with(std::string(pixels / 2, '\0'))},
            {"pvr", PVR{width, height, 0, PVR::PVRTC4}.with(std::string(pixels / 2, '\0'))},
            {"atc", atc(width, height, std::string(atcChain, '\0'))},
        };
    };
    for (const auto& [kind, file] : files(4096, 4096)) {
        m_log.clear();
        const ImagePtr image = load(kind, file);
        ASSERT_TRUE(image) << kind << ": " << testing::PrintToString(m_log.lines());
        EXPECT_EQ(image->getDimension(), core::dimension2di(4096, 4096)) << kind;
    }
    // The PNG loader adds a line of its own.
    for (const auto& [width, height] : {std::pair{4096u, 4097u}, {16384u, 1025u}}) {
        // The first size is one row over the limit. The second is one row over 16384 x 1024, which
        // has as many pixels as 4096 x 4096. The message must be the one about the size, so that
        // check has to come before any complaint about the data, which for some formats is also
        // short here.
        for (const auto& [kind, file] : files(width, height)) {
            m_log.clear();
            EXPECT_FALSE(load(kind, file)) << kind;
            const std::vector<std::string> errors = m_log.errors();
            // Compared as a string_view because `==` on two `const char*` would compare addresses.
            EXPECT_EQ(errors.size(), kind == std::string_view("png") ? 2u : 1u) << kind;
            EXPECT_EQ(errors.empty() ? "" : errors[0],
                      "loading file: size " + std::to_string(width) + "x" + std::to_string(height) + "x1 not supported")
                << kind;
        }
    }
}

// A text chunk of a PNG of a few hundred bytes claimed 1.4 GB, which the library set aside before it found the file
// short.
TEST_F(ImageFiles, APngChunkIsGivenNoMoreMemoryThanTheFileHolds) {
    std::string file = png(4, 4);
    // The signature takes 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, so 33 is where the
    // next chunk begins. The zero that ends the keyword is added separately, since a literal would
    // stop there.
    file.insert(33, bigEndian(1448223013, 4) + "tEXtTitle" + std::string(1, '\0') + "a hundred bytes");
    const support::LargestAllocation largest;
    EXPECT_FALSE(load("png", file));
    EXPECT_LT(largest.bytes(), size_t{1} << 20);
    // The same picture without the added chunk loads, so it was the chunk that led to the refusal.
    EXPECT_TRUE(load("png", png(4, 4)));
}

TEST_F(ImageFiles, GiveNullWhenCutShortAndSurviveDamage) {
    // Serves two files: as four plain pixels of 16 bits, and as a run of three pixels of 24 bits
    // followed by a single one.
    const std::string runs = bytes({0x82, 1, 2, 3, 0, 4, 5, 6});
    // Each file spelled out here ends with the last byte that its header calls for, so that even a
    // cut of one byte has to be noticed.
    const std::pair<const char*, std::string> files[] = {
        {"png", make("-strip png32:-")},
        {"jpg", make("-strip jpg:-")},
        {"bmp", bmp(4, 2, 24, 0, "", std::string(24, 'a'))},
        {"bmp", bmp(2, 2, 8, 1, Palette, bytes({2, 1, 0, 0, 2, 3, 0, 1}))},
        {"tga", tga(2, 2, 2, 16, runs)},
        {"tga", tga(10, 2, 2, 24, runs)},
        {"dds", DDS{4, 4, 3, "DXT1"}.with(std::string(24, 'a'))},
        {"pvr", PVR{2, 2, 1, PVR::RGBA8888 | PVR::Mipmaps}.with(std::string(20, 'a'))},
        {"atc", atc(4, 4, std::string(24, 'a'))},
    };
    // Left at its default seed, so that a failure comes back with the same damage on the next run.
    std::mt19937 random;
    for (const auto& [kind, whole] : files) {
        ASSERT_TRUE(load(kind, whole)) << kind;
        for (size_t size = 0; size < whole.size(); ++size) {
            ASSERT_FALSE(load(kind, whole.substr(0, size))) << kind << " cut to " << size;

            std::string damaged = whole;
            damaged[size] = static_cast<char>(random());
            const ImagePtr image = load(kind, damaged);
            // Damage may go unnoticed, for example in a colour, so both outcomes are allowed. An
            // image that does come back must hold all the bytes that its format and size call for,
            // or reading its pixels would run past the end.
            if (!image) continue;
            const auto needed =
                pixel_format::computeSizeInBytes(image->getPixelFormat(), image->getWidth(), image->getHeight());
            ASSERT_GE(image->getDataSize(), needed) << kind << " damaged at " << size;
        }
    }
}

}  // namespace
}  // namespace kelvor::video
