/*
 * Reads a sound record: one byte of flags, then just the fields that the flags announce.
 */
#include "qbswf/swf/sound_info.h"

#include "qbswf/swf/stream.h"

namespace qbswf {

void sound_info::read(stream* in) {
    constexpr int RESERVED_BITS = 2;
    in->align();
    in->read_uint(RESERVED_BITS);
    // Highest bit first after the reserved two: 0x05 sets has_loops and has_in_point, so in_point
    // and loop_count follow.
    for (bool* flag : {&sync_stop, &sync_no_multiple, &has_envelope, &has_loops, &has_out_point, &has_in_point}) {
        *flag = in->read_bool();
    }
    in_point = has_in_point ? in->read_u32() : 0;
    out_point = has_out_point ? in->read_u32() : 0;
    loop_count = has_loops ? in->read_u16() : 0;
    envelopes.resize(has_envelope ? in->read_u8() : 0);
    for (sound_envelope& envelope : envelopes) envelope = {in->read_u32(), in->read_u16(), in->read_u16()};
}

}  // namespace qbswf
