#pragma once

#include <string_view>
#include <vector>

namespace support {

/// Lists the OpenGL calls that set state or upload data while it lives.
class GlCallCounter {
public:
    GlCallCounter();
    ~GlCallCounter();
    GlCallCounter(const GlCallCounter&) = delete;
    GlCallCounter& operator=(const GlCallCounter&) = delete;

    std::vector<std::string_view> calls;
};

}  // namespace support
