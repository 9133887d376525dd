#include "Sounds.h"
#include "kiru/base/Memory.h"
#include "kiru/decoders/DecoderMPC8.h"
#include "kiru/decoders/DecoderMSWav.h"
#include "kiru/decoders/DecoderRaw.h"
#include "kiru/decoders/DecoderStbVorbis.h"
#include "platform/Bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kiru::test {
namespace {

struct Format {
    const char* name;
    DecoderFactory decoder;
    const char* encode;  ///< From sweep.wav to the file "sound".
    const char* decode;  ///< From "sound" to raw samples.
    int tolerance;
    bool seeks;
};

constexpr const char* kSoxDecode = "sox -t wav sound -t s16 -";
const Format kFormats[] = {
    {"Pcm", DecoderMSWavFactory, "cp sweep.wav sound", kSoxDecode, 0, true},
    {"AdpcmStereo", DecoderMSWavFactory, "sox sweep.wav -e ima-adpcm -t wav sound", kSoxDecode, 0, true},
    {"AdpcmMono", DecoderMSWavFactory, "sox sweep.wav -c 1 -e ima-adpcm -t wav sound", kSoxDecode, 0, true},
    {"Vorbis", DecoderStbVorbisFactory, "oggenc -Q sweep.wav -o sound", "oggdec -Q -R -o - sound", 1, false},
    {"Musepack", DecoderMPC8Factory, "mpcenc --silent sweep.wav s.mpc 2>/dev/null && cp s.mpc sound",
     "mpcdec s.mpc out.wav 2>/dev/null && sox out.wav -t s16 -", 1, false},
    {"MusepackMono", DecoderMPC8Factory,
     "sox sweep.wav -c 1 mono.wav && mpcenc --silent mono.wav s.mpc 2>/dev/null && cp s.mpc sound",
     "mpcdec s.mpc out.wav 2>/dev/null && sox out.wav -t s16 -", 1, false},
};

class Decoders : public testing::TestWithParam<Format> {
protected:
    static constexpr int kFrames = 30000;

    Decoders() {
        run(folder, "sox -R -r 44100 -n -c 2 -b 16 sweep.wav synth 30000s sine 200-2000 sine 3000-300 vol 0.7");
        run(folder, GetParam().encode);
    }

    OpenSound open(size_t bytes = std::string::npos) const {
        return {folder.read("sound").substr(0, bytes), GetParam().decoder};
    }

