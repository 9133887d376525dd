#pragma once

#include "kiru/base/TrackParams.h"
#include "kiru/io/StreamInterface.h"

namespace kiru {

/// One playing instance's position in a sound. It reads through a stream cursor that it borrows.
class DecoderCursorInterface : public Allocated {
public:
    explicit DecoderCursorInterface(StreamCursorInterface& streamCursor) : m_streamCursor(streamCursor) {}
    virtual ~DecoderCursorInterface() = default;
    DecoderCursorInterface(const DecoderCursorInterface&) = delete;
    DecoderCursorInterface& operator=(const DecoderCursorInterface&) = delete;

    virtual void Init() {}
    virtual void Shutdown() {}

    /// Writes at most `bytes` of whole interleaved frames and returns how many bytes that was; 0 when nothing is left.
    virtual int Decode(void* buffer, int bytes) = 0;
    /// Like Decode, but a cursor that allows buffer reference points `buffer` at the samples instead of copying.
    virtual int DecodeRef(void*& buffer, int bytes) { return Decode(buffer, bytes); }
    virtual bool AllowBufferReference() { return false; }

    /// Whether frames remain. A looping cursor at its end goes back to its start first.
    virtual bool HasData() = 0;
    /// 0 on success, -1 for a frame that the cursor cannot reach.
    virtual int Seek(unsigned int frame) = 0;
    virtual void Reset() { Seek(0); }
    virtual void SetLoop(bool loop) { m_loop = loop; }

    /// For interactive music: the decoded bytes that may be taken back, taking them back, and changing the music.
    virtual int GetRewindLimit() { return 0; }
    virtual void Rewind(int /*bytes*/) {}
    virtual void SetInteractiveMusicState(const char* /*name*/) {}

    /// All zero when the data could not be read.
    const TrackParams& GetTrackParams() const { return m_trackParams; }
    StreamCursorInterface* GetStreamCursor() const { return &m_streamCursor; }

protected:
    TrackParams m_trackParams;
    StreamCursorInterface& m_streamCursor;
    bool m_loop = false;
};

/// The decoder of one loaded sound. What its cursors share is written by the first of them, during the load, and
/// only read afterwards.
class DecoderInterface : public Allocated {
public:
    virtual ~DecoderInterface() = default;
    virtual void Init() {}
    virtual void Shutdown() {}

    /// A cursor, also for data that cannot be read, to be given back with DestroyCursor.
    virtual DecoderCursorInterface* CreateNewCursor(StreamCursorInterface& streamCursor) = 0;
    virtual void DestroyCursor(DecoderCursorInterface* cursor) { delete cursor; }

    virtual int GetType() const = 0;
    /// The parameter with which the factory makes another decoder of this kind.
    virtual const void* GetParam() const { return nullptr; }
};

using DecoderFactory = DecoderInterface* (*)(const void* parameter);

/// The built-in decoders, in the order of their registration.
enum DecoderType { kDecoderRaw = 0, kDecoderMSWav = 1, kDecoderStbVorbis = 2, kDecoderMPC8 = 3, kDecoderNative = 4 };

}  // namespace kiru
