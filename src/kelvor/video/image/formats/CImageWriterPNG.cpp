/*
 * Writes an image as a PNG through libpng. writeImage refuses formats it cannot map, lets
 * chooseEncoding pick a layout that libpng accepts, converts the image only when its format
 * differs from that, and passes libpng a table of row pointers. The output comes back through
 * writeBytes; a failed write there ends in a jump to tryPng, so writeImage returns false with its
 * locals destroyed as usual.
 */
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/image/formats/ImageFiles.h"
#include "kelvor/video/image/formats/LibPng.h"

#include <memory>
#include <new>
#include <optional>

namespace kelvor::video {
namespace formats {
namespace {

using enum E_PIXEL_FORMAT;

// Owns both libpng structures, so that each return from writeImage frees them. info is made from
// png, so png must stay declared first.
struct SWriteState {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;

    ~SWriteState() { png_destroy_write_struct(&png, &info); }
};

/// A pixel format that libpng can be handed, and how it makes PNG's byte order of it.
struct SEncoding {
    E_PIXEL_FORMAT format;
    int colorType;
    int transform = PNG_TRANSFORM_IDENTITY;
    int bitDepth = 8;
};

// Layouts that libpng can reorder itself are kept: B8G8R8A8 goes out with PNG_TRANSFORM_BGR and no
// conversion. For others the result names the format to convert to, so A8L8 becomes L8A8, and a
// color format without alpha becomes R8G8B8.
SEncoding chooseEncoding(E_PIXEL_FORMAT format) {
    switch (format) {
    case L8: return {format, PNG_COLOR_TYPE_GRAY};
    // PNG stores 16-bit samples high byte first, hence the swap: 0x1234, held as 34 12, is written
    // as 12 34.
    case L16: return {format, PNG_COLOR_TYPE_GRAY, PNG_TRANSFORM_SWAP_ENDIAN, 16};
    case A8L8:
    case L8A8: return {L8A8, PNG_COLOR_TYPE_GRAY_ALPHA};
    case A8R8G8B8: return {format, PNG_COLOR_TYPE_RGB_ALPHA, PNG_TRANSFORM_SWAP_ALPHA};
    case B8G8R8A8: return {format, PNG_COLOR_TYPE_RGB_ALPHA, PNG_TRANSFORM_BGR};
    default:
        if (pixel_format::hasAlpha(format)) return {R8G8B8A8, PNG_COLOR_TYPE_RGB_ALPHA};
        return {R8G8B8, PNG_COLOR_TYPE_RGB};
    }
}

void writeBytes(png_structp png, png_bytep bytes, size_t size) {
    if (!writeAll(*static_cast<io::IWriteFile*>(png_get_io_ptr(png)), bytes, size)) png_error(png, "Write Error");
}

void flush(png_structp png) {
    static_cast<io::IWriteFile*>(png_get_io_ptr(png))->flush();
}

class CImageWriterPNG final : public IImageWriter {
public:
    bool isAWriteableFileExtension(const char* fileName) const override {
        return nameContains(fileName, {".png", ".PNG"});
    }

    bool writeImage(io::IWriteFile* file, const CImage* image, uint32_t) const override {
        if (!file || !image || !image->getData()) return false;
        const auto fail = [file](const char* message) {
            os::Printer::log(message, file->getFileName(), ELL_ERROR);
            return false;
        };
        constexpr uint32_t Unwritable = EPFF_FLOAT | EPFF_COMPRESSED | EPFF_DEPTH | EPFF_STENCIL;
        if (pixel_format::getDescriptor(image->getPixelFormat()).has(Unwritable)) {
            os::Printer::log("PGNWriter: can only handle fixed bit width RGB/L+A formats", ELL_ERROR);
            return false;
        }

        SWriteState state;
        if (!state.png) return fail("PNGWriter: Internal PNG create write struct failure\n");
        if (!state.info) return fail("PNGWriter: Internal PNG create info struct failure\n");

        const SEncoding encoding = chooseEncoding(image->getPixelFormat());
        std::optional<CImage> converted;
        // This may refer to the object inside converted, which therefore has to outlive the libpng
        // calls.
        const CImage& pixels =
            encoding.format == image->getPixelFormat() ? *image : converted.emplace(encoding.format, *image);
        if (!pixels.getData()) return fail("PNGWriter: Internal PNG create image failure\n");

        const auto height = static_cast<uint32_t>(pixels.getHeight());
        const std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[height]);
        if (!rows) return fail("PNGWriter: Internal PNG create row pointers failure\n");
        // libpng transforms its own copy of each row.
        for (size_t y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(pixels.getData() + y * pixels.getPitch());

        // What needs a destructor (state, converted, rows) lives outside the lambda, since a jump
        // out of libpng would skip it. After a failure the file may already hold part of the PNG.
        return tryPng(state.png, [&] {
            png_set_write_fn(state.png, file, writeBytes, flush);
            png_set_IHDR(state.png, state.info, pixels.getWidth(), height, encoding.bitDepth, encoding.colorType,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            // Stores only the row pointers; png_write_png reads the pixels through them, so rows
            // must still exist then.
            png_set_rows(state.png, state.info, rows.get());
            png_write_png(state.png, state.info, encoding.transform, nullptr);
        });
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageWriter> createImageWriterPNG() {
    return makeRef<formats::CImageWriterPNG>();
}

}  // namespace kelvor::video