    support::TempFolder folder;
};

INSTANTIATE_TEST_SUITE_P(, Decoders, testing::ValuesIn(kFormats), [](const auto& info) { return info.param.name; });

TEST_P(Decoders, AgreeWithTheFormatsOwnTool) {
    const OpenSound sound = open();
    ASSERT_TRUE(sound);
    const TrackParams format = sound->GetTrackParams();
    EXPECT_EQ(format.samplingRate, 44100);
    EXPECT_EQ(format.numSamples, kFrames);

    const Samples ours = sound.decode();
    const Samples theirs = samplesOf(run(folder, GetParam().decode));
    EXPECT_EQ(std::ssize(ours), kFrames * format.numChannels);
    EXPECT_GE(theirs.size(), ours.size());  // sox also decodes the padding of the last ADPCM block.
    EXPECT_LE(largestDifference(ours, theirs), GetParam().tolerance);
}

TEST_P(Decoders, SeeksAndLoopsAreSlicesOfALinearDecode) {
    const OpenSound sound = open();
    const Samples whole = sound.decode();
    const int channels = sound->GetTrackParams().numChannels;

    for (const int frame : {0, 1, 505, 12345, kFrames - 1}) {
        const bool reachable = GetParam().seeks || frame == 0;
        ASSERT_EQ(sound->Seek(frame), reachable ? 0 : -1) << frame;
        if (!reachable) continue;
        EXPECT_EQ(sound.decode(kFrames, 777), Samples(whole.begin() + frame * channels, whole.end())) << frame;
    }
    EXPECT_EQ(sound->Seek(kFrames + 1), -1);

    sound->Reset();
    sound->SetLoop(true);
    Samples twice = whole;
    twice.insert(twice.end(), whole.begin(), whole.end());
    EXPECT_EQ(sound.decode(2 * kFrames, 4099), twice);
    EXPECT_TRUE(sound->HasData());
}

TEST_P(Decoders, ATruncatedFileIsRefusedOrComesToAnEnd) {
    const size_t size = folder.read("sound").size();
    for (const size_t kept : {size_t{3}, size_t{20}, size_t{45}, size_t{70}, size / 2, size - 3}) {
        const OpenSound sound = open(kept);
        if (!sound) continue;
        EXPECT_LE(std::ssize(sound.decode()), kFrames * sound->GetTrackParams().numChannels) << kept;
        sound->SetLoop(true);
        sound.decode(2 * kFrames);
    }
}

std::string chunk(std::string_view id, std::string_view body, uint32_t claimedSize = 0) {
    platform::ByteWriter writer;
    writer.writeText(id);
    writer.write<uint32_t>(claimedSize ? claimedSize : static_cast<uint32_t>(body.size()));
    writer.writeText(body);
    writer.alignTo(2);
    return std::string(platform::asText(writer.bytes()));
}

std::string wave(WaveFormatTag tag, uint16_t channels, uint16_t blockAlign, const std::string& rest) {
    const WaveChunk::Format format{tag, channels, 8000, 0, blockAlign, 16};
    return chunk(
        "RIFF",
        "WAVE" + chunk("fmt ", std::string(reinterpret_cast<const char*>(&format), sizeof format) + "xx") + rest);
}

TEST(WaveFiles, DataChunksPlayInOrderAcrossOddChunksAndHugeSizes) {
    const OpenSound sound(
        wave(WaveFormatTag::Pcm, 1, 2, chunk("data", "aabb") + chunk("note", "odd") + chunk("data", "ccdd", 1u << 31)),
        DecoderMSWavFactory);
    EXPECT_EQ(sound->GetTrackParams(), (TrackParams{1, 8000, 16, 4}));
    EXPECT_EQ(sound.decode(), samplesOf("aabbccdd"));

    sound->Seek(3);
    sound->SetLoop(true);
    char bytes[7] = {};
    EXPECT_EQ(sound->Decode(bytes, 7), 6);
    EXPECT_STREQ(bytes, "ddaabb");
}

// The data chunks are one run of bytes, cut into frames by the sample size and the channels: a chunk that ends
// inside a frame leaves the rest of it to the next one, and a block alignment that disagrees changes nothing.
TEST(WaveFiles, FramesRunOnAcrossDataChunks) {
    const struct {
        const char* name;
        uint16_t channels, blockAlign;
        std::string chunks;
        std::string played;   ///< Everything, from the start.
        std::string fromOne;  ///< From frame 1.
    } cases[] = {
        {"two chunks of a frame and a half", 1, 2, chunk("data", "abc") + chunk("data", "def"), "abcdef", "cdef"},
        {"a frame split by another chunk", 2, 4, chunk("data", "ab") + chunk("LIST", "x") + chunk("data", "cdefgh"),
         "abcdefgh", "efgh"},
        {"a block alignment larger than a frame", 1, 4, chunk("data", "abcdef"), "abcdef", "cdef"},
        {"a last byte that makes no frame", 1, 2, chunk("data", "abc") + chunk("data", "de"), "abcd", "cd"},
    };
    const auto decodeAll = [](const OpenSound& sound) {
        std::string bytes(64, '\0');
        bytes.resize(sound->Decode(bytes.data(), static_cast<int>(bytes.size())));
        return bytes;
    };
    for (const auto& [name, channels, blockAlign, chunks, played, fromOne] : cases) {
        SCOPED_TRACE(name);
        const OpenSound sound(wave(WaveFormatTag::Pcm, channels, blockAlign, chunks), DecoderMSWavFactory);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->GetTrackParams().numSamples, static_cast<int>(played.size()) / (2 * channels));
        EXPECT_EQ(decodeAll(sound), played);
        ASSERT_EQ(sound->Seek(1), 0);
        EXPECT_EQ(decodeAll(sound), fromOne);
    }
}

TEST(WaveFiles, ImpossibleFormatsAreRefused) {
    const std::string data = chunk("fact", "zzzz") + chunk("data", std::string(64, 'x'));
    EXPECT_TRUE(OpenSound(wave(WaveFormatTag::ImaAdpcm, 2, 8, data), DecoderMSWavFactory));
    for (const std::string& file :
         {wave(WaveFormatTag::Pcm, 1, 0, data), wave(WaveFormatTag::ImaAdpcm, 2, 7, data),
          wave(WaveFormatTag::ImaAdpcm, 9, 72, data), wave(WaveFormatTag{3}, 1, 2, data), data}) {
        EXPECT_FALSE(OpenSound(file, DecoderMSWavFactory));
    }
}

