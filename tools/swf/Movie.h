#pragma once

#include "tools/swf/BitWriter.h"

#include <optional>

namespace swf {

/// One tag, without its header. The functions of Tags.h make the common ones.
struct Tag {
    int code = 0;
    Bytes body = {};
};

/// A timeline's tags in order, without the End tag. Each showFrame() closes a frame.
using Tags = std::vector<Tag>;

struct Movie {
    Tags tags = {};
    int width = 480;  ///< In pixels.
    int height = 320;
    double frameRate = 30;
    int version = 8;
    bool compressed = false;
    /// What the header claims, when that is not the number of frames in `tags`.
    std::optional<int> frameCount = {};
};

/// The bytes of the file.
Bytes write(const Movie& movie);

Tag showFrame();
Tag defineSprite(int id, const Tags& timeline);

}  // namespace swf
