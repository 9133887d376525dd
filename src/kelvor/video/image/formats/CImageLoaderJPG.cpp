/*
 * Decodes a JPEG file into an R8G8B8 image with libjpeg. loadImage takes the rest of the file into
 * memory, points a source manager at it and runs two steps in one session: reading the header,
 * then decoding the rows. The image is created between them, as its size comes from the header.
 */
#include "kelvor/video/image/formats/ImageFiles.h"
#include "kelvor/video/image/formats/LibJpeg.h"

#include <algorithm>
#include <vector>

namespace kelvor::video {
namespace formats {
namespace {

/// The whole file is in memory, so a decoder that wants more has met a truncated one.
jpeg_source_mgr makeSource(std::span<const std::byte> bytes) {
    jpeg_source_mgr source{};
    source.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.data());
    source.bytes_in_buffer = bytes.size();
    source.init_source = source.term_source = [](j_decompress_ptr) {};
    source.resync_to_restart = jpeg_resync_to_restart;
    source.fill_input_buffer = [](j_decompress_ptr codec) -> boolean {
        ERREXIT(codec, JERR_INPUT_EOF);
        return FALSE;
    };
    // A skip past the end stops at the end, so the next request for data raises the error above:
    // with 10 bytes left, skipping 50 moves on by 10. Negative counts move nothing.
    source.skip_input_data = [](j_decompress_ptr codec, long count) {
        const size_t skipped = std::min<size_t>(std::max(count, 0L), codec->src->bytes_in_buffer);
        codec->src->next_input_byte += skipped;
        codec->src->bytes_in_buffer -= skipped;
    };
    return source;
}

void readPixels(jpeg_decompress_struct& codec, CImage& image) {
    // Reading the header sets default output parameters, so these choices must come after it and
    // before decompression starts.
    codec.out_color_space = JCS_RGB;
    codec.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&codec);
    while (codec.output_scanline < codec.output_height) {
        JSAMPROW row = image.getData() + size_t{codec.output_scanline} * image.getPitch();
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
}

class CImageLoaderJPG final : public IImageLoader {
public:
    bool isALoadableFileExtension(const char* fileName) const override {
        return nameContains(fileName, {".jpg", ".JPG"});
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override {
        constexpr long TagOffset = 6;
        // Comparing a tag moves the file on, so each attempt seeks again.
        const auto hasTag = [file](std::string_view tag) { return file->seek(TagOffset) && readsAs(*file, tag); };
        return file && (hasTag("JFIF") || hasTag("FIFJ"));
    }

    ImagePtr loadImage(io::IReadFile* file) const override {
        if (!file) return nullptr;
        // The decoder keeps pointers to the source and, through it, to these bytes. Both are
        // declared before the session so that they outlive it.
        const std::vector<std::byte> bytes = file->readRemaining();
        jpeg_source_mgr source = makeSource(bytes);
        CJpegSession<jpeg_decompress_struct> session;
        jpeg_decompress_struct& codec = session.codec;
        const bool hasHeader = session.run([&] {
            jpeg_create_decompress(&codec);
            codec.src = &source;
            jpeg_read_header(&codec, TRUE);
        });
        if (!hasHeader) return nullptr;

        ImagePtr image = createImageFor(*file, E_PIXEL_FORMAT::R8G8B8, codec.image_width, codec.image_height);
        return image && session.run([&] { readPixels(codec, *image); }) ? image : nullptr;
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageLoader> createImageLoaderJPG() {
    return makeRef<formats::CImageLoaderJPG>();
}

}  // namespace kelvor::video
