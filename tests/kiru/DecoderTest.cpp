#include "Sounds.h"
#include "kiru/decoders/DecoderMPC8.h"
#include "kiru/decoders/DecoderMSWav.h"
#include "kiru/decoders/DecoderRaw.h"
#include "kiru/decoders/DecoderStbVorbis.h"
#include "platform/Bytes.h"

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

TEST(WaveFiles, ImpossibleFormatsAreRefused) {
    const std::string data = chunk("fact", "zzzz") + chunk("data", std::string(64, 'x'));
    EXPECT_TRUE(OpenSound(wave(WaveFormatTag::ImaAdpcm, 2, 8, data), DecoderMSWavFactory));
    for (const std::string& file :
         {wave(WaveFormatTag::Pcm, 1, 0, data), wave(WaveFormatTag::ImaAdpcm, 2, 7, data),
          wave(WaveFormatTag::ImaAdpcm, 9, 72, data), wave(WaveFormatTag{3}, 1, 2, data), data}) {
        EXPECT_FALSE(OpenSound(file, DecoderMSWavFactory));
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
