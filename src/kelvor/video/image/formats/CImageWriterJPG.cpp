/*
 * Writes an image as JPEG through libjpeg, converting it to R8G8B8 row by row so that one row of
 * extra memory is enough. writeImage starts the compressor, feeds it the rows in order and
 * finishes it, giving up at the first step that fails. CFileDestination gathers the compressed
 * bytes and writes them out in blocks, so a failure may leave a partial file.
 */
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/image/PixelConversion.h"
#include "kelvor/video/image/formats/ImageFiles.h"
#include "kelvor/video/image/formats/LibJpeg.h"

#include <algorithm>

namespace kelvor::video {
namespace formats {
namespace {

/// Passes the compressor's output on to a file, a buffer at a time.
class CFileDestination : public jpeg_destination_mgr {
public:
    explicit CFileDestination(io::IWriteFile& file) : jpeg_destination_mgr{}, m_file(file) {
        init_destination = [](j_compress_ptr codec) { drain(codec, 0); };
        empty_output_buffer = [](j_compress_ptr codec) -> boolean {
            // libjpeg calls this when the buffer is full and expects all of it to be written,
            // whatever the free count says.
            drain(codec, BufferSize);
            return TRUE;
        };
        // The last block is usually partial: with 4000 bytes free, 96 are written.
        term_destination = [](j_compress_ptr codec) { drain(codec, BufferSize - codec->dest->free_in_buffer); };
    }

private:
    static constexpr size_t BufferSize = 4096;

    static void drain(j_compress_ptr codec, size_t used) {
        // The callbacks capture nothing and find their object through the codec, so its
        // destination must be a CFileDestination.
        auto& self = *static_cast<CFileDestination*>(codec->dest);
        if (used > 0 && !writeAll(self.m_file, self.m_buffer, used)) ERREXIT(codec, JERR_FILE_WRITE);
        self.next_output_byte = self.m_buffer;
        self.free_in_buffer = BufferSize;
    }

    io::IWriteFile& m_file;
    JOCTET m_buffer[BufferSize];
};

void startCompressing(jpeg_compress_struct& codec, CFileDestination& destination, const CImage& image,
                      uint32_t quality) {
    constexpr uint32_t DefaultQuality = 75, BestQuality = 100;
    // Creating the codec clears its fields, so the destination and the image's properties are set
    // afterwards. The defaults in turn depend on the input colour space, and the quality adjusts
    // tables that they set up.
    jpeg_create_compress(&codec);
    codec.dest = &destination;
    codec.image_width = image.getWidth();
    codec.image_height = image.getHeight();
    codec.input_components = 3;
    codec.in_color_space = JCS_RGB;
    jpeg_set_defaults(&codec);
    // Zero asks for the default, so it gives 75, and 250 is cut to 100.
    jpeg_set_quality(&codec, static_cast<int>(quality == 0 ? DefaultQuality : std::min(quality, BestQuality)), TRUE);
    jpeg_start_compress(&codec, TRUE);
}

class CImageWriterJPG final : public IImageWriter {
public:
    bool isAWriteableFileExtension(const char* fileName) const override {
        return nameEndsWith(fileName, {".jpg", ".jpeg", ".JPG", ".JPEG"});
    }

    bool writeImage(io::IWriteFile* file, const CImage* image, uint32_t quality) const override {
        // Block-compressed images have no separate pixel rows to convert.
        if (!file || !image || !image->getData() || pixel_format::isCompressed(image->getPixelFormat())) return false;

        // Declared before the session so that it outlives the codec that points to it.
        CFileDestination destination(*file);
        CJpegSession<jpeg_compress_struct> session;
        jpeg_compress_struct& codec = session.codec;
        if (!session.run([&] { startCompressing(codec, destination, *image, quality); })) return false;

        constexpr E_PIXEL_FORMAT Input = E_PIXEL_FORMAT::R8G8B8;
        const core::SScopedProcessArray<JSAMPLE> buffer(pixel_format::computePitch(Input, codec.image_width));
        JSAMPROW row = buffer.data();
        for (size_t y = 0; y < codec.image_height; ++y) {
            const uint8_t* const source = image->getData() + y * image->getPitch();
            if (!pixel_format::convert(image->getPixelFormat(), source, 0, Input, row, 0, codec.image_width, 1) ||
                !session.run([&] { jpeg_write_scanlines(&codec, &row, 1); })) {
                return false;
            }
        }
        // Finishing flushes the remaining output, so a write error may first show up here.
        return session.run([&] { jpeg_finish_compress(&codec); });
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageWriter> createImageWriterJPG() {
    return makeRef<formats::CImageWriterJPG>();
}

}  // namespace kelvor::video
