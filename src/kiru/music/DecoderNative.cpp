#include "kiru/music/DecoderNative.h"

#include "kiru/base/Mutex.h"
#include "kiru/music/KiruNativeSubDecoder.h"

namespace kiru {
namespace {

/// So that a change of state is heard promptly, audio that is decoded but not yet played can be taken back. For that
/// the cursor keeps two snapshots, up to a second apart, and replays silently from the nearer one.
class DecoderNativeCursor final : public DecoderCursorInterface {
public:
    DecoderNativeCursor(StreamCursorInterface& streamCursor, const MusicFile* file)
        : DecoderCursorInterface(streamCursor), m_file(file) {
        if (!file) return;
        m_subDecoder = KiruNativeSubDecoder::Create(*file, streamCursor);
        m_trackParams = m_subDecoder->GetTrackParams();
    }

    int Decode(void* buffer, int bytes) override {
        if (!m_subDecoder) return 0;
        const bool isFirst = m_decodeCount == 0;

        if (const std::optional<int32_t> state = TakeRequestedState()) {
            m_subDecoder->SetState(*state);
            m_bytesSinceStateChange = 0;
        } else if (isFirst) {
            m_subDecoder->SetState(0);
        }

        // After the change of state, so that a rewind to this snapshot cannot undo it.
        if (m_decodeCount == 1 || m_newer.bytesSince + bytes > m_trackParams.BytesPerSecond()) {
            m_older = std::exchange(m_newer, {m_subDecoder->GetState()});
        }

        const int produced = m_subDecoder->Decode(buffer, bytes);
        if (!isFirst) {
            m_older.bytesSince += produced;
            m_newer.bytesSince += produced;
            m_bytesSinceStateChange += produced;
        }
        ++m_decodeCount;
        return produced;
    }

    bool HasData() override { return m_subDecoder && m_subDecoder->HasData(); }
    int Seek(unsigned int) override { return m_subDecoder ? 0 : -1; }
    /// Looping is up to the playlists.
    void SetLoop(bool) override {}

    void Reset() override {
        if (m_subDecoder) m_subDecoder->Reset();
        m_decodeCount = m_bytesSinceStateChange = 0;
        m_older = m_newer = {};
        const ScopedLock lock(m_mutex);
        m_requestedStates.clear();
    }

    int GetRewindLimit() override {
        if (m_bytesSinceStateChange < m_newer.bytesSince) return 0;
        return static_cast<int>(m_older.bytesSince <= m_bytesSinceStateChange ? m_older.bytesSince
                                                                              : m_newer.bytesSince);
    }

    void Rewind(int bytes) override {
        const Snapshot& snapshot = bytes > m_newer.bytesSince ? m_older : m_newer;
        if (!snapshot.state || bytes > snapshot.bytesSince) return;
        m_subDecoder->SetState(*snapshot.state);
        m_subDecoder->EmulateDecode(static_cast<int>(snapshot.bytesSince - bytes));
    }

    void SetInteractiveMusicState(const char* name) override {
        if (!m_file) return;
        const auto found = m_file->stateIndices.find(name);
        const ScopedLock lock(m_mutex);
        if (found != m_file->stateIndices.end()) m_requestedStates.push_back(found->second);
    }

private:
    struct Snapshot {
        std::optional<NativeSubDecoderState> state;
        int64_t bytesSince = 0;
    };

    /// The latest request; earlier ones wait for later calls.
    std::optional<int32_t> TakeRequestedState() {
        const ScopedLock lock(m_mutex);
        if (m_requestedStates.empty()) return std::nullopt;
        const int32_t state = m_requestedStates.back();
        m_requestedStates.pop_back();
        return state;
    }

    const MusicFile* m_file;
    std::unique_ptr<KiruNativeSubDecoder> m_subDecoder;
    Mutex m_mutex;
    std::vector<int32_t> m_requestedStates;
    int64_t m_decodeCount = 0;
    int64_t m_bytesSinceStateChange = 0;
    Snapshot m_older;
    Snapshot m_newer;
};

}  // namespace

DecoderCursorInterface* DecoderNative::CreateNewCursor(StreamCursorInterface& streamCursor) {
    // A file that cannot be read stays pending: the next cursor tries again.
    if (m_headerPending) {
        if (std::optional<MusicFile> file = MusicFile::ParseFile(streamCursor)) {
            m_file = std::move(*file);
            m_headerPending = false;
        }
    }
    return new DecoderNativeCursor(streamCursor, m_headerPending ? nullptr : &m_file);
}

DecoderInterface* DecoderNativeFactory(const void*) {
    return new DecoderNative;
}

}  // namespace kiru
