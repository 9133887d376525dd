// Sound files: the first byte chooses the decoder, the rest is the file, decoded to its end, with a seek back. Then,
// as the game plays a sound, the engine loads the file from the data folder (streamed, kept in memory or decoded
// into memory, by the first byte's next bits), an emitter plays it at another pitch and gain, and the mixer mixes it
// into the chunks that a sound card would ask for, until it ends, is moved back and is stopped.
#include "DataFolder.h"
#include "kiru/decoders/DecoderInterface.h"
#include "kiru/decoders/DecoderMPC8.h"
#include "kiru/decoders/DecoderMSWav.h"
#include "kiru/decoders/DecoderStbVorbis.h"
#include "kiru/engine/KiruEngine.h"
#include "kiru/engine/KiruEngineInternal.h"
#include "kiru/engine/KiruUtils.h"
#include "kiru/engine/SoundSource.h"
#include "kiru/io/StreamMemoryBuffer.h"
#include "support/ManualSoundOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace kiru;

namespace {

constexpr int kTickFrames = 1470;
constexpr float kTick = 1.f / 30;
/// A fuzzed header may claim hours of sound: a few seconds show how it plays.
constexpr int kTicksPlayed = 40;

void decode(DecoderFactory decoder, const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    const SoundSource source{std::make_unique<StreamMemoryBuffer>(
                                 StreamMemoryBufferParams{bytes.data(), static_cast<int>(bytes.size()), false}),
                             std::unique_ptr<DecoderInterface>(decoder(nullptr))};
    (void)source.Probe();
    const SoundCursor cursor(source);
    if (!cursor) return;
    std::vector<int16_t> samples(4096);
    for (int pass = 0; pass < 2; ++pass) {
        // A few hundred thousand samples show how it decodes.
        for (int request = 0; request < 64 && cursor->HasData(); ++request) {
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

void play(int decoderType, uint32_t kept, const char* name, const uint8_t* data, size_t size) {
    static Engine* const sound = new Engine;
    writeDataFile(name, data, size);
    {
        KiruEngine& engine = sound->engine;
        const DataHandle source = KiruUtils::LoadDataSourceFromFileEx(name, decoderType, kept, 0);
        if (engine.IsValid(source)) {
            (void)engine.GetDuration(source);
            const EmitterHandle emitter = engine.CreateEmitter(source);
            engine.SetPitch(emitter, 1.3f);
            engine.SetGain(emitter, 0.7f, 0.1f);
            engine.Play(emitter, false, 0.05f);
            for (int tick = 0; tick < kTicksPlayed && engine.IsPlaying(emitter); ++tick) {
                sound->tick();
                if (tick == 5) engine.SetPlayCursor(emitter, 0.01f);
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
    if (size < 1) return 0;
    static const DecoderFactory decoders[] = {DecoderMSWavFactory, DecoderStbVorbisFactory, DecoderMPC8Factory};
    static constexpr int types[] = {kDecoderMSWav, kDecoderStbVorbis, kDecoderMPC8};
    static constexpr const char* names[] = {"fuzz.wav", "fuzz.ogg", "fuzz.mpc"};
    static constexpr uint32_t ways[] = {kLoadAsStream, kLoadToRam, kLoadAsRaw};
    const int format = data[0] % 3;
    decode(decoders[format], data + 1, size - 1);
    play(types[format], ways[data[0] / 3 % 3], names[format], data + 1, size - 1);
    return 0;
}
