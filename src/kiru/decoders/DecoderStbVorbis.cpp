#include "kiru/decoders/DecoderStbVorbis.h"

// Everything that stb_vorbis includes comes first, out of reach of the redirections below.
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kiru/decoders/FrameCursor.h"

#include <algorithm>
#include <cstddef>
#include <vector>

/// The C library's file functions, with a stream cursor in the place of the file.
namespace kiru::cursorio {
namespace {

int fgetc(StreamCursorInterface* cursor) {
    unsigned char byte = 0;
    return cursor && cursor->Read(&byte, 1) == 1 ? byte : EOF;
}

size_t fread(void* buffer, size_t size, size_t count, StreamCursorInterface* cursor) {
    if (!cursor || size == 0) return 0;
    return cursor->Read(static_cast<unsigned char*>(buffer), static_cast<int>(size * count)) / size;
}

long ftell(StreamCursorInterface* cursor) {
    return cursor ? cursor->Tell() : -1;
}

int fseek(StreamCursorInterface* cursor, long offset, int origin) {
    if (!cursor) return -1;
    cursor->Seek(static_cast<int>(offset), static_cast<KiruFileSeekOrigin>(origin));
    return 0;
}

/// The cursor's owner closes it.
int fclose(StreamCursorInterface*) {
    return 0;
}

/// The blocks that the library holds while it opens a stream on this thread, when they are watched. A damaged header
/// can make it give up between taking its scratch memory and giving it back, so what is still held after a failed
/// open is freed here.
thread_local std::vector<void*>* t_opening = nullptr;

/// Cleared, because the library frees the pointers of tables that a damaged header left half built. The library
/// counts in ints, and a damaged header can make a size negative: that is refused as memory it cannot have.
void* allocate(size_t size) {
    if (size > INT_MAX) return nullptr;
    void* block = KiruAlloc(size);
    if (block && t_opening) t_opening->push_back(block);
    return block ? memset(block, 0, size) : nullptr;
}

void release(void* block) {
    if (t_opening && block) {
        const auto held = std::find(t_opening->begin(), t_opening->end(), block);
        if (held != t_opening->end()) t_opening->erase(held);
    }
    KiruFree(block);
}

}  // namespace
}  // namespace kiru::cursorio

