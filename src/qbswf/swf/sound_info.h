#pragma once

#include "qbswf/base/array.h"

#include <cstdint>

namespace qbswf {

class stream;

struct sound_envelope {
    std::uint32_t position = 0;  ///< In samples at 44 kHz.
    std::uint16_t left_level = 0;
    std::uint16_t right_level = 0;
};

/// How a tag wants a sound played. A field that the record leaves out is zero.
struct sound_info {
    bool sync_stop = false;
    bool sync_no_multiple = false;
    bool has_envelope = false;
    bool has_loops = false;
    bool has_out_point = false;
    bool has_in_point = false;
    std::uint32_t in_point = 0;
    std::uint32_t out_point = 0;
    std::uint16_t loop_count = 0;
    array<sound_envelope> envelopes;

    void read(stream* in);
};

}  // namespace qbswf
