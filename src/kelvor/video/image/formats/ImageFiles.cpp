/*
 * Helpers for matching names and signatures, checking sizes from headers, and making images to
 * read files into. checkSize logs its own refusals, and createImageFor runs it before allocating,
 * so its caller need only test for null. readMipChain makes no such check of the dimensions; it
 * holds the byte count to what the file has left.
 */
#include "kelvor/video/image/formats/ImageFiles.h"

#include "kelvor/video/image/DecodeLimit.h"
#include "kelvor/video/texture/TextureTypes.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdarg>
#include <memory>
#include <new>
#include <string>

namespace kelvor::video::formats {

// Case-sensitive and not tied to the end of the name: with ".png", "a.png.bak" matches here but
// not in nameEndsWith. A null name matches nothing.
bool nameContains(const char* name, std::initializer_list<std::string_view> parts) {
    return name && std::any_of(parts.begin(), parts.end(), [name](std::string_view part) {
               return std::string_view(name).find(part) != std::string_view::npos;
           });
}

bool nameEndsWith(const char* name, std::initializer_list<std::string_view> extensions) {
    return name && std::any_of(extensions.begin(), extensions.end(), [name](std::string_view extension) {
               return std::string_view(name).ends_with(extension);
           });
}

// Consumes the bytes it compares, so the position has moved on even after a mismatch.
bool readsAs(io::IReadFile& file, std::string_view signature) {
    std::string bytes(signature.size(), '\0');
    return file.readExactly(bytes.data(), bytes.size()) && bytes == signature;
}

bool writeAll(io::IWriteFile& file, const void* bytes, size_t size) {
    return file.write(bytes, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
}

void logLoadError(const io::IReadFile& file, const char* reason, ...) {
    va_list arguments;
    va_start(arguments, reason);
    const std::string text = platform::vformat(reason, arguments);
    va_end(arguments);
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it is.
    os::Printer::logf(ELL_ERROR, "loading %s: %s", file.getFileName(), text.c_str());
}

bool checkSize(const io::IReadFile& file, E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth,
               uint32_t faces) {
    // Each side is at most 65,535 once the first holds, and a face's pixels then at most MaxFilePixels, so that
    // neither product can wrap.
    if (pixel_format::isSizeSupported(format, width, height, depth)) {
        // The 64-bit first factor keeps the whole product in 64 bits. 4096 x 4096 x 1 is
        // 16,777,216 and just passes; with 6 faces of 2048 x 2048, each face has 4,194,304 pixels,
        // but 25,165,824 count against the decode limit.
        const uint64_t facePixels = uint64_t{width} * height * depth;
        if (facePixels <= MaxFilePixels && facePixels * faces <= CScopedDecodeLimit::current()) return true;
    }
    if (faces == 1) {
        logLoadError(file, "size %ux%ux%u not supported", width, height, depth);
    } else {
        logLoadError(file, "size %ux%ux%u of %u faces not supported", width, height, depth, faces);
    }
    return false;
}

bool checkSize(const io::IReadFile& file, const STextureDesc& description) {
    const uint32_t faces = description.type == E_TEXTURE_TYPE::CubeMap ? CubeMapFaceCount : 1;
    return checkSize(file, description.format, description.width, description.height, description.depth, faces);
}

ImagePtr createImageFor(const io::IReadFile& file, E_PIXEL_FORMAT format, uint32_t width, uint32_t height) {
    if (!checkSize(file, format, width, height)) return nullptr;
    ImagePtr image = makeRef<CImage>(format, core::dimension2d<int>(width, height));
    if (image->getData()) return image;
    logLoadError(file, "out of memory");
    return nullptr;
}

ImagePtr readMipChain(io::IReadFile& file, E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t dataSize,
                      uint32_t furtherLevels) {
    // Comes before the allocation, so that a wrong size in a header cannot claim memory that the
    // file does not back.
    if (dataSize > getRemainingSize(file)) return nullptr;
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[dataSize]);
    if (!data || !file.readExactly(data.get(), dataSize)) return nullptr;

    constexpr bool InPlace = true, Owned = true;
    // From release() on, the buffer is no longer freed here; Owned passes that duty to the image.
    ImagePtr image = makeRef<CImage>(format, core::dimension2d<int>(width, height), data.release(), dataSize,
                                     furtherLevels, InPlace, Owned);
    return image->getData() && image->getFurtherLevelCount() == furtherLevels ? image : nullptr;
}

}  // namespace kelvor::video::formats
