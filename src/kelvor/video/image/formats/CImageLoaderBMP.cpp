/*
 * Decodes BMP files that hold palette indices, run-length codes or direct colours. The loader
 * checks the signature and the header, then a `Decoder` takes the rest of the file into memory and
 * splits it into a table and the pixels. Indexed images become R5G5B5A1 through the palette; the
 * others are converted to a format close to the stored one. `findPixels` must succeed before
 * either path, as both use the spans and the pitch that it sets. Both may also change the loaded
 * bytes in place, to make colours opaque.
 */
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/video/image/PixelConversion.h"
#include "kelvor/video/image/formats/ImageFiles.h"
#include "platform/Bytes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace kelvor::video {
namespace formats {
namespace {

using enum E_PIXEL_FORMAT;

constexpr std::string_view Signature = "BM";

// The values are those of the file's field, so their order matters. `loadImage` refuses greater
// ones.
enum class Compression : uint32_t { None, RLE8, RLE4, BitFields };

/// What follows the signature: the rest of the file header, and the information header's first version.
struct SHeader {
    // The signature stays outside the struct, because its two bytes would put padding before the
    // 32-bit fields.
    uint32_t fileSize, reserved, dataOffset;
    uint32_t infoSize;
    int32_t width, height;  ///< Rows are bottom-up unless the height is negative.
    uint16_t planes, bitsPerPixel;
    Compression compression;
    uint32_t dataSize;
    uint32_t unused[4];
};
constexpr uint32_t FileHeaderSize = 14, FirstInfoSize = 40, HeadersSize = FileHeaderSize + FirstInfoSize;
static_assert(Signature.size() + sizeof(SHeader) == HeadersSize);

/// Calls `put(x, y, index)` for each pixel that the runs cover, which need not lie inside the image.
template <class Put>
void walkRuns(std::span<const std::byte> data, bool nibbles, Put put) {
    // These count as escapes only after a zero count; a value from 3 up is instead the number of
    // literal pixels that follow.
    enum Escape { EndOfLine, EndOfBitmap, Move };
    // The high nibble comes first: a run of 3 with the value 0x5A gives 5, 10, 5.
    const auto pick = [nibbles](uint8_t byte, size_t i) -> uint8_t {
        return !nibbles ? byte : i % 2 == 0 ? byte >> 4 : byte & 0xF;
    };
    platform::ByteReader reader(data);
    for (size_t x = 0, y = 0; reader.remaining() >= 2;) {
        const auto count = reader.read<uint8_t>(), value = reader.read<uint8_t>();
        if (count > 0) {
            for (size_t i = 0; i < count; ++i) put(x++, y, pick(value, i));
        } else if (value == EndOfBitmap) {
            return;
        } else if (value == EndOfLine) {
            x = 0;
            ++y;
        } else if (value == Move) {
            x += reader.read<uint8_t>();
            y += reader.read<uint8_t>();
        } else {
            // Literals fill an even number of bytes. Five nibbles take (5 + 1) / 2 = 3 bytes, and
            // the `skip` below passes one more.
            const size_t size = nibbles ? (value + 1) / 2 : value;
            const std::span<const std::byte> literals = reader.readBytes(size);
            // At least 3 pixels are expected here, so an empty span means that the data ended
            // early, and indexing it would be out of bounds.
            if (literals.empty()) return;
            for (size_t i = 0; i < value; ++i)
                put(x++, y, pick(std::to_integer<uint8_t>(literals[nibbles ? i / 2 : i]), i));
            reader.skip(size % 2);
        }
    }
}

/// Whether every index names one of the palette's `count` entries.
bool fitPalette(std::span<const uint8_t> indices, uint32_t count) {
    // Marks the values in use first and then looks only at the marks from `count` on: with 16
    // entries, an index of 20 sets `used[20]` and the result is false. The `min` keeps the start
    // inside the array.
    std::array<bool, 256> used{};
    for (const uint8_t index : indices) used[index] = true;
    return std::none_of(used.begin() + std::min<size_t>(count, used.size()), used.end(), std::identity());
}

template <class Word>
void setBits(std::span<std::byte> pixels, uint32_t bits) {
    // Copies each word because the bytes need not be aligned. Row padding is changed as well,
    // which does no harm: rows start at multiples of four bytes, so the words stay in step with
    // the pixels.
    for (size_t at = 0; at + sizeof(Word) <= pixels.size(); at += sizeof(Word)) {
        Word word;
        std::memcpy(&word, &pixels[at], sizeof(word));
        word |= static_cast<Word>(bits);
        std::memcpy(&pixels[at], &word, sizeof(word));
    }
}

class Decoder {
public:
    /// The file stands just after the header.
    Decoder(io::IReadFile& file, const SHeader& header)
        : m_file(file),
          m_header(header),
          m_width(static_cast<uint32_t>(header.width)),
          m_height(static_cast<uint32_t>(std::llabs(header.height))),
          m_bottomUp(header.height > 0),
          m_rest(file.readRemaining()) {}

