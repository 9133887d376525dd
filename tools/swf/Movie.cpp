/*
 * Puts a movie together from the inside out: tags into a timeline, and the timeline into a body
 * after the frame's size and rate. The file header comes last because it holds the body's length.
 * A sprite is a timeline too, wrapped as a tag's body, so both use the same function.
 */
#include "tools/swf/Movie.h"

#include <algorithm>
#include <cmath>

namespace swf {
namespace {

enum TagCode { kEnd = 0, kShowFrame = 1, kDefineSprite = 39 };

constexpr int kLengthBits = 6;
constexpr size_t kLongHeader = (1 << kLengthBits) - 1;
constexpr int kFileHeaderSize = 8;

void writeTag(BitWriter& out, const Tag& tag) {
    const size_t length = tag.body.size();
    out.u16(tag.code << kLengthBits | static_cast<int>(std::min(length, kLongHeader)));
    // 63 in the short field announces this one, so a body of exactly 63 bytes needs it too.
    if (length >= kLongHeader) out.u32(static_cast<int64_t>(length));
    out.append(tag.body);
}

void writeTimeline(BitWriter& out, const Tags& tags, std::optional<int> frameCount) {
    const auto frames = std::count_if(tags.begin(), tags.end(), [](const Tag& tag) { return tag.code == kShowFrame; });
    out.u16(frameCount.value_or(static_cast<int>(frames)));
    for (const Tag& tag : tags) writeTag(out, tag);
    writeTag(out, {kEnd});
}

}  // namespace

Bytes write(const Movie& movie) {
    BitWriter body;
    body.rect({0, movie.width * kTwipsPerPixel, 0, movie.height * kTwipsPerPixel});
    body.u16(std::lround(movie.frameRate * 256));
    writeTimeline(body, movie.tags, movie.frameCount);

    BitWriter file;
    // The length is that of the whole file before deflating, these eight bytes included.
    file.u8(movie.compressed ? 'C' : 'F').u8('W').u8('S').u8(movie.version).u32(kFileHeaderSize + body.size());
    return file.append(movie.compressed ? deflate(body.bytes()) : body.bytes()).bytes();
}

Tag showFrame() {
    return {kShowFrame};
}

Tag defineSprite(int id, const Tags& timeline) {
    BitWriter body;
    body.u16(id);
    writeTimeline(body, timeline, std::nullopt);
    return {kDefineSprite, body.bytes()};
}

}  // namespace swf
