/*
 * Plays the queued samples of one voice into the mix, at a rate and gain that follow pitch,
 * distance and Doppler shift. The setters only store targets; FillBuffer moves towards them chunk
 * by chunk, works out the source step and picks direct copying, interpolation or plain skipping.
 * Whichever it picks, Consume advances the queue and the byte offset together. Public methods that
 * touch the voice's changing state lock its mutex, and the private ones rely on the caller holding
 * it.
 */
#include "kiru/mixer/DriverCallbackSourceInterface.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "kiru/mixer/ChunkMixer.h"
#include "kiru/mixer/PositionalAudio.h"

namespace kiru {
namespace {

// Being the largest Q14, it is also never below the smoothing time in SetPitch, so without a known
// period a pitch change is made in one step.
constexpr Q14 kPeriodNotSet = INT32_MAX;
constexpr int kUsualChunkFrames = 1024;
constexpr int kChunksKeptFromRewind = 3;
constexpr int kLookAheadFrames = 3;
constexpr double kDeclickSeconds = 0.003;
constexpr float kHighestPitch = 2;

std::atomic<int> g_outputRate{44100};
std::atomic<Q14> g_callbackPeriod{kPeriodNotSet};

}  // namespace

void DriverCallbackSourceInterface::SetDriverSampleRate(int rate) {
    g_outputRate = rate;
}

void DriverCallbackSourceInterface::SetDriverCallbackPeriod(float seconds) {
    g_callbackPeriod = ToQ14(seconds);
}

// The ratio is fixed here, so a later SetDriverSampleRate does not change this voice. A 22050 Hz
// sound on a 44100 Hz output gets 8192, half a source frame per output frame. The product needs 64
// bits: 192000 * 16384 is beyond 32.
DriverCallbackSourceInterface::DriverCallbackSourceInterface(const TrackParams& format, const int* bufferCount,
                                                             int voiceNumber)
    : m_format(format),
      m_bufferCount(bufferCount ? *bufferCount : kDefaultBufferCount),
      m_voiceNumber(voiceNumber),
      m_rateRatio(int64_t{format.samplingRate} * kQ14One / g_outputRate),
      m_sourceStep(m_rateRatio) {}

void DriverCallbackSourceInterface::Init() {
    const ScopedLock lock(m_mutex);
    m_queue = SampleQueue(m_voiceNumber != 0 ? m_bufferCount : 0, m_format.BytesPerFrame());
    m_byteOffset = 0;
    if (m_queue.Capacity() == 0) m_state = VoiceState::Error;
}

void DriverCallbackSourceInterface::Cleanup() {
    const ScopedLock lock(m_mutex);
    m_queue = SampleQueue(0, 0);
}

void DriverCallbackSourceInterface::Play() {
    const ScopedLock lock(m_mutex);
    if (m_state != VoiceState::Error) m_state = VoiceState::Playing;
}

void DriverCallbackSourceInterface::Pause() {
    const ScopedLock lock(m_mutex);
    if (m_state != VoiceState::Playing) return;
    m_state = VoiceState::Paused;
    // This stores a gain of zero, not an empty optional, so that playing on ramps up from silence.
    // Before the first fill it stays empty, and the sound starts without a ramp.
    if (m_currentGain) m_currentGain.emplace();
}

void DriverCallbackSourceInterface::Stop() {
    const ScopedLock lock(m_mutex);
    Flush(VoiceState::Stopped);
    if (m_currentGain) m_currentGain.emplace();
}

void DriverCallbackSourceInterface::Reset() {
    const ScopedLock lock(m_mutex);
    Flush(VoiceState::Empty);
}

// Error is final, so a voice in that state is left untouched.
void DriverCallbackSourceInterface::Flush(VoiceState state) {
    if (m_state == VoiceState::Error) return;
    m_state = state;
    m_queue.Clear();
    m_byteOffset = 0;
}

VoiceState DriverCallbackSourceInterface::GetState() {
    const ScopedLock lock(m_mutex);
    // Only the answer changes: m_state stays Playing, so a voice that ran dry sounds again after
    // an upload, without another Play.
    return m_state == VoiceState::Playing && m_queue.IsEmpty() ? VoiceState::Stopped : m_state;
}

int64_t DriverCallbackSourceInterface::GetByteOffset() {
    const ScopedLock lock(m_mutex);
    return m_byteOffset;
}

void DriverCallbackSourceInterface::SetByteOffset(int64_t bytes) {
    const ScopedLock lock(m_mutex);
    m_byteOffset = bytes;
}

bool DriverCallbackSourceInterface::NeedData() {
    const ScopedLock lock(m_mutex);
    return m_state != VoiceState::Error && m_queue.HasRoom();
}

void DriverCallbackSourceInterface::UploadData(const void* samples, int bytes) {
    const ScopedLock lock(m_mutex);
    if (m_state != VoiceState::Error) m_queue.Push(samples, bytes);
}

void DriverCallbackSourceInterface::FreeDisposableData(int limit, int& freedBuffers, int& freedBytes) {
    const Q14 period = g_callbackPeriod;
    // The period is in Q14 seconds, and the added unit makes up for a fraction lost in conversion.
    // At 44100 Hz a period of 327, about 20 ms, gives 882 frames.
    const int64_t chunkFrames = period == kPeriodNotSet ? kUsualChunkFrames : MultiplyQ14(g_outputRate, period + 1);

    const ScopedLock lock(m_mutex);
    const FreedData freed =
        m_queue.DropNewest(limit, kChunksKeptFromRewind * ((m_sourceStep * chunkFrames + 1) / kQ14One + 1));
    freedBuffers = freed.buffers;
    freedBytes = freed.bytes;
}

void DriverCallbackSourceInterface::SetGain(float gain) {
    const ScopedLock lock(m_mutex);
    m_gain = std::clamp(ToQ14(gain), 0, kQ14One);
}

float DriverCallbackSourceInterface::GetGain() {
    const ScopedLock lock(m_mutex);
    return FromQ14(m_gain);
}

void DriverCallbackSourceInterface::SetPitch(float pitch) {
    const ScopedLock lock(m_mutex);
    // The lower limit of 1 applies after conversion, so a zero, negative or tiny pitch cannot stop
    // the voice or run it backwards.
    m_targetPitch = std::max(ToQ14(std::min(pitch, kHighestPitch)), 1);
    // A voice that is not playing has nothing to glide from, so it takes the new pitch at once and
    // the step below becomes 0.
    if (m_state != VoiceState::Playing) m_currentPitch = m_targetPitch;

    // Chunks that come faster than emitter updates each take their share of the change.
    const Q14 period = g_callbackPeriod;
    // With a period of 327 and a smoothing time of 540 the share is 9921. Going from pitch 1 to 2
    // then takes two chunks: 16384 to 26305, then to 32768.
    const auto share =
        static_cast<Q14>(period < m_pitchSmoothingTime ? int64_t{period} * kQ14One / m_pitchSmoothingTime : kQ14One);
    m_pitchStep = static_cast<Q14>(MultiplyQ14(m_targetPitch - m_currentPitch, share));
}

float DriverCallbackSourceInterface::GetPitch() {
    const ScopedLock lock(m_mutex);
    return FromQ14(m_targetPitch);
}

void DriverCallbackSourceInterface::Set3DParameter(int index, const ParameterValue& value) {
    const ScopedLock lock(m_mutex);
    if (m_voiceNumber != 0) m_placement.Set(index, value);
}

void DriverCallbackSourceInterface::Update(float seconds) {
    const ScopedLock lock(m_mutex);
    // A running average that takes in an eighth of each difference: after 540, an update of 0.1 s
    // (1638) gives 677. One odd interval thus hardly changes the glide.
    m_pitchSmoothingTime += (ToQ14(seconds) - m_pitchSmoothingTime) >> 3;
}

void DriverCallbackSourceInterface::FillBuffer(std::span<int32_t> mix, const ListenerParameters& listener,
                                               Buffer<std::byte>& workBuffer) {
    const ScopedLock lock(m_mutex);
    if (m_state != VoiceState::Playing || m_queue.IsEmpty()) return;

    GlidePitch();
    StereoGain targetGain{m_gain, m_gain};
    m_sourceStep = MultiplyQ14(m_rateRatio, m_currentPitch);
    if (m_format.numChannels == 1) {
        const PositionalAudio positional(listener, m_placement);
        targetGain = positional.Place(m_gain);
        m_sourceStep = MultiplyQ14(m_sourceStep, positional.DopplerPitch());
    }
    // The step divides the queue length below, so it must not be 0, which a low pitch could round
    // it to.
    m_sourceStep = std::max<int64_t>(m_sourceStep, 1);

    const bool direct = m_sourceStep == kQ14One;
    // Direct mixing reads whole frames, so a position left between two frames by earlier
    // resampling moves on to the next one.
    if (direct && m_queue.Fraction() != 0) Consume(kQ14One - m_queue.Fraction());

    const int frames = static_cast<int>(mix.size() / 2);
    ChunkMixer mixer(mix, {.framesAvailable = m_queue.FramesQueued() * kQ14One / m_sourceStep,
                           .declickFrames = platform::toInt(m_format.samplingRate * kDeclickSeconds),
                           .gain = m_currentGain.value_or(targetGain),
                           .targetGain = targetGain});
    // The ramp's target becomes the next chunk's starting gain, which also makes up for the ramp's
    // dropped remainder. A change too small to give a step leaves the old gain, so that small
    // changes add up until they do.
    if (mixer.IsRamping() || !m_currentGain) m_currentGain = targetGain;

    // A sound that is not heard still takes its time, and so comes to its end.
    if (mixer.IsSilent() || m_format.bitsPerSample != 16) {
        Consume(frames * m_sourceStep);
    } else if (direct) {
        FillDirect(mixer, frames);
    } else {
        FillResampled(mixer, frames, workBuffer);
    }
}

void DriverCallbackSourceInterface::GlidePitch() {
    // Taking the target once it is within one step keeps the pitch from overshooting it.
    const bool arrives = std::abs(m_targetPitch - m_currentPitch) <= std::abs(m_pitchStep);
    m_currentPitch = arrives ? m_targetPitch : m_currentPitch + m_pitchStep;
}

// Front gives one contiguous piece of the queue, so a chunk may take several rounds, each consumed
// before the next is fetched. With 500 frames queued for a chunk of 1024, 499 are mixed and the
// closing Consume covers the other 525.
void DriverCallbackSourceInterface::FillDirect(ChunkMixer& mixer, int frames) {
    while (mixer.FramesLeft() > 0) {
        const std::span<const std::byte> samples = m_queue.Front();
        const int count = std::min(mixer.FramesLeft(), static_cast<int>(samples.size() / m_format.BytesPerFrame()));
        mixer.AddDirect(samples.data(), m_format.numChannels, count);
        Consume(int64_t{count} * kQ14One);
        frames -= count;
    }
    Consume(int64_t{frames} * kQ14One);  // The last frame of a queue that ran dry is not mixed.
}

void DriverCallbackSourceInterface::FillResampled(ChunkMixer& mixer, int frames, Buffer<std::byte>& workBuffer) {
    const int frameBytes = m_format.BytesPerFrame();
    // The three extra frames cover the fraction at the start, the rounding down and the second
    // frame that interpolation reads. For 1024 frames at step 8192 this asks for 515.
    const int64_t queued = std::min(frames * m_sourceStep / kQ14One + kLookAheadFrames, m_queue.FramesQueued());
    if (!workBuffer.Reserve(static_cast<size_t>((queued + kLookAheadFrames) * frameBytes))) {
        m_state = VoiceState::Error;
        return;
    }

    // Past the end of the queue, interpolation sees the last frame repeated.
    m_queue.Peek(workBuffer.data(), queued);
    // At least one frame must have been peeked, or this would point before the buffer; FillBuffer
    // returns early on an empty queue.
    std::byte* const lastFrame = workBuffer.data() + (queued - 1) * frameBytes;
    for (int i = 1; i <= kLookAheadFrames; ++i) std::copy_n(lastFrame, frameBytes, lastFrame + i * frameBytes);

    // Peek left the queue where it was, so Fraction still belongs to the first frame in the work
    // buffer. Consuming first would break that match.
    mixer.AddResampled(workBuffer.data(), m_format.numChannels, m_queue.Fraction(), m_sourceStep);
    Consume(frames * m_sourceStep);
}

void DriverCallbackSourceInterface::Consume(int64_t distance) {
    m_byteOffset += m_queue.Advance(distance) * m_format.BytesPerFrame();
}

}  // namespace kiru