    ImagePtr decode() {
        const uint32_t bits = m_header.bitsPerPixel;
        const bool palettized = bits == 1 || bits == 4 || bits == 8;
        if (!palettized && bits != 16 && bits != 24 && bits != 32) return nullptr;
        // The size check comes first because `findPixels` multiplies the width in 32 bits and
        // subtracts 1 from the height. B8G8R8A8 stands for the widest pixel accepted above.
        if (!checkSize(m_file, B8G8R8A8, m_width, m_height) || !findPixels()) return nullptr;
        return palettized ? decodeIndices() : decodeColors();
    }

private:
    bool isRunLength() const {
        return m_header.compression == Compression::RLE8 || m_header.compression == Compression::RLE4;
    }

    bool fail(const char* reason) const {
        logLoadError(m_file, "%s", reason);
        return false;
    }

    bool findPixels() {
        // Added in 64 bits, since a huge `infoSize` would wrap and look small. The check below
        // also ensures that `infoSize` is at least 40 and that the table reaches past the
        // information header, on which `readPalette` relies.
        const uint64_t headersSize = uint64_t{FileHeaderSize} + m_header.infoSize;
        if (headersSize < HeadersSize || m_header.dataOffset < headersSize) return fail("corrupt header");
        // `walkRuns` chooses between bytes and nibbles by the compression alone, so the depth has
        // to agree. This also keeps run-length data away from `decodeColors`.
        if (isRunLength() && m_header.bitsPerPixel != (m_header.compression == Compression::RLE8 ? 8 : 4)) {
            return fail("corrupt header");
        }
        // `m_rest` begins at byte 54 of the file. A data offset of 1078 thus leaves a table of
        // 1024 bytes, room for 256 palette entries.
        const size_t tableSize = m_header.dataOffset - HeadersSize;
        if (tableSize > m_rest.size()) return fail("read error");
        m_table = std::span(m_rest).first(tableSize);
        m_pixels = std::span(m_rest).subspan(tableSize);

        // Rows are padded to four bytes: 3 pixels of 24 bits take 9 bytes, at a pitch of 12.
        const uint32_t rowSize = (m_width * m_header.bitsPerPixel + 7) / 8;
        m_pitch = (rowSize + 3) & ~3u;
        // The last row may lack its padding, so two such rows need 12 + 9 = 21 bytes. Run-length
        // data has no fixed size; when the header gives 0, everything up to the end of the file is
        // used.
        const size_t size = !isRunLength()           ? size_t{m_pitch} * (m_height - 1) + rowSize
                            : m_header.dataSize != 0 ? m_header.dataSize
                                                     : m_pixels.size();
        if (size > m_pixels.size()) return fail("read error");
        m_pixels = m_pixels.first(size);
        return true;
    }

    /// One byte a pixel, in the file's row order, from rows of packed indices.
    std::vector<uint8_t> readIndices() const {
        std::vector<uint8_t> indices(size_t{m_width} * m_height);
        uint8_t identity[MaxColors];
        // With a palette that maps each index to itself, unpacking only widens the packed indices
        // to bytes.
        for (size_t i = 0; i < MaxColors; ++i) identity[i] = static_cast<uint8_t>(i);
        pixel_format::unpackPalettized(m_pixels.data(), m_pitch, static_cast<uint8_t>(m_header.bitsPerPixel), L8,
                                       identity, indices.data(), m_width, m_width, m_height);
        return indices;
    }

