// Interactive music (".kirn"): the file's tables read, then the music decoded as the sound library decodes it, with
// a change to each of its states (and to one that it lacks) between the requests, and sent back to its start. Then, as
// the sound library plays a piece of music, the engine loads the file from the data folder by its extension (streamed,
// kept in memory or decoded into memory, by the input's last byte), an emitter plays it in a loop while the states
// change, and the mixer mixes it into the chunks that a sound card would ask for until it is stopped.
#include "HandDrivenSound.h"
#include "kiru/engine/KiruEngine.h"
#include "kiru/io/StreamMemoryBuffer.h"
#include "kiru/music/DecoderNative.h"
#include "kiru/music/MusicFile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kiru;

namespace {

constexpr int kRequests = 48;
/// A state that no file names.
constexpr const char* kUnknownState = "no such state";

/// The names of the file's states, as its own reader gives them; none for a file that it refuses.
std::vector<std::string> statesOf(std::vector<uint8_t>& bytes) {
    std::vector<std::string> names;
    const auto stream = std::make_unique<StreamMemoryBuffer>(
        StreamMemoryBufferParams{bytes.data(), static_cast<int>(bytes.size()), false});
    StreamCursorInterface* cursor = stream->CreateNewCursor();
    if (!cursor) return names;
    if (const std::optional<MusicFile> file = MusicFile::ParseFile(*cursor))
        for (const auto& [name, index] : file->stateIndices) names.push_back(name);
    stream->DestroyCursor(cursor);
    names.emplace_back(kUnknownState);
    return names;
}

void decode(std::vector<uint8_t>& bytes, const std::vector<std::string>& states) {
    fuzzsound::decodeTwice(bytes, std::unique_ptr<DecoderInterface>(DecoderNativeFactory(nullptr)), kRequests, 2048,
                           [&states](DecoderCursorInterface& cursor, int request) {
                               // Music sounds once a state is named: the first before the first request.
                               if (request % 4 == 0)
                                   cursor.SetInteractiveMusicState(states[(request / 4) % states.size()].c_str());
                           });
}

void play(uint32_t kept, const uint8_t* data, size_t size, const std::vector<std::string>& states) {
    static fuzzsound::HandDrivenSound* const sound =
        new fuzzsound::HandDrivenSound([] { KiruEngine::GetKiruEngine().Initialize(); });
    writeDataFile("fuzz.kirn", data, size);
    sound->playFromTheDataFolder(
        "fuzz.kirn", kDecoderNative, kept, true,
        [&](const EmitterHandle& emitter) {
            sound->internal.SetInteractiveMusicState(emitter, states.front().c_str());
        },
        [&](const EmitterHandle& emitter, int tick) {
            if (tick % 5 == 2)
                sound->internal.SetInteractiveMusicState(emitter, states[tick / 5 % states.size()].c_str());
            if (tick == 21) sound->engine.SetPlayCursor(emitter, 0.5f);
        });
    sound->settle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    const std::vector<std::string> states = statesOf(bytes);
    decode(bytes, states);
    static constexpr uint32_t ways[] = {kLoadAsStream, kLoadToRam, kLoadAsRaw};
    play(ways[size > 0 ? data[size - 1] % 3 : 0], data, size, states);
    return 0;
}
