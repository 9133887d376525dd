/*
 * Checks the mixer sample by sample: voices are fed known data, and chunks pulled by hand are
 * compared with values worked out by formula. The fixture queues the data, keeps it alive and
 * starts the voice. Nothing is mixed until a test pulls, so parameters set after play() still
 * reach the first frame.
 */
#include <cmath>
#include <deque>
#include <numeric>

#include "Sounds.h"
#include "support/AllocationCounter.h"
#include "support/ManualSoundOutput.h"

namespace kiru::test {
namespace {

class Mixer : public testing::Test {
protected:
    static constexpr int kDeclickFrames = 132;

    /// A playing voice, with the samples queued in three uneven buffers.
    DriverSourceInterface& play(int channels, int rate, Samples samples, int bits = 16) {
        // A deque does not move its elements when it grows at the end, so pointers given to
        // earlier voices stay valid.
        const Samples& kept = m_samples.emplace_back(std::move(samples));
        DriverSourceInterface& voice = *output.CreateDriverSource({channels, rate, bits, 0}, nullptr, 0);
        const int frames = static_cast<int>(kept.size()) / channels;
        // Buffers end on whole frames: 100 stereo frames are cut at 14 and 50, giving 56, 144 and
        // 200 bytes.
        const int cuts[] = {0, frames / 7, frames / 2, frames};
        for (int i = 0; i < 3; ++i) voice.UploadData(&kept[cuts[i] * channels], (cuts[i + 1] - cuts[i]) * channels * 2);
        voice.Play();
        return voice;
    }

    static Samples constant(int count, int16_t value) { return Samples(count, value); }

    /// Stereo frames whose left sample is their index and whose right sample is minus that.
    static Samples staircase(int frames) {
        Samples samples;
        // The count must stay below 32768, or the 16-bit index wraps and the loop never ends; the
        // largest used here is 12400.
        for (int16_t i = 0; i < frames; ++i) samples.insert(samples.end(), {i, static_cast<int16_t>(-i)});
        return samples;
    }

