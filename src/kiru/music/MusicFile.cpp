/*
 * Reads the tables of an interactive-music file into a MusicFile, or returns nothing. ParseFile
 * checks the start and header, loads everything between them and the audio data into memory, and
 * hands it to ChunkParser. That reads chunk by chunk, passing each table record to the Add
 * overload for its type; a record refused there fails the reader and with it the whole file.
 * Checks that need the complete tables, and the filling in of missing cues, come last.
 */
#include "kiru/music/MusicFile.h"

#include <algorithm>
#include <cstring>

#include "kiru/io/StreamInterface.h"
#include "platform/Bytes.h"

namespace kiru {
namespace {

using platform::ByteReader;

// Filled straight from the stream, so the layout must match the file: 8 bytes, with headerLength
// counting the header bytes that follow.
struct FileStart {
    char magic[4];
    uint32_t headerLength;
};

// A stored header may be shorter than these 16 bytes. If it ends before dataStart, that stays 0
// and ParseFile refuses the file.
struct FileHeader {
    int32_t unused[3] = {};
    int32_t dataStart = 0;
};

constexpr std::string_view kMagic = "KirN";
// The data chunk's own id and size, which lie just before dataStart.
constexpr int kDataChunkHeaderBytes = 8;
/// Keeps the sum of any two frame counts inside 32 bits. It is over three hours of music.
constexpr int32_t kMostFrames = 1 << 29;

template <typename Record>
Record ReadRecord(ByteReader& reader, size_t storedSize) {
    Record record;
    const std::span<const std::byte> bytes = reader.readBytes(storedSize);
    // The stored size may differ from the struct's. A shorter record leaves the remaining members
    // as constructed, and a longer one has its surplus read past, so the next record still starts
    // in the right place.
    if (!bytes.empty()) std::memcpy(static_cast<void*>(&record), bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

class ChunkParser {
public:
    ChunkParser(std::span<const std::byte> body, MusicFile& file) : m_reader(body), m_file(file) {}

    bool ReadChunks() {
        while (m_reader.remaining() > 0) ReadChunk();
        return m_reader.ok();
    }

    /// Segments and rules may be stored after the records that name them.
    bool HasAllThatIsNamed() const {
        // The counters hold the highest index named, plus one: an element that names segment 4
        // needs 5 segments. They are 64-bit so that the largest 32-bit index does not overflow.
        return std::ssize(m_file.segments) >= m_segmentsNeeded && std::ssize(m_file.rules) >= m_rulesNeeded;
    }

private:
    void ReadChunk() {
        const std::string_view id = m_reader.readText(4);
        const uint32_t size = m_reader.read<uint32_t>();
        if (id == "Afmt") {
            m_file.chunks.format = ReadRecord<AudioFormat>(m_reader, size);
            return;
        }
        if (id == "Segm") return ReadTable<SegmentInfo>(size);
        if (id == "Cues") return ReadTable<CueInfo>(size);
        if (id == "Plst") return ReadTable<PlaylistInfos>(size);
        if (id == "Grps") return ReadTable<GroupInfos>(size);
        if (id == "Grpe") return ReadTable<PlaylistElementInfos>(size);
        if (id == "Rule") return ReadTable<TransitionRule>(size);
        if (id == "Stat") return ReadTable<StateInfo>(size);
        if (id == "Trsn") return ReadTable<TransitionInfo>(size);
        // Unknown chunks are passed over rather than refused.
        m_reader.skip(size);
    }

    template <typename Record>
    void ReadTable(uint32_t chunkSize) {
        const uint32_t count = m_reader.read<uint32_t>();
        if (count == 0) return;
        // The record size is not stored but derived: a chunk of 124 bytes with 10 records gives
        // (124 - 4) / 10 = 12. A count greater than the bytes behind it gives 0 and is refused,
        // which also stops a huge count from driving the loop.
        const uint32_t recordSize = chunkSize > sizeof count ? (chunkSize - sizeof count) / count : 0;
        if (recordSize == 0) return m_reader.fail();
        for (uint32_t i = 0; i < count && m_reader.ok(); ++i) {
            if (!Add(ReadRecord<Record>(m_reader, recordSize))) m_reader.fail();
        }
    }

    bool Add(const SegmentInfo& info) {
        m_file.segments.push_back({info});
        // At least one frame is required because the cue clamp and AddImplicitCues use frames - 1
        // as the last frame.
        return info.dataOffset >= 0 && info.dataSize >= 0 && info.frames > 0 && info.frames <= kMostFrames;
    }

    bool Add(const CueInfo& cue) {
        // Checked at once, because the clamp needs the segment's length; so cues must be stored
        // after their segments, unlike playlist elements.
        if (!IsIndexOf(m_file.segments, cue.segment)) return false;
        Segment& segment = m_file.segments[cue.segment];
        // Cues keep the order of the file behind the initial 0, so a segment's first stored cue is
        // its entry and the second its exit. In a segment of 100 frames, a cue at 250 becomes 99.
        segment.cues.push_back(std::clamp(cue.frame, 0, segment.info.frames - 1));
        return true;
    }

    bool Add(const PlaylistInfos& infos) {
        m_file.playlists.AddPlaylist(infos);
        return true;
    }

    bool Add(const GroupInfos& infos) { return m_file.playlists.AddGroup(infos); }

    bool Add(const PlaylistElementInfos& infos) {
        m_segmentsNeeded = std::max<int64_t>(m_segmentsNeeded, int64_t{infos.segment} + 1);
        return infos.segment >= 0 && m_file.playlists.AddPlaylistElement(infos);
    }

    bool Add(const TransitionRule& rule) {
        m_file.rules.push_back(rule);
        return true;
    }

    bool Add(const StateInfo& info) {
        // A name that fills the whole array has no terminator; the search then stops at the
        // array's end.
        const std::string name(info.name, std::find(std::begin(info.name), std::end(info.name), '\0'));
        // A state's index is its place in the file. A repeated name leads to the later state.
        m_file.stateIndices[name] = static_cast<int32_t>(m_file.states.size());
        m_file.states.push_back({info.playlist});
        return true;
    }

    bool Add(const TransitionInfo& info) {
        // The state must already have been read. A rule of kNoIndex is allowed and means that the
        // transition has none.
        if (!IsIndexOf(m_file.states, info.fromState) || info.rule < kNoIndex) return false;
        m_rulesNeeded = std::max<int64_t>(m_rulesNeeded, int64_t{info.rule} + 1);
        // The target is not taken from the record: it is the record's place among those with the
        // same fromState, so order matters here.
        m_file.states[info.fromState].transitions.push_back({info.rule, info.resetPlaylist != 0});
        return true;
    }

    ByteReader m_reader;
    MusicFile& m_file;
    int64_t m_segmentsNeeded = 0;
    int64_t m_rulesNeeded = 0;
};

bool IsPlayable(const AudioFormat& format) {
    switch (format.formatTag) {
    // 16-bit samples only: two channels need a blockAlign of 4.
    case WaveFormatTag::Pcm: return format.channels > 0 && format.blockAlign == format.channels * sizeof(int16_t);
    case WaveFormatTag::ImaAdpcm: return ImaAdpcmReader::IsValidFormat(format.channels, format.blockAlign);
    }
    return false;
}

/// False when the segment's exit comes before its entry, which would make a loop of no frames.
bool AddImplicitCues(Segment& segment) {
    const int32_t lastFrame = segment.info.frames - 1;
    // The order of these steps matters, since the first lets the second apply. For 100 frames, no
    // stored cues give 0, 0, 99, 99; an entry at 10 gives 0, 10, 99, 99; an exit at 80 as well
    // gives 0, 10, 80, 99. Afterwards EntryCue and ExitCue have elements to read, and LastFrame is
    // the true last frame.
    if (segment.cues.size() == 1) segment.cues.push_back(0);
    if (segment.cues.size() == 2) segment.cues.push_back(lastFrame);
    segment.cues.push_back(lastFrame);
    return segment.EntryCue() <= segment.ExitCue();
}

}  // namespace

std::optional<MusicFile> MusicFile::ParseFile(StreamCursorInterface& stream) {
    FileStart start;
    FileHeader header;
    if (stream.ReadAt(0, &start, sizeof start) != sizeof start) return std::nullopt;
    // The length is checked before the read below, which would otherwise write past the header.
    if (std::string_view(start.magic, sizeof start.magic) != kMagic || start.headerLength > sizeof header)
        return std::nullopt;
    stream.ReadAt(sizeof start, &header, static_cast<int>(start.headerLength));

    const int bodyStart = static_cast<int>(sizeof start + start.headerLength);
    if (header.dataStart < bodyStart + kDataChunkHeaderBytes || header.dataStart > stream.StreamSize())
        return std::nullopt;
    // With a 16-byte header the body starts at 24; if the data starts at 1000, the body is 1000 -
    // 8 - 24 = 968 bytes. The checks above keep this from being negative or larger than the
    // stream.
    const int bodySize = header.dataStart - kDataChunkHeaderBytes - bodyStart;
    Buffer<std::byte> body;
    if (!body.Reserve(bodySize) || stream.ReadAt(bodyStart, body.data(), bodySize) != bodySize) return std::nullopt;

    std::optional<MusicFile> file = MusicFile{.chunks = {.dataStart = header.dataStart}};
    ChunkParser parser({body.data(), body.size()}, *file);
    if (!parser.ReadChunks() || !parser.HasAllThatIsNamed() || !IsPlayable(file->chunks.format)) return std::nullopt;
    // Runs only after parsing, since a cue stored later would land behind the implicit ones.
    if (!std::all_of(file->segments.begin(), file->segments.end(), AddImplicitCues)) return std::nullopt;
    return file;
}

}  // namespace kiru
