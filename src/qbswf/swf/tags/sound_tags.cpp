/*
 * Loads sounds and the tags that start or stop them, and decodes ADPCM. A sound definition is
 * converted if needed, handed to the player's sound handler and stored in the movie under its
 * character id. A start tag later looks up that id, so the definition must come first, and keeps
 * the handler's own id for playback. Both ADPCM entry points share one packet decoder and differ
 * only in where the samples go.
 */
#include "qbswf/swf/tags/sound_tags.h"

#include "qbswf/base/log.h"
#include "qbswf/base/membuf.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/sound_handler.h"
#include "qbswf/swf/stream.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace qbswf {
namespace {

// The step sizes, which decode_step() picks by the channel's index, 0 to 88.
constexpr int s_stepsize[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Each table is indexed by a code without its sign bit, so codes of n bits need 2^(n-1) entries.
// Small magnitudes shrink the step and large ones enlarge it.
constexpr int s_index_update_table_2bits[] = {-1, 2};
constexpr int s_index_update_table_3bits[] = {-1, -1, 2, 4};
constexpr int s_index_update_table_4bits[] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int s_index_update_table_5bits[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};

// Indexed by the bits of a code minus 2.
constexpr const int* INDEX_UPDATES[] = {s_index_update_table_2bits, s_index_update_table_3bits,
                                        s_index_update_table_4bits, s_index_update_table_5bits};
// Includes the sample in the packet's header. 10000 samples make packets of 4096, 4096 and 1808.
constexpr int PACKET_SAMPLES = 4096;

struct channel_state {
    int sample = 0;
    int index = 0;
};

// Adds one coded difference to the channel's sample, then adapts its step. With 4 bits, index 10
// (step 19) and code 5, the delta is (2 * 5 + 1) * 19 >> 3 = 26, and the index rises by 4 to 14.
// Code 13 has the sign bit set and gives -26 with the same new index.
void decode_step(channel_state* channel, std::uint32_t code, int bits) {
    const std::uint32_t sign = 1u << (bits - 1);
    const int magnitude = static_cast<int>(code & (sign - 1));
    int delta = ((2 * magnitude + 1) * s_stepsize[channel->index]) >> (bits - 1);
    if (code & sign) delta = -delta;
    // Clamping keeps the sample within 16 bits and the index within the step table.
    channel->sample = std::clamp(channel->sample + delta, -32768, 32767);
    channel->index = std::clamp(channel->index + INDEX_UPDATES[bits - 2][magnitude], 0, 88);
}

}  // namespace

namespace {

/// Decodes packet by packet; `room` (samples decoded so far, samples of this packet) gives where the packet goes.
/// Returns the samples decoded, counting a packet that the stream cuts short whole.
template <class Room>
int decode_packets(stream* in, int sample_count, bool stereo, Room room) {
    // The two bits give code sizes of 2 to 5, which match the four tables.
    const int bits = static_cast<int>(in->read_uint(2)) + 2;
    const int channels = stereo ? 2 : 1;
    int written = 0;
    while (written < sample_count && !in->overrun()) {
        const int packet = std::min(sample_count - written, PACKET_SAMPLES);
        // Asked for again with each packet, because the room may move when it grows.
        std::int16_t* out = room(written, packet);
        channel_state state[2];
        for (int c = 0; c < channels; ++c) {
            // Each packet starts afresh from a full sample and a step index, so no state passes
            // from one packet to the next.
            state[c].sample = in->read_sint(16);
            state[c].index = static_cast<int>(in->read_uint(6));
            state[c].index = std::min(state[c].index, 88);
            out[c] = static_cast<std::int16_t>(state[c].sample);
        }
        // Starts at 1, because the header has already supplied sample 0. Codes of the two channels
        // alternate.
        for (int i = 1; i < packet && !in->overrun(); ++i) {
            for (int c = 0; c < channels; ++c) {
                decode_step(&state[c], in->read_uint(bits), bits);
                out[i * channels + c] = static_cast<std::int16_t>(state[c].sample);
            }
        }
        written += packet;
    }
    return written;
}

}  // namespace

void adpcm_decode(stream* in, std::int16_t* out, int sample_count, bool stereo) {
    const int channels = stereo ? 2 : 1;
    decode_packets(in, sample_count, stereo, [&](int written, int) { return out + written * channels; });
}

// Does nothing without a target or a sound handler.
void start_sound_tag::execute(character* target) {
    sound_handler* sounds = target ? sound_handler_of(target->get_player()) : nullptr;
    if (!sounds) return;
    if (stop)
        sounds->halt_sample(sound_id);
    else
        sounds->start_sample(sound_id, loop_count);
}

void define_sound_loader(stream* in, int, movie_definition_sub* movie) {
    const int character_id = in->read_u16();
    auto format = static_cast<sound_handler::format_type>(in->read_uint(4));
    const int rate = get_sample_rate(static_cast<int>(in->read_uint(2)));
    const bool sixteen_bits = in->read_bool();
    const bool stereo = in->read_bool();
    std::uint32_t sample_count = in->read_u32();
    sound_handler* sounds = sound_handler_of(movie->get_player());
    if (!sounds) return;

    // The bytes left after the fixed fields; never negative, as the bound below converts it to
    // unsigned.
    const int rest = std::max(0, in->get_tag_end_position() - in->get_position());
    std::vector<std::uint8_t> buffer;
    if (format == sound_handler::FORMAT_ADPCM) {
        // Each sample takes at least two bits of each channel, so the tag bounds the count.
        const int channels = stereo ? 2 : 1;
        // The extra 1 is for the first sample, which is stored whole and not as a code. 100 bytes
        // of stereo allow at most 100 * 4 / 2 + 1 = 201 samples.
        if (sample_count > static_cast<std::uint32_t>(rest) * 4 / channels + 1) {
            log_error("define_sound_loader: %u ADPCM samples can't fit in %d bytes\n", sample_count, rest);
            return;
        }
        // The buffer grows with what the stream holds, whatever the count claims.
        std::vector<std::int16_t> samples;
        const int wanted = static_cast<int>(std::min<std::uint32_t>(sample_count, std::numeric_limits<int>::max()));
        const int decoded = decode_packets(in, wanted, stereo, [&](int written, int packet) {
            // The pointer must be taken after resizing, which can move the buffer. New samples
            // start as zero, so a packet cut short ends in silence.
            samples.resize(static_cast<std::size_t>(written + packet) * channels);
            return samples.data() + static_cast<std::size_t>(written) * channels;
        });
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
        buffer.assign(bytes, bytes + samples.size() * sizeof(std::int16_t));
        // The count and format now describe the decoded samples, not the tag's data.
        sample_count = static_cast<std::uint32_t>(decoded);
        format = sound_handler::FORMAT_NATIVE16;
    } else {
        membuf data;
        in->read_rest_of_tag(&data);
        const std::uint8_t* bytes = data.data();
        buffer.assign(bytes, bytes + data.size());
        // For other formats the 16-bit flag has no effect.
        if (format == sound_handler::FORMAT_UNCOMPRESSED && sixteen_bits) format = sound_handler::FORMAT_NATIVE16;
    }
    const int id = sounds->make_sample(buffer.data(), static_cast<int>(buffer.size()), static_cast<int>(sample_count),
                                       format, rate, stereo);
    movie->add_sound_sample(character_id, new sound_sample(movie->get_player(), id));
}

void start_sound_loader(stream* in, int, movie_definition_sub* movie) {
    const int character_id = in->read_u16();
    sound_sample* sample = movie->get_sound_sample(character_id);
    if (!sample) {
        // Without a sound handler no sound gets defined, so a missing one is worth logging only
        // when there is a handler.
        if (sound_handler_of(movie->get_player()))
            log_error("start_sound_loader: sound_id %d is not defined\n", character_id);
        return;
    }
    sound_info info;
    info.read(in);
    auto tag = std::make_unique<start_sound_tag>();
    // The tag keeps the handler's id, not the character id from the file, so running it needs no
    // lookup in the movie.
    tag->sound_id = sample->get_sound_id();
    tag->loop_count = info.loop_count;
    tag->stop = info.sync_stop;
    tag->envelopes = info.envelopes;
    movie->add_execute_tag(std::move(tag));
}

}  // namespace qbswf
