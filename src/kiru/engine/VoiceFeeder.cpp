#include "kiru/engine/VoiceFeeder.h"

namespace kiru {
namespace {

constexpr int kBuffersPerSecond = 4;
/// No real format comes near it; a damaged header does.
constexpr int64_t kLargestBuffer = 16 << 20;
/// The highest rate that audio is made at. A voice decodes its sound as fast as it plays, so a header that claims
/// millions of frames a second would have millions decoded for every second heard: such a sound gets no voice.
constexpr int32_t kHighestSamplingRate = 384'000;

int ChooseBufferSize(const TrackParams& format, bool borrowsSamples) {
    const int frameBytes = format.BytesPerFrame();
    const int64_t quarterSecond = format.BytesPerSecond() / kBuffersPerSecond;
    if (frameBytes <= 0 || quarterSecond > kLargestBuffer || format.samplingRate > kHighestSamplingRate) return 0;

    const int64_t size = borrowsSamples ? format.TotalBytes() / format.numChannels : quarterSecond;
    return static_cast<int>(std::clamp<int64_t>(size, 0, INT32_MAX) / frameBytes * frameBytes);
}

}  // namespace

VoiceFeeder::VoiceFeeder(DecoderCursorInterface& cursor, DriverSourceInterface& voice)
    : m_cursor(cursor),
      m_voice(voice),
      m_borrowsSamples(cursor.AllowBufferReference() && voice.AllowBufferReference()),
      m_bufferSize(ChooseBufferSize(cursor.GetTrackParams(), m_borrowsSamples)) {
    if (m_borrowsSamples || m_bufferSize == 0) return;
    for (int i = 0; i <= voice.GetBufferCount(); ++i) {
        Buffer<std::byte> buffer;
        if (!buffer.Reserve(m_bufferSize)) break;
        m_buffers.push_back(std::move(buffer));
    }
}

void VoiceFeeder::Feed() {
    if (!m_voice.NeedData() || !m_cursor.HasData()) return;

    void* samples = m_borrowsSamples ? nullptr : m_buffers[m_next].data();
    const int bytes =
        m_borrowsSamples ? m_cursor.DecodeRef(samples, m_bufferSize) : m_cursor.Decode(samples, m_bufferSize);
    if (bytes <= 0) return;
    m_voice.UploadData(samples, bytes);
    if (!m_borrowsSamples) m_next = (m_next + 1) % m_buffers.size();
}

bool VoiceFeeder::TakeBackQueuedData() {
    int buffers = 0;
    int bytes = 0;
    m_voice.FreeDisposableData(m_cursor.GetRewindLimit(), buffers, bytes);
    if (bytes == 0) return false;

    if (!m_borrowsSamples) m_next = (m_next + m_buffers.size() - buffers % m_buffers.size()) % m_buffers.size();
    m_cursor.Rewind(bytes);
    return true;
}

}  // namespace kiru
