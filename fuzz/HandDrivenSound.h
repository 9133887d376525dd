#pragma once

// The sound library as the sound and music fuzzers drive it: decoding a file straight from its bytes, and the engine
// playing it from the data folder on a sound card of our own, with the work of the engine's threads done a tick at a
// time on the fuzzer's thread.
#include "DataFolder.h"
#include "kiru/engine/KiruEngine.h"
#include "kiru/engine/KiruEngineInternal.h"
#include "kiru/engine/KiruUtils.h"
#include "kiru/engine/SoundSource.h"
#include "kiru/io/StreamMemoryBuffer.h"
#include "support/ManualSoundOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace fuzzsound {

/// A tick is a frame of the game at 30 a second, and the samples that a sound card asks for in it.
constexpr int kTickFrames = 1470;
constexpr float kTick = 1.f / 30;
/// A fuzzed header may claim hours of sound: a few seconds show how it plays.
constexpr int kTicksPlayed = 40;

/// Decodes the bytes with the decoder to their end, or for `requests` requests of `samples` samples, and again after
/// a seek back to their start. `beforeRequest` (cursor, request) acts on the cursor before each request.
template <class BeforeRequest>
void decodeTwice(std::vector<uint8_t>& bytes, std::unique_ptr<kiru::DecoderInterface> decoder, int requests,
                 size_t samples, BeforeRequest&& beforeRequest) {
    const kiru::SoundSource source{std::make_unique<kiru::StreamMemoryBuffer>(kiru::StreamMemoryBufferParams{
                                       bytes.data(), static_cast<int>(bytes.size()), false}),
                                   std::move(decoder)};
    (void)source.Probe();
    const kiru::SoundCursor cursor(source);
    if (!cursor) return;
    std::vector<int16_t> buffer(samples);
    for (int pass = 0; pass < 2; ++pass) {
        for (int request = 0; request < requests && cursor->HasData(); ++request) {
            beforeRequest(*cursor, request);
            if (cursor->Decode(buffer.data(), static_cast<int>(buffer.size() * 2)) <= 0) break;
        }
        cursor->Seek(0);
    }
}

/// The engine on a sound card that the fuzzer pulls from. It lives to the end of the process, as the game's does.
class HandDrivenSound {
public:
    /// `start` starts the engine once the card is in place; the engine's threads, which it may start, are stopped
    /// again, and tick does their work.
    template <class Start>
    explicit HandDrivenSound(Start&& start) {
        (void)fuzzDataFolder();
        auto driver = std::make_unique<support::ManualSoundOutput>();
        m_output = driver.get();
        internal.Initialize(std::move(driver));
        start();
        engine.Shutdown();
    }

    /// What the engine's threads do in a frame: the sources read ahead, the emitters move on, the card takes a tick.
    void tick() {
        internal.UpdateSources();
        internal.UpdateEmitters(kTick);
        (void)m_output->pull(kTickFrames);
    }

    /// Loads the file from the data folder as the sound library loads one (`kept` says how), plays it for up to
    /// `kTicksPlayed` ticks, with `steer` (emitter, tick) acting on it before each, and stops it. `prepare`
    /// (emitter) places it before it plays.
    template <class Prepare, class Steer>
    void playFromTheDataFolder(const char* name, int decoder, uint32_t kept, bool looped, Prepare&& prepare,
                               Steer&& steer) {
        const kiru::DataHandle source = kiru::KiruUtils::LoadDataSourceFromFileEx(name, decoder, kept, 0);
        if (!engine.IsValid(source)) return;
        (void)engine.GetDuration(source);
        const kiru::EmitterHandle emitter = engine.CreateEmitter(source);
        prepare(emitter);
        engine.Play(emitter, looped, 0.05f);
        for (int tick = 0; tick < kTicksPlayed && engine.IsPlaying(emitter); ++tick) {
            steer(emitter, tick);
            this->tick();
        }
        engine.Stop(emitter, 0.05f);
    }

    /// Ticks until what stopped has faded out and gone, with `alsoEachTick` after each; aborts when a source or an
    /// emitter is left, since what one input loaded must be gone before the next.
    template <class AlsoEachTick>
    void settle(AlsoEachTick&& alsoEachTick) {
        for (int tick = 0; tick < 8; ++tick) {
            this->tick();
            alsoEachTick();
        }
        kiru::DebugInfo info;
        engine.GetDebugInfo(info);
        if (info.dataSources + info.emitters != 0) std::abort();
    }
    void settle() {
        settle([] {});
    }

    kiru::KiruEngine& engine = kiru::KiruEngine::GetKiruEngine();
    kiru::KiruEngineInternal& internal = *kiru::KiruEngineInternal::GetKiruEngineInternal();

private:
    support::ManualSoundOutput* m_output = nullptr;
};

}  // namespace fuzzsound
