/*
 * Loads true-colour TGA files of 16, 24 or 32 bits, plain or run-length packed. loadImage reads
 * from the current position, so the file must stand at its header; isALoadableFileFormat looks for
 * the signature at the end and leaves the file there. The stored pixels go straight into the
 * image's buffer, through expandPackets if packed, and are then converted in place.
 */
#include "kelvor/video/image/PixelConversion.h"
#include "kelvor/video/image/formats/ImageFiles.h"
#include "kelvor/video/image/formats/TGA.h"
#include "platform/Bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelvor::video {
namespace formats {
namespace {

using enum E_PIXEL_FORMAT;

constexpr size_t MaxPacketPixels = 128;

/// False when the packets end before the pixels do. What a last packet holds too much is dropped.
bool expandPackets(std::span<const std::byte> packets, size_t pixelSize, std::span<uint8_t> pixels) {
    constexpr uint8_t RunBit = 0x80;
    platform::ByteReader reader(packets);
    while (!pixels.empty()) {
        const auto head = reader.read<uint8_t>();
        // The low seven bits hold the pixel count less one. With three-byte pixels, 0x83 is a run
        // of 4 pixels that fills 12 bytes from 3 stored ones, while 0x03 is followed by all 12.
        const size_t size = std::min((head % MaxPacketPixels + 1) * pixelSize, pixels.size());
        const std::span<const std::byte> stored = reader.readBytes(head & RunBit ? pixelSize : size);
        if (!reader.ok()) return false;
        // A run repeats its one pixel, and a raw packet is copied in a single pass. The output
        // must hold a whole number of pixels, or the last copy of a run would pass its end.
        for (size_t at = 0; at < size; at += stored.size()) std::memcpy(&pixels[at], stored.data(), stored.size());
        pixels = pixels.subspan(size);
    }
    return true;
}

ImagePtr fail(const char* message, const io::IReadFile& file) {
    os::Printer::log(message, file.getFileName(), ELL_ERROR);
    return nullptr;
}

ImagePtr failShort(const io::IReadFile& file) {
    logLoadError(file, "read error");
    return nullptr;
}

class CImageLoaderTGA final : public IImageLoader {
public:
    bool isALoadableFileExtension(const char* fileName) const override {
        return nameContains(fileName, {".tga", ".TGA"});
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override {
        return file && file->getSize() >= std::ssize(tga::Footer) &&
               file->seek(file->getSize() - std::ssize(tga::Signature)) && readsAs(*file, tga::Signature);
    }

    ImagePtr loadImage(io::IReadFile* file) const override {
        if (!file) return nullptr;
        tga::SHeader header;
        if (!readRecord(*file, header)) return failShort(*file);
        // Entry sizes round up to whole bytes, so 15 bits take 2. A true-colour file may carry a
        // colour map too, and it has to be skipped to reach the pixels.
        const int colorMapSize =
            header.colorMapType != 0 ? header.colorMapLength * ((header.colorMapEntryBits + 7) / 8) : 0;
        if (!file->seek(header.identifierLength + colorMapSize, true)) return failShort(*file);

        const uint8_t depth = header.pixelDepth;
        if (depth != 16 && depth != 24 && depth != 32) return fail("Unsupported TGA format", *file);
        const bool runLength = header.imageType == tga::ImageType::RunLengthTrueColor;
        if (!runLength && header.imageType != tga::ImageType::TrueColor)
            return fail("Unsupported TGA file type", *file);

        // Before the image is made, so that a few bytes of header cannot ask for a great deal of memory.
        const uint64_t mostPixels = uint64_t{getRemainingSize(*file)} / (depth / 8) * (runLength ? MaxPacketPixels : 1);
        // With 1000 bytes left at 24 bits, at most 333 plain pixels can follow, or 333 * 128 =
        // 42624 packed ones.
        if (uint64_t{header.width} * header.height > mostPixels) return failShort(*file);

        const E_PIXEL_FORMAT stored = depth == 16 ? A1R5G5B5 : depth == 24 ? B8G8R8 : B8G8R8A8;
        const E_PIXEL_FORMAT format = depth == 16 ? A1R5G5B5 : depth == 24 ? R8G8B8 : A8R8G8B8;
        ImagePtr image = createImageFor(*file, format, header.width, header.height);
        if (!image) return nullptr;

        const std::span pixels(image->getData(), image->getDataSize());
        const bool complete = runLength ? expandPackets(file->readRemaining(), depth / 8, pixels)
                                        : file->readExactly(pixels.data(), pixels.size());
        if (!complete) return failShort(*file);
        // Source and target are the same buffer, which works because each stored format has the
        // same pixel size as its final one. Rows are flipped unless the descriptor says that the
        // top one comes first.
        pixel_format::convert(stored, pixels.data(), 0, format, pixels.data(), 0, header.width, header.height,
                              !(header.descriptor & tga::TopRowFirst));
        return image;
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageLoader> createImageLoaderTGA() {
    return makeRef<formats::CImageLoaderTGA>();
}

}  // namespace kelvor::video
