// Interactive music (".kirn"): the file's tables read, then the music decoded as the sound library decodes it, with
// a change to each of its states (and to one that it lacks) between the requests, and sent back to its start. Then, as
// the sound library plays a piece of music, the engine loads the file from the data folder by its extension (streamed,
// kept in memory or decoded into memory, by the input's last byte), an emitter plays it in a loop while the states
// change, and the mixer mixes it into the chunks that a sound card would ask for until it is stopped.
#include "DataFolder.h"
#include "kiru/engine/KiruEngine.h"
#include "kiru/engine/KiruEngineInternal.h"
#include "kiru/engine/KiruUtils.h"
#include "kiru/engine/SoundSource.h"
#include "kiru/io/StreamMemoryBuffer.h"
#include "kiru/music/DecoderNative.h"
#include "kiru/music/MusicFile.h"
#include "support/ManualSoundOutput.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace kiru;

namespace {

constexpr int kTickFrames = 1470;
constexpr float kTick = 1.f / 30;
constexpr int kTicksPlayed = 40;
constexpr int kRequests = 48;
/// A state that no file names.
constexpr const char* kUnknownState = "no such state";

std::unique_ptr<StreamInterface> memoryStream(std::vector<uint8_t>& bytes) {
    return std::make_unique<StreamMemoryBuffer>(
        StreamMemoryBufferParams{bytes.data(), static_cast<int>(bytes.size()), false});
}

/// The names of the file's states, as its own reader gives them; none for a file that it refuses.
std::vector<std::string> statesOf(std::vector<uint8_t>& bytes) {
    std::vector<std::string> names;
    const std::unique_ptr<StreamInterface> stream = memoryStream(bytes);
    StreamCursorInterface* cursor = stream->CreateNewCursor();
    if (!cursor) return names;
    if (const std::optional<MusicFile> file = MusicFile::ParseFile(*cursor))
        for (const auto& [name, index] : file->stateIndices) names.push_back(name);
    stream->DestroyCursor(cursor);
    names.emplace_back(kUnknownState);
    return names;
}

void decode(std::vector<uint8_t>& bytes, const std::vector<std::string>& states) {
    const SoundSource source{memoryStream(bytes), std::unique_ptr<DecoderInterface>(DecoderNativeFactory(nullptr))};
    (void)source.Probe();
    const SoundCursor cursor(source);
    if (!cursor) return;
    std::vector<int16_t> samples(2048);
    for (int pass = 0; pass < 2; ++pass) {
        for (int request = 0; request < kRequests && cursor->HasData(); ++request) {
            // Music sounds once a state is named: the first before the first request.
            if (request % 4 == 0) cursor->SetInteractiveMusicState(states[(request / 4) % states.size()].c_str());
            if (cursor->Decode(samples.data(), static_cast<int>(samples.size() * 2)) <= 0) break;
        }
        cursor->Seek(0);
    }
}

struct Engine {
    Engine() {
        (void)fuzzDataFolder();
        auto driver = std::make_unique<support::ManualSoundOutput>();
        output = driver.get();
        internal.Initialize(std::move(driver));
        // Without its threads: tick does their work.
        engine.Initialize();
        engine.Shutdown();
    }
    void tick() {
        internal.UpdateSources();
        internal.UpdateEmitters(kTick);
        (void)output->pull(kTickFrames);
    }
    int objectCount() {
        DebugInfo info;
        engine.GetDebugInfo(info);
        return info.dataSources + info.emitters;
    }

    KiruEngine& engine = KiruEngine::GetKiruEngine();
    KiruEngineInternal& internal = *KiruEngineInternal::GetKiruEngineInternal();
    support::ManualSoundOutput* output;
};

void play(uint32_t kept, const uint8_t* data, size_t size, const std::vector<std::string>& states) {
    static Engine* const sound = new Engine;
    writeDataFile("fuzz.kirn", data, size);
    {
        KiruEngine& engine = sound->engine;
        const DataHandle source = KiruUtils::LoadDataSourceFromFileEx("fuzz.kirn", kDecoderNative, kept, 0);
        if (engine.IsValid(source)) {
            (void)engine.GetDuration(source);
            const EmitterHandle emitter = engine.CreateEmitter(source);
            sound->internal.SetInteractiveMusicState(emitter, states.front().c_str());
            engine.Play(emitter, true, 0.05f);
            for (int tick = 0; tick < kTicksPlayed && engine.IsPlaying(emitter); ++tick) {
                if (tick % 5 == 2)
                    sound->internal.SetInteractiveMusicState(emitter, states[tick / 5 % states.size()].c_str());
                sound->tick();
                if (tick == 20) engine.SetPlayCursor(emitter, 0.5f);
            }
            engine.Stop(emitter, 0.05f);
        }
    }
    for (int tick = 0; tick < 8; ++tick) sound->tick();
    // What one input loaded is gone before the next.
    if (sound->objectCount() != 0) std::abort();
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