/// Bits packed as the Vorbis codec packs them, least significant first.
class BitWriter {
public:
    /// At most 32 bits at a time.
    void put(uint32_t value, int bits) {
        for (int bit = 0; bit < bits; ++bit, ++m_bits) {
            if (m_bits % 8 == 0) m_bytes.push_back('\0');
            if (value >> bit & 1) m_bytes.back() = static_cast<char>(m_bytes.back() | 1 << (m_bits % 8));
        }
    }
    void text(std::string_view bytes) {
        for (const char byte : bytes) put(static_cast<unsigned char>(byte), 8);
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::size_t m_bits = 0;
};

/// One Ogg page that holds whole packets, each shorter than 255 bytes or laced across segments.
std::string oggPage(const std::vector<std::string>& packets, uint8_t type, uint32_t sequence) {
    std::string lacing, body;
    for (const std::string& packet : packets) {
        lacing.append(packet.size() / 255, static_cast<char>(255));
        lacing.push_back(static_cast<char>(packet.size() % 255));
        body += packet;
    }
    platform::ByteWriter page;
    page.writeText("OggS");
    page.write<uint8_t>(0);
    page.write<uint8_t>(type);
    page.write<uint64_t>(0);  // granule position
    page.write<uint32_t>(1);  // stream serial
    page.write<uint32_t>(sequence);
    page.write<uint32_t>(0);  // checksum, which the decoder does not check when reading a whole file
    page.write<uint8_t>(static_cast<uint8_t>(lacing.size()));
    page.writeText(lacing);
    page.writeText(body);
    return std::string(platform::asText(page.bytes()));
}

/// The identification and comment packets of a mono stream.
std::string vorbisHeaderPage() {
    BitWriter id;
    id.text(std::string_view("\x01vorbis", 7));
    id.put(0, 32);                                       // version
    id.put(1, 8);                                        // channels
    id.put(44100, 32);                                   // sampling rate
    for (int rate = 0; rate < 3; ++rate) id.put(0, 32);  // bit rates
    id.put(0xB8, 8);                                     // block sizes 256 and 2048
    id.put(1, 8);                                        // framing
    return oggPage({id.bytes()}, 2, 0);
}

std::string vorbisComments() {
    BitWriter comments;
    comments.text(std::string_view("\x03vorbis", 7));
    comments.put(0, 32);  // no vendor
    comments.put(0, 32);  // no comments
    comments.put(1, 8);
    return comments.bytes();
}

/// A set-up header that begins with one codebook of `entries` codes, all of `codeLength` bits, in one ascending run,
/// followed by the head of its table of values of type `lookup`.
BitWriter setupWithCodebook(uint32_t dimensions, uint32_t entries, int codeLength, uint32_t lookup) {
    BitWriter setup;
    setup.text(std::string_view("\x05vorbis", 7));
    setup.put(0, 8);  // one codebook
    setup.put(0x564342, 24);
    setup.put(dimensions, 16);
    setup.put(entries, 24);
    setup.put(1, 1);  // lengths in ascending runs: one run of `entries` codes
    setup.put(static_cast<uint32_t>(codeLength - 1), 5);
    int countBits = 0;
    for (uint32_t left = entries; left != 0; left >>= 1) ++countBits;
    setup.put(entries, countBits);
    setup.put(lookup, 4);
    if (lookup != 0) {
        setup.put(0, 32);
        setup.put(0x3F800000, 32);
        setup.put(0, 4);  // one bit a value
        setup.put(0, 1);
    }
    return setup;
}

/// A stream whose set-up header begins with one codebook whose values form a lattice in `dimensions` dimensions;
/// what would follow the codebooks is left out.
std::string latticeCodebookStream(uint32_t dimensions, uint32_t entries, int codeLength) {
    BitWriter setup = setupWithCodebook(dimensions, entries, codeLength, 1);
    setup.put(0, 32);
    return vorbisHeaderPage() + oggPage({vorbisComments(), setup.bytes()}, 0, 1);
}

/// A stream whose page says that its set-up header is `claimed` bytes long, but that ends with the codebook given.
std::string cutSetupStream(const BitWriter& setup, std::size_t claimed) {
    std::string padded = setup.bytes();
    padded.resize(claimed, '\0');
    const std::string stream = vorbisHeaderPage() + oggPage({vorbisComments(), padded}, 0, 1);
    return stream.substr(0, stream.size() - (claimed - setup.bytes().size()));
}

/// What a sound source learns of a stream, as the engine learns it when it loads one, and the largest block that
/// the library asked for meanwhile.
struct Probed {
    TrackParams format;
    size_t largestBlock = 0;
};

thread_local size_t t_largestBlock = 0;

Probed probeVorbis(std::string stream) {
    SetMemoryHooks({[](size_t size) {
                        t_largestBlock = std::max(t_largestBlock, size);
                        return std::malloc(size);
                    },
                    std::free});
    t_largestBlock = 0;
    Probed probed;
    {
        const SoundSource source{std::make_unique<StreamMemoryBuffer>(
                                     StreamMemoryBufferParams{stream.data(), static_cast<int>(stream.size()), false}),
                                 std::unique_ptr<DecoderInterface>(DecoderStbVorbisFactory(nullptr))};
        probed.format = source.Probe();
    }
    SetMemoryHooks({std::malloc, std::free});
    probed.largestBlock = t_largestBlock;
    return probed;
}

// Far less than the tables of the codebooks below, and far more than the decoder's own objects.
constexpr size_t kSmallBlock = 1 << 16;

TEST(VorbisFiles, CodebooksThatTheDecoderCouldNotBuildSoonOrSafelyAreRefusedBeforeIt) {
    // Complete codes, every entry as long as the others. In 400 dimensions the lattice's side raised to them
    // overflows the decoder's integers; 2^23 entries in 19 dimensions are 160 million values to lay out in 640 MB.
    EXPECT_FALSE(OpenSound(latticeCodebookStream(400, 1u << 20, 20), DecoderStbVorbisFactory));
    EXPECT_FALSE(OpenSound(latticeCodebookStream(19, 1u << 23, 23), DecoderStbVorbisFactory));
}

TEST(VorbisFiles, ASetUpHeaderIsCheckedAsFarAsTheDecoderReadsIt) {
    // 2^23 codes of 23 bits are 8 million to sort, which the decoder does before it reads the lookup type, and
    // where the stream cuts the segment that holds them: the decoder reads zeros past the end of the stream. A table
    // of 2^20 entries in 200 dimensions is 200 million values, which it reads as zeros past the packet's end and
    // lays out in 1.2 GB.
    const struct {
        const char* name;
        std::string stream;
    } cases[] = {
        {"codes before an unknown lookup type",
         vorbisHeaderPage() + oggPage({vorbisComments(), setupWithCodebook(1, 1u << 23, 23, 9).bytes()}, 0, 1)},
        {"codes in a cut segment", cutSetupStream(setupWithCodebook(1, 1u << 23, 23, 0), 200)},
        {"values past the packet",
         vorbisHeaderPage() + oggPage({vorbisComments(), setupWithCodebook(200, 1u << 20, 20, 2).bytes()}, 0, 1)},
    };
    for (const auto& [name, stream] : cases) {
        const Probed probed = probeVorbis(stream);
        EXPECT_EQ(probed.format, TrackParams{}) << name;
        EXPECT_LT(probed.largestBlock, kSmallBlock) << name;
    }
}

/// A file that the fuzzer once failed on, without the first byte, with which it chose the decoder.
std::string fuzzedSound(const char* name) {
    std::ifstream file(std::string(SOLLERAND_FUZZ_REGRESSIONS "/") + name, std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(file), {}};
    EXPECT_GT(input.size(), 1u) << name;
    return input.empty() ? input : input.substr(1);
}

TEST(VorbisFiles, FuzzedStreamsWithHugeCodebooksAreRefusedSoon) {
    // The first has 13 million entries in its 19th codebook, the second almost 2 million in its first; both have
    // lookup types that the decoder refuses only after it has sorted the codes. The largest codebook that an
    // encoder writes has a few thousand.
    for (const char* name :
         {"sound-vorbis-huge-codebook-of-an-unknown-lookup", "sound-vorbis-codebook-of-two-million-entries"}) {
        const Probed probed = probeVorbis(fuzzedSound(name));
        EXPECT_EQ(probed.format, TrackParams{}) << name;
        EXPECT_LT(probed.largestBlock, kSmallBlock) << name;
    }
}

TEST(VorbisFiles, DecodedValuesBecomeSamplesRoundedToTheNearestAndSaturated) {
    constexpr float kStep = 1.0f / 32768;
    const std::pair<float, int16_t> cases[] = {
        {0.0f, 0},           {0.5f * kStep, 0},   {1.5f * kStep, 2},  {2.5f * kStep, 2},
        {-0.5f * kStep, 0},  {-1.5f * kStep, -2}, {0.49f * kStep, 0}, {0.51f * kStep, 1},
        {0.5f, 16384},       {-1.0f, INT16_MIN},  {1.0f, INT16_MAX},  {-1.5f, INT16_MIN},
        {200.0f, INT16_MAX}, {-3e38f, INT16_MIN}, {std::nanf(""), 0}, {-0.75f * kStep, -1},
    };
    for (const auto& [value, sample] : cases) EXPECT_EQ(SampleFromFloat(value), sample) << value;
}

TEST(VorbisFiles, AFuzzedStreamThatDecodesFarBeyondFullScaleSaturates) {
    // Its third page decodes to values of up to hundreds of millions, on which the decoder's own conversion to 16
    // bits overflowed its integers and gave samples of the wrong sign.
    const OpenSound sound(fuzzedSound("sound-vorbis-samples-far-beyond-full-scale"), DecoderStbVorbisFactory);
    ASSERT_TRUE(sound);
    const Samples samples = sound.decode();
    EXPECT_LE(std::ssize(samples), int64_t{sound->GetTrackParams().numSamples} * sound->GetTrackParams().numChannels);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int16_t sample) { return sample == INT16_MAX; }));
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int16_t sample) { return sample == INT16_MIN; }));
}

