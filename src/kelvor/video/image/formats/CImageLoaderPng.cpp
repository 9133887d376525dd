#include "kelvor/video/image/formats/ImageFiles.h"
#include "kelvor/video/image/formats/LibPng.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace kelvor::video {
namespace formats {
namespace {

constexpr int SignatureSize = 8;

struct SReadState {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;

    ~SReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

void readBytes(png_structp png, png_bytep bytes, size_t size) {
    if (!static_cast<io::IReadFile*>(png_get_io_ptr(png))->readExactly(bytes, size)) png_error(png, "Read Error");
}

/// Reads the header and asks for 8-bit RGB, with alpha when the file has any.
void startReading(png_structp png, png_infop info, io::IReadFile* file) {
    // No compressed text or colour profile, which the image does not use, inflates to more than the file's size.
    png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(std::max(file->getSize(), 1)));
    png_set_read_fn(png, file, readBytes);
    png_set_sig_bytes(png, SignatureSize);
    png_read_info(png, info);

    const int colorType = png_get_color_type(png, info), bitDepth = png_get_bit_depth(png, info);
    const bool grey = !(colorType & PNG_COLOR_MASK_COLOR);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (bitDepth < 8) grey ? png_set_expand_gray_1_2_4_to_8(png) : png_set_packing(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (grey) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

/// Whether every chunk up to the last fits in what follows its header. The library makes room for a chunk as long as
/// its length says before it reads it, whatever follows, so that a few bytes could have it set gigabytes aside; and a
/// file whose chunk claims more than the file holds ends in a read error all the same.
bool chunksFitTheFile(io::IReadFile& file) {
    constexpr uint32_t CrcSize = 4;
    const int32_t start = file.getPos();
    bool fit = true;
    for (std::array<uint8_t, 8> header; file.readExactly(header.data(), header.size());) {
        const uint32_t length = png_get_uint_32(header.data());
        const uint32_t rest = getRemainingSize(file);
        if (length > rest || rest - length < CrcSize) {
            fit = false;
            break;
        }
        if (std::memcmp(&header[4], "IEND", 4) == 0 || !file.seek(static_cast<long>(length + CrcSize), true)) break;
    }
    file.seek(start);
    return fit;
}

ImagePtr fail(const char* message, const io::IReadFile& file) {
    os::Printer::log(message, file.getFileName(), ELL_ERROR);
    return nullptr;
}

class CImageLoaderPng final : public IImageLoader {
public:
    bool isALoadableFileExtension(const char* fileName) const override {
        return nameEndsWith(fileName, {".png", ".PNG"});
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override {
        png_byte signature[SignatureSize];
        return file && readRecord(*file, signature) && png_sig_cmp(signature, 0, SignatureSize) == 0;
    }

    ImagePtr loadImage(io::IReadFile* file) const override {
        if (!file) return nullptr;
        if (getRemainingSize(*file) < SignatureSize) return fail("LOAD PNG: can't read file\n", *file);
        if (!isALoadableFileFormat(file)) return fail("LOAD PNG: not really a png\n", *file);
        if (!chunksFitTheFile(*file)) return fail("LOAD PNG: can't read file\n", *file);

        SReadState state;
        const png_structp png = state.png;
        const png_infop info = state.info;
        if (!png) return fail("LOAD PNG: Internal PNG create read struct failure\n", *file);
        if (!info) return fail("LOAD PNG: Internal PNG create info struct failure\n", *file);
        if (!tryPng(png, [=] { startReading(png, info, file); })) return nullptr;

        const bool alpha = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA;
        const uint32_t height = png_get_image_height(png, info);
        ImagePtr image = createImageFor(*file, alpha ? E_PIXEL_FORMAT::R8G8B8A8 : E_PIXEL_FORMAT::R8G8B8,
                                        png_get_image_width(png, info), height);
        if (!image || image->getPitch() != png_get_rowbytes(png, info)) {
            return fail("LOAD PNG: Internal PNG create image struct failure\n", *file);
        }
        const std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[height]);
        if (!rows) return fail("LOAD PNG: Internal PNG create row pointers failure\n", *file);
        for (size_t y = 0; y < height; ++y) rows[y] = image->getData() + y * image->getPitch();

        const bool complete = tryPng(png, [&] {
            png_read_image(png, rows.get());
            png_read_end(png, nullptr);
        });
        return complete ? image : nullptr;
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageLoader> createImageLoaderPNG() {
    return makeRef<formats::CImageLoaderPng>();
}

}  // namespace kelvor::video
