#include "kiru/engine/SoundSource.h"

#include "kiru/io/StreamMemoryBuffer.h"

namespace kiru {
namespace {

std::unique_ptr<StreamInterface> StreamOver(Buffer<unsigned char>& bytes, int size) {
    if (size <= 0) return nullptr;
    return std::make_unique<StreamMemoryBuffer>(StreamMemoryBufferParams{bytes.Release(), size, false, true});
}

}  // namespace

TrackParams SoundSource::Probe() const {
    const SoundCursor cursor(*this);
    return cursor ? cursor->GetTrackParams() : TrackParams{};
}

std::unique_ptr<StreamInterface> SoundSource::ReadIntoMemory() const {
    const int size = stream->Size();
    Buffer<unsigned char> bytes;
    StreamCursorInterface* cursor = size > 0 && bytes.Reserve(size) ? stream->CreateNewCursor() : nullptr;
    if (!cursor) return nullptr;

    const bool complete = cursor->ReadAt(0, bytes.data(), size) == size;
    stream->DestroyCursor(cursor);
    return complete ? StreamOver(bytes, size) : nullptr;
}

std::unique_ptr<StreamInterface> SoundSource::DecodeIntoMemory() const {
    const SoundCursor cursor(*this);
    const int64_t size = cursor ? cursor->GetTrackParams().TotalBytes() : 0;
    Buffer<unsigned char> samples;
    if (size <= 0 || size > INT32_MAX || !samples.Reserve(static_cast<size_t>(size))) return nullptr;

    cursor->Seek(0);
    return StreamOver(samples, cursor->Decode(samples.data(), static_cast<int>(size)));
}

SoundCursor::SoundCursor(const SoundSource& source)
    : m_source(source),
      m_streamCursor(source.stream->CreateNewCursor()),
      m_decoderCursor(m_streamCursor ? source.decoder->CreateNewCursor(*m_streamCursor) : nullptr) {}

SoundCursor::~SoundCursor() {
    m_source.decoder->DestroyCursor(m_decoderCursor);
    m_source.stream->DestroyCursor(m_streamCursor);
}

}  // namespace kiru
