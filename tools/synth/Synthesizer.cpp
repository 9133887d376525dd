/*
 * Renders a sound into stereo frames of doubles and packs them into a WAV file. Each voice has one
 * oscillator, which runs on from note to note, and each note is shaped by its envelope and added
 * to the frames that all voices share. A looping sound is exactly as long as its longest voice,
 * and what rings past the end is mixed into the start; other sounds get extra time for the last
 * release.
 */
#include "tools/synth/Synthesizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/Bytes.h"
#include "platform/Numbers.h"

namespace synth {
namespace {

constexpr int kSampleRate = 22050;
constexpr double kReleaseSeconds = 0.04;

using Frame = std::array<double, 2>;

class Oscillator {
public:
    explicit Oscillator(Wave wave) : m_wave(wave) {}

    double next(double hertz) {
        // The phase counts periods and is summed step by step, so the wave stays continuous while
        // the pitch glides.
        m_phase += hertz / kSampleRate;
        if (m_phase >= 1) {
            m_phase -= std::floor(m_phase);
            // The old target becomes the new start, so the noise has no jumps between periods. The
            // generator keeps its default seed, so a score renders the same each time.
            m_noiseFrom = std::exchange(m_noiseTo, 2.0 * m_random() / m_random.max() - 1);
        }

        const double sine = std::sin(2 * std::numbers::pi * m_phase);
        switch (m_wave) {
        case Wave::Sine: return sine;
        case Wave::Triangle: return std::asin(sine) * 2 / std::numbers::pi;
        // These two have their edges rounded, which keeps high notes from aliasing harshly.
        case Wave::Square: return std::tanh(4 * sine);
        // The second factor pulls the wave to 0 within a twelfth of a period of its jump: at phase
        // 0.02 it is 0.24, which turns -0.96 into about -0.23.
        case Wave::Saw: return (2 * m_phase - 1) * std::min(1.0, 12 * std::min(m_phase, 1 - m_phase));
        // A new random level each period, so that the pitch sets how bright the noise is.
        case Wave::Noise: return std::lerp(m_noiseFrom, m_noiseTo, m_phase);
        }
        return 0;
    }

private:
    Wave m_wave;
    double m_phase = 0;
    double m_noiseFrom = 0;
    double m_noiseTo = 0;
    std::minstd_rand m_random;
};

double beatsOf(const Voice& voice) {
    double beats = 0;
    for (const Note& note : voice.notes) beats += note.beats;
    return beats;
}

/// What rings on past the end of the frames wraps around to their start.
void addNote(std::vector<Frame>& frames, Oscillator& oscillator, const Voice& voice, const Note& note, double start,
             double seconds) {
    // Panning only turns down the far side: a pan of 0.5 halves the left and leaves the right at
    // full gain.
    const Frame gains = {voice.gain * std::min(1.0, 1 - voice.pan), voice.gain * std::min(1.0, 1 + voice.pan)};
    const auto first = static_cast<size_t>(start * kSampleRate);
    const auto count = static_cast<size_t>((seconds + kReleaseSeconds) * kSampleRate);
    for (size_t i = 0; i < count; ++i) {
        const double time = static_cast<double>(i) / kSampleRate;
        // The smallest term wins: the rise of the attack, the full level, or the release, which
        // drops below 1 only once the note's own time is over and reaches 0 at the end of the
        // count.
        const double edges = std::min({1.0, time / voice.attack, 1 - (time - seconds) / kReleaseSeconds});
        // The glide moves by ratio, so it covers equal intervals in equal times: from 440 to 880
        // Hz it passes 622 Hz halfway. It divides by the start pitch, so rests must not get here.
        const double hertz = note.startHertz * std::pow(note.endHertz / note.startHertz, std::min(1.0, time / seconds));
        const double value = oscillator.next(hertz) * edges * std::exp(-time / voice.decay);

        Frame& frame = frames[(first + i) % frames.size()];
        frame = {frame[0] + value * gains[0], frame[1] + value * gains[1]};
    }
}

std::vector<Frame> render(const Sound& sound) {
    const double beatSeconds = 60 / sound.tempo;
    double totalBeats = 0;
    for (const Voice& voice : sound.voices) totalBeats = std::max(totalBeats, beatsOf(voice));
    const double seconds = totalBeats * beatSeconds + (sound.loops ? 0 : kReleaseSeconds);
    std::vector<Frame> frames(static_cast<size_t>(std::ceil(seconds * kSampleRate)));

    for (const Voice& voice : sound.voices) {
        Oscillator oscillator(voice.wave);
        // In a loop of 8 beats, a voice of 4 plays twice. A voice of 3 is rounded to three rounds,
        // and its ninth beat wraps onto the start. A voice without notes is kept from dividing by
        // 0.
        const long rounds = sound.loops && !voice.notes.empty() ? std::lround(totalBeats / beatsOf(voice)) : 1;
        double beat = 0;
        for (long round = 0; round < rounds; ++round) {
            for (const Note& note : voice.notes) {
                if (note.startHertz > 0)
                    addNote(frames, oscillator, voice, note, beat * beatSeconds, note.beats * beatSeconds);
                beat += note.beats;
            }
        }
    }
    return frames;
}

}  // namespace

std::vector<std::byte> renderWav(const Sound& sound) {
    constexpr uint16_t kPcm = 1, kChannels = 2, kBits = 16, kFrameBytes = 4;
    // The 36 bytes are "WAVE" (4), the format chunk with its name and size (8 + 16), and the name
    // and size of the data chunk (8).
    constexpr uint32_t kFormatBytes = 16, kHeaderBytesAfterSize = 36;

    const std::vector<Frame> frames = render(sound);
    const auto dataBytes = static_cast<uint32_t>(frames.size() * kFrameBytes);

    platform::ByteWriter file;
    file.writeText("RIFF");
    file.write<uint32_t>(kHeaderBytesAfterSize + dataBytes);
    file.writeText("WAVEfmt ");
    file.write<uint32_t>(kFormatBytes);
    file.write<uint16_t>(kPcm);
    file.write<uint16_t>(kChannels);
    file.write<uint32_t>(kSampleRate);
    file.write<uint32_t>(kSampleRate * kFrameBytes);
    file.write<uint16_t>(kFrameBytes);
    file.write<uint16_t>(kBits);
    file.writeText("data");
    file.write<uint32_t>(dataBytes);
    for (const Frame& frame : frames) {
        for (const double value : frame) file.write<int16_t>(platform::toInt<int16_t>(value * INT16_MAX));
    }
    return file.take();
}

}  // namespace synth