// Vorbis lays out each channel count in its own way. oggenc codes 5.1 with the front three and the rear pair in one
// submap whose residue interleaves five channels, which the library cuts short: those streams are refused rather than
// played wrong. Every other count decodes as the format's own tool decodes it, at both ends of the encoder's quality.
TEST(VorbisFiles, EveryChannelCountAgreesWithTheFormatsOwnToolOrIsRefused) {
    constexpr int kFrames = 12000;
    for (const int channels : {1, 2, 3, 4, 5, 6, 7, 8}) {
        for (const char* quality : {"0", "4"}) {
            SCOPED_TRACE(std::to_string(channels) + " channels at quality " + quality);
            const support::TempFolder folder;
            // Each channel a sweep of its own, so that a channel in another's place shows.
            std::string synth = "sox -R -r 44100 -n -c " + std::to_string(channels) + " -b 16 in.wav synth " +
                                std::to_string(kFrames) + "s";
            for (int c = 0; c < channels; ++c)
                synth += " sine " + std::to_string(200 + 300 * c) + "-" + std::to_string(3000 - 250 * c);
            run(folder, synth + " vol 0.5");
            run(folder, std::string("oggenc -Q -q ") + quality + " in.wav -o sound");
            const OpenSound sound{folder.read("sound"), DecoderStbVorbisFactory};
            if (channels == 6) {
                EXPECT_FALSE(sound);
                continue;
            }
            ASSERT_TRUE(sound);
            ASSERT_EQ(sound->GetTrackParams().numChannels, channels);
            const Samples ours = sound.decode();
            EXPECT_EQ(std::ssize(ours), kFrames * channels);
            EXPECT_LE(largestDifference(ours, samplesOf(run(folder, "oggdec -Q -R -o - sound"))), 1);
        }
    }
}

TEST(RawSamples, AreLentFromMemoryAndWrapWhenLooping) {
    const TrackParams format{1, 8000, 16, 3};
    const OpenSound sound("aabbcc", DecoderRawFactory, &format);
    sound->SetLoop(true);
    for (const std::string_view expected : {"aabb", "cc", "aabb"}) {
        void* lent = nullptr;
        const int bytes = sound->DecodeRef(lent, 4);
        EXPECT_EQ(std::string_view(static_cast<char*>(lent), bytes), expected);
    }
    EXPECT_EQ(sound->Seek(4), -1);
}

}  // namespace
}  // namespace kiru::test
