/*
 * Writes an uncompressed true-color TGA: a header, the rows from top to bottom, then the footer.
 * Each row is converted into one reused buffer, so no second copy of the whole image is needed. A
 * failed conversion or write returns false at once and leaves in the file what was already
 * written.
 */
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/image/PixelConversion.h"
#include "kelvor/video/image/formats/ImageFiles.h"
#include "kelvor/video/image/formats/TGA.h"

namespace kelvor::video {
namespace formats {
namespace {

class CImageWriterTGA final : public IImageWriter {
public:
    bool isAWriteableFileExtension(const char* fileName) const override {
        return nameContains(fileName, {".tga", ".TGA"});
    }

    bool writeImage(io::IWriteFile* file, const CImage* image, uint32_t) const override {
        using enum E_PIXEL_FORMAT;
        if (!file || !image || !image->getData() || pixel_format::isCompressed(image->getPixelFormat())) return false;

        const uint8_t bits = pixel_format::getDescriptor(image->getPixelFormat()).BitsPerPixel;
        // The choice goes by pixel width alone: 16 bits become A1R5G5B5, 24 become B8G8R8, and any
        // other width, such as that of L8, becomes 32-bit B8G8R8A8.
        const E_PIXEL_FORMAT stored = bits == 16 ? A1R5G5B5 : bits == 24 ? B8G8R8 : B8G8R8A8;
        // The struct goes to the file as it lies in memory, so it depends on SHeader being packed
        // to 18 bytes. A 16-bit image gets the descriptor 0x20 | 0x01 = 0x21.
        const tga::SHeader header{
            .width = static_cast<uint16_t>(image->getWidth()),
            .height = static_cast<uint16_t>(image->getHeight()),
            .pixelDepth = pixel_format::getDescriptor(stored).BitsPerPixel,
            .descriptor = static_cast<uint8_t>(tga::TopRowFirst | (stored == A1R5G5B5 ? tga::OneAlphaBit : 0))};
        if (!writeAll(*file, &header, sizeof(header))) return false;

        const core::SScopedProcessArray<uint8_t> row(pixel_format::computePitch(stored, header.width));
        for (size_t y = 0; y < header.height; ++y) {
            const uint8_t* const source = image->getData() + y * image->getPitch();
            if (!pixel_format::convert(image->getPixelFormat(), source, 0, stored, row.data(), 0, header.width, 1) ||
                !writeAll(*file, row.data(), row.size())) {
                return false;
            }
        }
        return writeAll(*file, tga::Footer.data(), tga::Footer.size());
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageWriter> createImageWriterTGA() {
    return makeRef<formats::CImageWriterTGA>();
}

}  // namespace kelvor::video