    /// Expands the runs into the image, whose pixels that no run reaches take the palette's first colour. The work
    /// is a fill and what the runs cover, so that a small file that claims a large image costs little more than the
    /// memory. False when an index lies beyond the palette.
    bool drawRuns(CImage& image, std::span<const uint16_t> palette) const {
        // The background fill below needs a first entry.
        if (palette.empty()) return false;
        uint8_t* const pixels = image.getData();
        const uint32_t pitch = image.getPitch();
        const auto rowAt = [&](size_t y) { return pixels + (m_bottomUp ? m_height - 1 - y : y) * size_t{pitch}; };
        // Draws the background into the first row in memory, then copies that row to the others.
        for (uint32_t x = 0; x < m_width; ++x)
            std::memcpy(pixels + x * sizeof(uint16_t), &palette[0], sizeof(uint16_t));
        for (uint32_t y = 1; y < m_height; ++y) std::memcpy(pixels + y * size_t{pitch}, pixels, pitch);

        bool fits = true;
        walkRuns(m_pixels, m_header.compression == Compression::RLE4, [&](size_t x, size_t y, uint8_t index) {
            // Runs may leave the image; those pixels are dropped before their index is checked, so
            // they cannot make the file fail.
            if (x >= m_width || y >= m_height) return;
            if (index < palette.size())
                std::memcpy(rowAt(y) + x * sizeof(uint16_t), &palette[index], sizeof(uint16_t));
            else
                fits = false;
        });
        return fits;
    }

    /// Fills the palette with R5G5B5A1 and returns the number of its entries.
    uint32_t readPalette(std::span<uint16_t> palette) const {
        if (m_header.bitsPerPixel == 1) {
            // The lowest bit is alpha, so 0x0001 is opaque black.
            constexpr uint16_t Black = 0x0001, White = 0xFFFF;
            palette[0] = Black;
            palette[1] = White;
            return 2;
        }
        // A longer information header keeps its additional fields in front of the palette, so they
        // are skipped. The count below is limited to whole entries that the table holds, and to
        // the room in `palette`.
        const std::span<std::byte> entries = m_table.subspan(m_header.infoSize - FirstInfoSize);
        const auto count = static_cast<uint32_t>(std::min(entries.size() / sizeof(uint32_t), palette.size()));
        // The fourth byte of an entry is not used as alpha; it is filled before the conversion so
        // that the colours come out opaque.
        setBits<uint32_t>(entries, pixel_format::getDescriptor(B8G8R8A8).Masks[pixel_format::EC_ALPHA]);
        pixel_format::convert(B8G8R8A8, entries.data(), 0, R5G5B5A1, palette.data(), 0, count, 1);
        return count;
    }

    ImagePtr decodeIndices() const {
        const core::SScopedProcessArray<uint16_t> palette(MaxColors);
        const std::span<const uint16_t> colors = palette.span().first(readPalette(palette.span()));
        if (isRunLength()) {
            ImagePtr image = createImageFor(m_file, R5G5B5A1, m_width, m_height);
            // A null image is returned here too, so the message at the end is left to bad indices.
            if (!image || drawRuns(*image, colors)) return image;
        } else {
            const std::vector<uint8_t> indices = readIndices();
            // `unpackPalettized` is not told how many colours there are, so the indices have to be
            // checked before it looks them up.
            if (fitPalette(indices, static_cast<uint32_t>(colors.size()))) {
                ImagePtr image = createImageFor(m_file, R5G5B5A1, m_width, m_height);
                if (image) {
                    pixel_format::unpackPalettized(indices.data(), m_width, 8, R5G5B5A1, palette.data(),
                                                   image->getData(), image->getPitch(), m_width, m_height, m_bottomUp);
                }
                return image;
            }
        }
        fail("index beyond the palette");
        return nullptr;
    }

