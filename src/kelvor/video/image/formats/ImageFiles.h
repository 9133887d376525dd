#pragma once

#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageLoader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>

/// What the loaders and writers of the image formats share.
namespace kelvor::video::formats {

using ImagePtr = boost::intrusive_ptr<CImage>;

bool nameContains(const char* name, std::initializer_list<std::string_view> parts);
bool nameEndsWith(const char* name, std::initializer_list<std::string_view> extensions);

/// Whether these bytes come next in the file.
bool readsAs(io::IReadFile& file, std::string_view signature);

/// For headers with an asserted layout.
template <class Record>
requires std::has_unique_object_representations_v<Record>
bool readRecord(io::IReadFile& file, Record& record) {
    return file.readExactly(&record, sizeof(record));
}

bool writeAll(io::IWriteFile& file, const void* bytes, size_t size);

inline uint32_t getRemainingSize(const io::IReadFile& file) {
    return file.getSize() > file.getPos() ? static_cast<uint32_t>(file.getSize() - file.getPos()) : 0;
}

/// Logs "loading <file>: <reason>" as an error.
[[gnu::format(printf, 2, 3)]] void logLoadError(const io::IReadFile& file, const char* reason, ...);

/// The most pixels that an image read from a file holds (each level's, slices together): those of a texture of
/// 4096 x 4096, the largest that the game's graphics chips take. A header can claim any size, and a run-length file of
/// a few bytes backs any claim, while decoding is work and memory for every pixel claimed.
inline constexpr uint64_t MaxFilePixels = 4096 * 4096;

/// Whether a size from a header can be worked with; logged when not. Each of `faces` holds `depth` slices of
/// `width` x `height`: a face is held to MaxFilePixels, and the faces together to the decode limit.
bool checkSize(const io::IReadFile& file, E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth = 1,
               uint32_t faces = 1);
/// Whether the texture that a container's header describes can be worked with, every face and slice counted.
bool checkSize(const io::IReadFile& file, const STextureDesc& description);

/// An image to decode the file into; null, and logged, for an impossible size or without memory.
ImagePtr createImageFor(const io::IReadFile& file, E_PIXEL_FORMAT format, uint32_t width, uint32_t height);

/// An image over the file's next `dataSize` bytes, a packed mip chain.
/// Null, and not logged, when the file is shorter than that or the bytes are too few for the levels.
ImagePtr readMipChain(io::IReadFile& file, E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t dataSize,
                      uint32_t furtherLevels);

/// Little-endian texels, top row first, from the file's position to its end.
class CPlainDataInfo final : public IImageLoader::IDataInfo {
public:
    explicit CPlainDataInfo(const io::IReadFile& file, uint32_t level0Pitch = 0)
        : m_size(getRemainingSize(file)), m_level0Pitch(level0Pitch) {}

    uint32_t getFileDataSize() const override { return m_size; }
    uint32_t getFilePitch(uint8_t level) const override { return level == 0 ? m_level0Pitch : 0; }
    bool isLittleEndian() const override { return true; }
    bool needsFlip() const override { return false; }

private:
    uint32_t m_size;
    uint32_t m_level0Pitch;
};

}  // namespace kelvor::video::formats