    support::ManualSoundOutput output;

private:
    std::deque<Samples> m_samples;
};

TEST_F(Mixer, ResamplesAlongTheLineBetweenFramesAcrossBuffersAndChunks) {
    // The step is rate / 44100 * pitch, with the pitch limited to 2: 22050 Hz at pitch 3 gives 1,
    // not 1.5. The data lasts 3100 output frames and 3010 are pulled, so no voice runs dry.
    const struct {
        int rate;
        float pitch;
        double step;
    } cases[] = {{44100, 1, 1}, {22050, 1, 0.5}, {22050, 3, 1}, {44100, 1.25f, 1.25}, {176400, 1, 4}};
    for (const auto& [rate, pitch, step] : cases) {
        DriverSourceInterface& voice = play(2, rate, staircase(static_cast<int>(3100 * step)));
        voice.SetPitch(pitch);
        for (int chunk = 0; chunk < 10; ++chunk) {
            const Samples mixed = output.pull(301);
            for (int i = 0; i < 301; ++i) {
                ASSERT_NEAR(mixed[2 * i], (chunk * 301 + i) * step, 0.9) << rate << " Hz, chunk " << chunk;
                ASSERT_EQ(mixed[2 * i + 1], -mixed[2 * i]);
            }
        }
        EXPECT_EQ(voice.GetByteOffset(), 4 * static_cast<int>(3010 * step));
        output.DestroyDriverSource(&voice);
    }
}

TEST_F(Mixer, Saturates) {
    Samples loud;
    for (int i = 0; i < 100; ++i) loud.insert(loud.end(), {30000, -30000});
    play(2, 44100, loud);
    play(2, 44100, loud);
    EXPECT_EQ(output.pull(1), (Samples{32767, -32768}));
}

TEST_F(Mixer, RampsAfterAPauseAndFadesWhenItRunsDry) {
    DriverSourceInterface& voice = play(2, 44100, constant(2 * 1500, 10000));
    EXPECT_EQ(output.pull(500).front(), 10000);

    voice.Pause();
    EXPECT_EQ(output.pull(500), constant(1000, 0));
    voice.Play();
    const Samples resumed = output.pull(500);
    EXPECT_NEAR(resumed[2 * kDeclickFrames / 2], 5000, 100);
    EXPECT_NEAR(resumed[2 * kDeclickFrames], 10000, 20);

    // Only 500 of the 1500 frames remain. The fade covers the 132 frames before frame 498: full at
    // 366, half at 432, silent at 498.
    const Samples last = output.pull(1000);
    EXPECT_EQ(last[2 * (498 - kDeclickFrames)], 10000);
    EXPECT_NEAR(last[2 * (498 - kDeclickFrames / 2)], 5000, 100);
    EXPECT_NEAR(last[2 * 498], 0, 20);
    EXPECT_EQ(voice.GetState(), VoiceState::Stopped);
}

TEST_F(Mixer, OddFormatsComeToAnEnd) {
    DriverSourceInterface& eightBit = play(2, 44100, constant(200, 999), 8);
    EXPECT_EQ(output.pull(1000), constant(2000, 0));
    EXPECT_EQ(eightBit.GetState(), VoiceState::Stopped);

    DriverSourceInterface& surround = play(6, 48000, constant(6 * 900, 999));
    // 900 frames at 48000 Hz last about 827 output frames, so the voice ends within this pull.
    EXPECT_EQ(output.pull(1000).front(), 999);
    EXPECT_EQ(surround.GetState(), VoiceState::Stopped);
}

TEST_F(Mixer, PlacesAMonoSoundByTheClosedForms) {
    const double centre = std::sqrt(0.5);
    // Reference distance 2 and maximum 10 give inverse 2/8 at 8, linear 1 - (4 - 2) / (10 - 2) =
    // 0.75 at 4, and exponent 2/20 at 20, or 2/10 once clamped. Panning keeps the power constant:
    // at {3, 0, 4}, x over distance is 0.6, so the squares of the two gains are 0.2 and 0.8.
    const struct {
        DistanceModel model;
        Vector3 position, direction;
        double left, right;
    } cases[] = {
        {kInverseDistanceClamped, {}, {}, centre, centre},
        {kInverseDistance, {8, 0, 0}, {}, 0, 2. / 8},
        {kInverseDistanceClamped, {-40, 0, 0}, {}, 2. / 10, 0},
        {kLinearDistance, {0, 0, -4}, {}, 0.75 * centre, 0.75 * centre},
        {kLinearDistanceClamped, {1, 0, 0}, {}, 0, 1},
        {kExponentDistance, {20, 0, 0}, {}, 0, 0.1},
        {kExponentDistanceClamped, {20, 0, 0}, {}, 0, 0.2},
        {kNoAttenuation, {3, 0, 4}, {}, std::sqrt(0.2), std::sqrt(0.8)},
        {kNoAttenuation, {1, 0, 0}, {-1, 0, 0}, 0, 1},
        {kNoAttenuation, {1, 0, 0}, {0, 1, 0}, 0, 0.625},
        {kNoAttenuation, {1, 0, 0}, {1, 0, 0}, 0, 0.25},
    };
    for (const auto& c : cases) {
        output.Set3DParameter(kDistanceModel, int32_t{c.model});
        DriverSourceInterface& voice = play(1, 44100, constant(100, 10000));
        // The cones open 45 and 135 degrees to each side of the axis. A sound turned sideways, at
        // 90, lies halfway between gains 1 and 0.25, hence 0.625; a zero direction means no cone.
        const std::pair<int, ParameterValue> settings[] = {
            {kReferenceDistance, 2.f}, {kMaxDistance, 10.f},    {kInnerConeAngle, 90.f},  {kOuterConeAngle, 270.f},
            {kOuterConeGain, 0.25f},   {kPosition, c.position}, {kDirection, c.direction}};
        for (const auto& [index, value] : settings) voice.Set3DParameter(index, value);

        const Samples frame = output.pull(1);
        EXPECT_NEAR(frame[0], 10000 * c.left, 5) << "case " << &c - cases;
        EXPECT_NEAR(frame[1], 10000 * c.right, 5) << "case " << &c - cases;
        output.DestroyDriverSource(&voice);
    }
}

TEST_F(Mixer, AnApproachingSoundPlaysFaster) {
    DriverSourceInterface& voice = play(1, 44100, constant(5000, 1));
    voice.Set3DParameter(kPosition, Vector3{10, 0, 0});
    voice.Set3DParameter(kVelocity, Vector3{-100, 0, 0});
    output.pull(1000);
    // A mono sample takes 2 bytes. The Doppler factor 343.3 / 243.3 moves the voice about 1411
    // samples in 1000 frames.
    EXPECT_NEAR(voice.GetByteOffset() / 2., 1000 * 343.3 / (343.3 - 100), 1);
}

TEST_F(Mixer, ASteadyMixAllocatesNothing) {
    play(2, 22050, staircase(5000));
    // This pull comes before the counter exists, so memory taken on first use is not counted;
    // filling the same chunk again avoids a new vector.
    Samples chunk = output.pull(1024);
    const support::AllocationCounter allocations;
    output.FillBuffer(chunk.data(), 1024);
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace kiru::test