    /// The format of the stored pixels, in which bits that carry no alpha are set so that they read as opaque.
    E_PIXEL_FORMAT prepareColors() const {
        const bool sixteen = m_header.bitsPerPixel == 16;
        // Here neither the compression field nor any masks are consulted.
        if (m_header.bitsPerPixel == 24) return B8G8R8;
        if (m_header.compression != Compression::BitFields) {
            if (sixteen)
                setBits<uint16_t>(m_pixels, pixel_format::getDescriptor(A1R5G5B5).Masks[pixel_format::EC_ALPHA]);
            return sixteen ? A1R5G5B5 : B8G8R8A8;
        }

        // The masks are the first words after the 40-byte header, whether they belong to a longer
        // header or stand on their own.
        platform::ByteReader masks(m_table);
        const auto red = masks.read<uint32_t>(), green = masks.read<uint32_t>(), blue = masks.read<uint32_t>();
        // The bits that no colour claims are looked up as alpha. Masks 0x7C00, 0x3E0 and 0x1F in
        // 16 bits leave 0x8000, which matches A1R5G5B5.
        const uint32_t free = ~(red | green | blue) & (sixteen ? 0xFFFF : ~0u);
        const E_PIXEL_FORMAT format = pixel_format::getFormat(red, green, blue, free);
        // The depth is compared too, because masks wider than a 16-bit pixel could match a format
        // of another size.
        if (!masks.ok() || pixel_format::getDescriptor(format).BitsPerPixel != m_header.bitsPerPixel) return Unknown;

        // A fourth mask equal to the free bits means that the file stores real alpha, which is
        // kept. Otherwise the free bits are set; with 32 bits this happens only if the table holds
        // a fourth mask, and without one the pixels stay as stored.
        const bool alphaIsFree = masks.read<uint32_t>() == free;
        if (sixteen && !alphaIsFree) setBits<uint16_t>(m_pixels, free);
        if (!sixteen && !alphaIsFree && masks.ok()) setBits<uint32_t>(m_pixels, free);
        return format;
    }

    ImagePtr decodeColors() const {
        // Must run before the conversion, since it may set alpha bits in `m_pixels`.
        const E_PIXEL_FORMAT stored = prepareColors();
        if (stored == Unknown) {
            os::Printer::log("BMP format not supported", ELL_ERROR);
            return nullptr;
        }
        // The nearest format that the graphics chip takes as it is.
        const E_PIXEL_FORMAT format = stored == A1R5G5B5   ? R5G5B5A1
                                      : stored == A4R4G4B4 ? R4G4B4A4
                                      : stored == B8G8R8   ? R8G8B8
                                                           : stored;
        ImagePtr image = createImageFor(m_file, format, m_width, m_height);
        if (image) {
            pixel_format::convert(stored, m_pixels.data(), m_pitch, format, image->getData(), 0, m_width, m_height,
                                  m_bottomUp);
        }
        return image;
    }

    // As many as an 8-bit index can address.
    static constexpr size_t MaxColors = 256;

    const io::IReadFile& m_file;
    SHeader m_header;
    uint32_t m_width;
    uint32_t m_height;
    bool m_bottomUp;
    uint32_t m_pitch = 0;
    // Owns the bytes that `m_table` and `m_pixels` point into. It must not be resized once they
    // are set, and a copied decoder would still point into the first one's bytes.
    std::vector<std::byte> m_rest;
    /// Between the header and the pixels: channel masks, later versions' fields and the palette.
    std::span<std::byte> m_table;
    std::span<std::byte> m_pixels;
};

class CImageLoaderBMP final : public IImageLoader {
public:
    bool isALoadableFileExtension(const char* fileName) const override {
        return nameContains(fileName, {".bmp", ".BMP"});
    }
    bool isALoadableFileFormat(io::IReadFile* file) const override { return file && readsAs(*file, Signature); }

    ImagePtr loadImage(io::IReadFile* file) const override {
        // The check also takes the file past the signature, where the header is read next.
        if (!isALoadableFileFormat(file)) return nullptr;
        SHeader header;
        if (!readRecord(*file, header)) {
            logLoadError(*file, "read error");
            return nullptr;
        }
        // Refused here because the decoder would take an unknown value for uncompressed data.
        if (header.compression > Compression::BitFields) {
            os::Printer::log("Compression mode not supported.", ELL_ERROR);
            return nullptr;
        }
        return Decoder(*file, header).decode();
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageLoader> createImageLoaderBMP() {
    return makeRef<formats::CImageLoaderBMP>();
}

}  // namespace kelvor::video