#define FILE kiru::StreamCursorInterface
#define fgetc kiru::cursorio::fgetc
#define fread kiru::cursorio::fread
#define ftell kiru::cursorio::ftell
#define fseek kiru::cursorio::fseek
#define fclose kiru::cursorio::fclose
#define fopen(name, mode) nullptr
#define malloc kiru::cursorio::allocate
#define free kiru::cursorio::release
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace kiru::cursorio {
namespace {

bool readBytes(StreamCursorInterface& cursor, unsigned char* bytes, int count) {
    return cursor.Read(bytes, count) == count;
}

uint32_t wordAt(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

/// Whether the comment header's vendor name, count of comments and comments can fit in the stream. The library
/// multiplies the count into an int, so a count that cannot be true makes it keep too small a list and walk past its
/// end. The comment header begins the second page; a stream shaped otherwise is left to the library.
bool commentsCanFit(StreamCursorInterface& cursor) {
    const int size = cursor.StreamSize();
    unsigned char header[27];
    unsigned char lacing[255];
    int pageEnd = 0;
    for (int page = 0; page < 2; ++page) {
        if (!readBytes(cursor, header, 27) || memcmp(header, "OggS", 4) != 0) return true;
        if (!readBytes(cursor, lacing, header[26])) return true;
        int body = 0;
        for (int segment = 0; segment < header[26]; ++segment) body += lacing[segment];
        pageEnd = cursor.Tell() + body;
        if (page == 0) cursor.Seek(body, KiruFileSeekOrigin::Current);
    }
    unsigned char start[11];
    if (!readBytes(cursor, start, 11) || memcmp(start, "\3vorbis", 7) != 0) return true;
    const uint32_t vendor = wordAt(start + 7);
    if (vendor > static_cast<uint32_t>(std::max(size - cursor.Tell(), 0))) return false;
    if (cursor.Tell() + static_cast<int>(vendor) + 4 > pageEnd) return true;
    cursor.Seek(static_cast<int>(vendor), KiruFileSeekOrigin::Current);
    unsigned char word[4];
    if (!readBytes(cursor, word, 4)) return true;
    const uint32_t count = wordAt(word);
    if (count > static_cast<uint32_t>(std::max(size - cursor.Tell(), 0)) / 4) return false;
    // Each comment's length too, as far as the page holds them.
    for (uint32_t comment = 0; comment < count; ++comment) {
        if (cursor.Tell() + 4 > pageEnd || !readBytes(cursor, word, 4)) return true;
        const uint32_t length = wordAt(word);
        if (length > static_cast<uint32_t>(std::max(size - cursor.Tell(), 0))) return false;
        if (cursor.Tell() + static_cast<int>(length) > pageEnd) return true;
        cursor.Seek(static_cast<int>(length), KiruFileSeekOrigin::Current);
    }
    return true;
}

/// The stream's third packet, its set-up header, as far as the first pages hold it (at most kSetupBytes), read as
/// the library reads it. A page that does not follow the stream's structure, or that does not say it continues the
/// packet, ends it; so does the end of the stream, even inside a segment. What the library reads past that end reads
/// as zeros.
std::vector<unsigned char> setupPacket(StreamCursorInterface& cursor) {
    constexpr std::size_t kSetupBytes = 1 << 20;
    constexpr int kSetup = 2;
    constexpr unsigned char kContinuedPacket = 1;
    std::vector<unsigned char> packet;
    unsigned char header[27];
    unsigned char lacing[255];
    int index = 0;
    bool continued = false;  // the set-up packet has begun and goes on onto the next page
    while (readBytes(cursor, header, 27) && memcmp(header, "OggS", 4) == 0 && header[4] == 0 &&
           readBytes(cursor, lacing, header[26])) {
        if (continued && !(header[5] & kContinuedPacket)) return packet;
        for (int segment = 0; segment < header[26]; ++segment) {
            const int length = lacing[segment];
            if (index == kSetup) {
                const std::size_t at = packet.size();
                packet.resize(at + static_cast<std::size_t>(length));
                const int read = std::max(cursor.Read(packet.data() + at, length), 0);
                if (read < length) {
                    // Past the end of the stream the library reads zeros, to the end of the packet's segments on
                    // this page.
                    std::fill(packet.begin() + static_cast<std::ptrdiff_t>(at) + read, packet.end(), 0);
                    for (int rest = segment; lacing[rest] == 255 && rest + 1 < header[26]; ++rest)
                        packet.resize(packet.size() + lacing[rest + 1]);
                    return packet;
                }
            } else {
                cursor.Seek(length, KiruFileSeekOrigin::Current);
            }
            // A segment shorter than 255 bytes ends its packet.
            if (length < 255 && index++ == kSetup) return packet;
            if (packet.size() >= kSetupBytes) return packet;
        }
        continued = index == kSetup && header[26] != 0 && lacing[header[26] - 1] == 255;
    }
    return packet;
}

/// The bits of a packet, least significant first, as the codec packs them. As the library reads them, a value that
/// does not end inside the packet reads as 0, and so does everything after it.
class PacketBits {
public:
    explicit PacketBits(const std::vector<unsigned char>& bytes, std::size_t fromByte)
        : m_bytes(bytes), m_position(fromByte * 8) {}

    uint32_t read(int count) {
        uint32_t value = 0;
        for (int bit = 0; bit < count; ++bit, ++m_position) {
            if (m_position >= m_bytes.size() * 8) {
                m_over = true;
                return 0;
            }
            value |= static_cast<uint32_t>(m_bytes[m_position / 8] >> (m_position % 8) & 1u) << bit;
        }
        return value;
    }
    /// Skips `count` bits, or what is left of them.
    void skip(uint64_t count) {
        const std::size_t left = m_bytes.size() * 8 - std::min(m_position, m_bytes.size() * 8);
        if (count > left) m_over = true;
        m_position += static_cast<std::size_t>(std::min<uint64_t>(count, left));
    }
    /// Whether a read went past the end: from there on every bit is 0.
    bool over() const { return m_over; }

private:
    const std::vector<unsigned char>& m_bytes;
    std::size_t m_position;
    bool m_over = false;
};

int bitsFor(uint32_t value) {
    int bits = 0;
    for (; value != 0; value >>= 1) ++bits;
    return bits;
}

/// `base` to the power `exponent`, or more than `cap` when it exceeds it.
uint64_t powerUpTo(uint64_t base, uint32_t exponent, uint64_t cap) {
    uint64_t result = 1;
    for (uint32_t i = 0; i < exponent && result <= cap; ++i) result *= base;
    return result;
}

/// Whether the library can build the stream's codebooks in reasonable time and without overflowing its numbers.
/// Its set-up is quadratic in a codebook's entries times its dimensions when the values form a lattice (lookup type
/// 1), it raises lattice sides to the dimensions in floats that it casts to int, and it reads and lays out every
/// value of a table (lookup types 1 and 2) even past the packet's end: a damaged set-up header makes it spin for many
/// seconds, take gigabytes or overflow. Such a header is refused here, read to its end as the library reads it; one
/// shaped otherwise is left to the library, which refuses it itself.
bool codebooksCanBeBuilt(const std::vector<unsigned char>& packet) {
    // Entries, lattice values and table values, summed over the codebooks: an encoder writes some tens of
    // thousands, in codebooks of at most a few thousand entries. The library sorts the codes of a million entries
    // in a fraction of a second, and in seconds under the sanitizers.
    constexpr uint64_t kSetupWork = uint64_t{1} << 20;
    constexpr uint32_t kCodebookSync = 0x564342;
    if (packet.size() < 7 || packet[0] != 5 || memcmp(packet.data() + 1, "vorbis", 6) != 0) return true;
    PacketBits bits(packet, 7);
    const uint32_t books = bits.read(8) + 1;
    uint64_t work = 0;
    for (uint32_t book = 0; book < books; ++book) {
        if (bits.read(24) != kCodebookSync) return true;
        const uint32_t dimensions = bits.read(16);
        const uint32_t entries = bits.read(24);
        if (bits.read(1) != 0) {  // lengths in ascending runs
            uint32_t entry = 0;
            for (uint32_t length = bits.read(5) + 1; entry < entries && length < 32 && !bits.over(); ++length)
                entry += bits.read(bitsFor(entries - entry));
        } else {
            const bool sparse = bits.read(1) != 0;
            for (uint32_t entry = 0; entry < entries && !bits.over(); ++entry)
                if (!sparse || bits.read(1) != 0) bits.read(5);
        }
        // Past the packet's end every length reads the same, which the library walks in one pass over the entries.
        // It builds and sorts the codes before it reads what follows them, even a lookup type that it then refuses.
        work += entries;
        if (work > kSetupWork) return false;
        const uint32_t lookup = bits.read(4);
        if (lookup == 1 || lookup == 2) {
            bits.read(32);
            bits.read(32);
            const uint32_t valueBits = bits.read(4) + 1;
            bits.read(1);
            uint64_t values = uint64_t{entries} * dimensions;
            if (lookup == 1) {
                if (dimensions == 0) return true;
                // The lattice's side: the largest r with r^dimensions <= entries.
                uint64_t low = 0, high = entries;
                while (low < high) {
                    const uint64_t middle = (low + high + 1) / 2;
                    if (powerUpTo(middle, dimensions, entries) <= entries)
                        low = middle;
                    else
                        high = middle - 1;
                }
                // The library's float estimate may come out one above; what it raises must still fit an int.
                if (powerUpTo(low + 2, dimensions, INT_MAX) > INT_MAX) return false;
                work += uint64_t{entries} * dimensions;
                values = low;
            }
            work += values;
            bits.skip(values * valueBits);
        } else if (lookup != 0) {
            return true;
        }
        if (work > kSetupWork) return false;
    }
    return true;
}

/// Whether the library decodes every packet of the stream as the format defines it. It takes a residue of type 2,
/// which interleaves the channels of a submap into one vector of a block's half times their count, as if every such
/// submap had two channels: with more (the front three and the rear pair of a 5.1 stream) the vector is cut at twice
/// the half block, and whatever residue lies past that is lost. A stream whose residue reaches past it in any mode
/// would be heard wrong from start to end, so it is refused.
bool decodedWhole(const stb_vorbis& vorbis) {
    for (int m = 0; m < vorbis.mode_count; ++m) {
        const Mode& mode = vorbis.mode_config[m];
        const Mapping& mapping = vorbis.mapping[mode.mapping];
        const auto cutAt = static_cast<uint32>(vorbis.blocksize[mode.blockflag]);
        for (int submap = 0; submap < mapping.submaps; ++submap) {
            int channels = 0;
            for (int c = 0; c < vorbis.channels; ++c) channels += mapping.chan[c].mux == submap ? 1 : 0;
            const int residue = mapping.submap_residue[submap];
            if (channels > 2 && vorbis.residue_types[residue] == 2 && vorbis.residue_config[residue].end > cutAt)
                return false;
        }
    }
    return true;
}

/// Opens a stream, and frees whatever a failed open left held.
stb_vorbis* open(StreamCursorInterface& streamCursor) {
    const int start = streamCursor.Tell();
    const bool fits = commentsCanFit(streamCursor);
    streamCursor.Seek(start, KiruFileSeekOrigin::Start);
    if (!fits) return nullptr;
    const bool buildable = codebooksCanBeBuilt(setupPacket(streamCursor));
    streamCursor.Seek(start, KiruFileSeekOrigin::Start);
    if (!buildable) return nullptr;
    std::vector<void*> held;
    t_opening = &held;
    stb_vorbis* const vorbis = stb_vorbis_open_file(&streamCursor, false, nullptr, nullptr);
    t_opening = nullptr;
    if (!vorbis) {
        for (void* block : held) KiruFree(block);
        return nullptr;
    }
    if (!decodedWhole(*vorbis)) {
        stb_vorbis_close(vorbis);
        return nullptr;
    }
    return vorbis;
}

}  // namespace
}  // namespace kiru::cursorio

namespace kiru {
namespace {

class DecoderStbVorbisCursor final : public FrameCursor {
public:
    explicit DecoderStbVorbisCursor(StreamCursorInterface& streamCursor)
        : FrameCursor(streamCursor), m_vorbis(cursorio::open(streamCursor)) {
        if (!m_vorbis) return;
        const stb_vorbis_info info = stb_vorbis_get_info(m_vorbis);
        const unsigned int frames = std::min<unsigned int>(stb_vorbis_stream_length_in_samples(m_vorbis), INT32_MAX);
        m_trackParams = {info.channels, static_cast<int32_t>(info.sample_rate), 16, static_cast<int32_t>(frames)};
    }

    ~DecoderStbVorbisCursor() override { stb_vorbis_close(m_vorbis); }

    /// A request stops at the end of the sound; a loop starts again with the next one.
    int Decode(void* buffer, int bytes) override {
        const int frameBytes = m_trackParams.BytesPerFrame();
        if (!HasData() || bytes < frameBytes) return 0;
        return Advance(buffer, bytes / frameBytes) * frameBytes;
    }

private:
    /// The library's own conversion to 16 bits overflows its integers on the huge values that a damaged stream
    /// decodes to, and then gives samples of the wrong sign. The same rounding to the nearest, saturated, is done
    /// here instead.
    int ReadFrames(void* output, int maxFrames) override {
        // The floats wait in a buffer of their own, which a request as long as the whole sound would make as large
        // as it: a read takes at most a block of frames, and the caller asks again for the rest.
        constexpr int FramesAtOnce = 4096;
        const int channels = m_trackParams.numChannels;
        const int count = std::min(maxFrames, FramesAtOnce) * channels;
        if (!m_samples.Reserve(static_cast<size_t>(count))) return 0;
        const int frames = stb_vorbis_get_samples_float_interleaved(m_vorbis, channels, m_samples.data(), count);
        std::transform(m_samples.data(), m_samples.data() + frames * channels, static_cast<int16_t*>(output),
                       SampleFromFloat);
        return frames;
    }

    bool MoveTo(int frame) override {
        if (frame != 0) return false;
        stb_vorbis_seek_start(m_vorbis);
        return true;
    }

    stb_vorbis* m_vorbis;
    Buffer<float> m_samples;  ///< The last frames decoded, before their conversion.
};

}  // namespace

DecoderCursorInterface* DecoderStbVorbis::CreateNewCursor(StreamCursorInterface& streamCursor) {
    return new DecoderStbVorbisCursor(streamCursor);
}

DecoderInterface* DecoderStbVorbisFactory(const void*) {
    return new DecoderStbVorbis;
}

}  // namespace kiru
