/*
 * Drives the engine by hand, without its threads, and checks what comes out sample by sample. The
 * fixture gives the engine an output that yields audio only when pulled, and each tick updates
 * sources, then emitters, then pulls a thirtieth of a second, so fades, evictions and clean-up
 * fall on known ticks. Tests load a short square wave or a file that they build, play it through
 * handles, and compare levels, states, object counts or open files. One test runs the same three
 * steps on threads of its own instead.
 */
#include <random>
#include <thread>

#include "MusicFileBuilder.h"
#include "kiru/engine/KiruEngine.h"
#include "kiru/engine/KiruEngineInternal.h"
#include "kiru/engine/KiruUtils.h"
#include "support/ManualSoundOutput.h"

namespace kiru::test {
namespace {

// Listing the folder opens a descriptor that may be counted too; comparing two results of this
// function cancels it out.
size_t openFileCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

/// The engine without its threads: tick does their work.
class SoundEngine : public testing::Test {
protected:
    // 44100 frames a second / 30 ticks = 1470 frames, so the audio pulled matches the time passed
    // to the emitters.
    static constexpr int kTickFrames = 1470;
    static constexpr float kTick = 1.f / 30;

    SoundEngine() {
        run(folder, "sox -R -D -n -r 44100 -c 2 -b 16 tone.WAV synth 0.6 square 100 vol 0.25");
        // Ownership moves to the engine, and output remains a borrowed pointer that is good only
        // while that engine lives.
        auto driver = std::make_unique<support::ManualSoundOutput>();
        output = driver.get();
        internal.Initialize(std::move(driver));
        engine.Initialize();
        engine.Shutdown();
    }
    // Runs before the members are destroyed, so the engine is gone before the folder that holds
    // its files.
    ~SoundEngine() override { KiruEngine::DestroyKiruEngine(); }

    DataHandle load(int group = 0, uint32_t flags = kLoadAsStream, const char* name = "tone.WAV") {
        return KiruUtils::LoadDataSourceFromFileAutoDetectDecoderEx(name, group, flags);
    }

    EmitterHandle play(const DataHandle& data, bool loop = true, float fade = 0, int priority = 0) {
        EmitterHandle emitter = engine.CreateEmitter(data, priority);
        engine.Play(emitter, loop, fade);
        return emitter;
    }

    // Returns interleaved stereo, 2940 samples a tick. The order matters: sources and emitters are
    // brought up to date before the audio that should reflect them is pulled.
    Samples tick(int count = 1) {
        Samples heard;
        for (int i = 0; i < count; ++i) {
            internal.UpdateSources();
            internal.UpdateEmitters(kTick);
            const Samples chunk = output->pull(kTickFrames);
            heard.insert(heard.end(), chunk.begin(), chunk.end());
        }
        return heard;
    }

    /// The square wave's height at the end of some ticks, as a share of the file's.
    double levelAfter(int ticks) { return std::abs(tick(ticks).back()) / 8192.; }

    // Counts data sources and emitters together; zero means that the engine has let go of
    // everything.
    int objectCount() {
        DebugInfo info;
        engine.GetDebugInfo(info);
        return info.dataSources + info.emitters;
    }

    support::TempDataFolder folder;
    KiruEngine& engine = KiruEngine::GetKiruEngine();
    KiruEngineInternal& internal = *KiruEngineInternal::GetKiruEngineInternal();
    support::ManualSoundOutput* output;
};

TEST_F(SoundEngine, EveryWayOfLoadingPlaysTheFileAndThenLeavesNothing) {
    // Only the first 0.5 s is compared, which is 15 ticks of 1470 frames. The last 0.1 s takes 3
    // more, and the 6 ticks below leave time for the clean-up.
    const Samples file = samplesOf(run(folder, "sox -t wav tone.WAV -t s16 - trim 0 0.5"));
    const size_t filesBefore = openFileCount();
    for (const uint32_t async : {0u, uint32_t{kLoadAsync}}) {
        for (const uint32_t kept : {kLoadAsStream, kLoadToRam, kLoadAsRaw}) {
            DataHandle data = load(0, kept | async);
            // An asynchronous load is not ready until a tick has updated the sources.
            EXPECT_EQ(engine.IsReady(data), !async);
            tick();
            EXPECT_FLOAT_EQ(engine.GetDuration(data), 0.6f);

            engine.Play(async ? engine.CreateEmitterAsync(data)
                              : engine.CreateEmitter(engine.ConvertToRamBufferSource(data)));
            // Drops the test's last handle to the data while the emitter plays: the sound must
            // still be heard in full.
            data = {};
            EXPECT_EQ(tick(15), file) << (kept | async);
            tick(6);
            EXPECT_EQ(objectCount(), 0);
        }
    }
    EXPECT_EQ(openFileCount(), filesBefore);
}

TEST_F(SoundEngine, FailedLoadsGiveNothingToPlay) {
    folder.write("junk.wav", "not a sound");
    for (const char* name : {"junk.wav", "missing.ogg", "tone"})
        EXPECT_FALSE(engine.IsValid(load(0, kLoadAsStream, name))) << name;
    EXPECT_FALSE(engine.IsValid(KiruUtils::LoadDataSourceFromFile("tone.WAV", 5, 0)));

    const DataHandle late = load(0, kLoadAsync, "junk.wav");
    // The load is still pending here, so no emitter can be made from it; after the ticks it has
    // failed and its own handle turns invalid.
    EXPECT_FALSE(engine.IsValid(engine.CreateEmitter(late)));
    tick(2);
    EXPECT_FALSE(engine.IsValid(late));
}

TEST_F(SoundEngine, ASoundOfARateThatNoAudioHasGetsNoVoice) {
    std::string tone = folder.read("tone.WAV");
    const auto setRate = [&tone](uint32_t rate) {
        // The wave header's rate and bytes a second, for two channels of 16 bits.
        for (const auto& [at, value] : {std::pair<size_t, uint32_t>{24, rate}, {28, rate * 4}})
            for (size_t byte = 0; byte < 4; ++byte) tone[at + byte] = static_cast<char>(value >> (8 * byte));
    };
    // The limit is inclusive: 384000 plays and 384001 does not. The data itself loads in each
    // case, and it is the emitter that is refused.
    for (const auto& [rate, plays] : {std::pair{384'000u, true}, {384'001u, false}, {8'396'608u, false}}) {
        setRate(rate);
        folder.write("tone.WAV", tone);
        const DataHandle data = load();
        ASSERT_TRUE(engine.IsReady(data)) << rate;
        EXPECT_EQ(engine.IsValid(engine.CreateEmitter(data)), plays) << rate;
        tick(2);
    }
}

TEST_F(SoundEngine, AFileCutShortWhilePlayingStillEnds) {
    // Looping, so that only the loss of the file's contents can end it; 60 ticks are 2 s, over
    // three times the sound's length.
    play(load(), true);
    tick();
    folder.write("tone.WAV", "");
    tick(60);
    EXPECT_EQ(objectCount(), 0);
}

TEST_F(SoundEngine, FadesPausesResumesAndStops) {
    const EmitterHandle emitter = play(load(), true, 1);
    // 15 ticks are half of the one-second fade.
    EXPECT_NEAR(levelAfter(15), 0.5, 0.01);
    EXPECT_EQ(engine.GetStatus(emitter), EmitterStatus::FadingIn);
    EXPECT_NEAR(engine.GetPlayCursor(emitter), 0.5, 0.001);

    engine.Pause(emitter, 0.2f);
    // The fade out starts from the level reached, not from full: 3 ticks are 0.1 s of 0.2 s, which
    // halves 0.5 to 0.25.
    EXPECT_NEAR(levelAfter(3), 0.25, 0.01);
    EXPECT_EQ(engine.GetStatus(emitter), EmitterStatus::FadingOut);
    tick(6);
    EXPECT_EQ(engine.GetStatus(emitter), EmitterStatus::Paused);

    engine.Resume(emitter);
    EXPECT_NEAR(levelAfter(40), 1, 0.01);
    engine.Stop(emitter, 0);
    // A second stop with a long fade must not bring a stopped emitter back: the next tick is
    // silent. The emitter is done but stays alive through its handle, and can be played again.
    engine.Stop(emitter, 5);
    EXPECT_EQ(levelAfter(1), 0);
    EXPECT_TRUE(engine.IsDone(emitter));
    EXPECT_TRUE(engine.IsAlive(emitter));

    engine.Play(emitter);
    EXPECT_NEAR(levelAfter(3), 1, 0.01);
    // Leaves 0.05 s of the 0.6 s sound, while 4 ticks last 0.13 s, so it runs out.
    engine.SetPlayCursor(emitter, 0.55f);
    tick(4);
    EXPECT_FALSE(engine.IsPlaying(emitter));
}

TEST_F(SoundEngine, GainsMultiplyAndSuspensionsAreCounted) {
    const EmitterHandle emitter = play(load(3));
    engine.SetGain(emitter, 0.5f);
    engine.SetMasterGain(0.8f, 0);
    engine.SetGroupGain(MaskOfGroup(3), 0.5f, 0);
    engine.SetGroupGain(MaskOfGroup(2), 7, 0);
    // 0.5 of the emitter * 0.8 of the master * 0.5 of group 3 = 0.2. The gain of 7 goes to another
    // group and is held to 1.
    EXPECT_NEAR(levelAfter(2), 0.2, 0.001);
    EXPECT_EQ(engine.GetGroupGain(2), 1);

    engine.SuspendEngine();
    engine.SuspendEngine();
    engine.ResumeEngine();
    // Two suspensions need two resumptions: after the first the output is still suspended.
    EXPECT_TRUE(output->suspended);
    engine.ResumeEngine();
    EXPECT_FALSE(output->suspended);
}

TEST_F(SoundEngine, FullBanksEvictByTheirRule) {
    using enum PriorityBankBehavior;
    const struct {
        PriorityBankBehavior behavior;
        int newcomer;
        // One sign for each emitter in order of playing, with priorities 5, 2 and 2, then the
        // newcomer; '+' means that it plays.
        const char* playing;
    } cases[] = {{EvictOldest, 1, "-+++"},
                 {EvictOldest, 0, "+++-"},
                 {EvictLowerPriority, 3, "+-++"},
                 {EvictLowerPriority, 2, "+++-"},
                 {EvictLowerOrEqualPriority, 2, "+-++"},
                 {EvictLowerOrEqualPriority, 1, "+++-"},
                 {RefuseNewcomer, 9, "+++-"}};
    const DataHandle data = load();
    engine.SetPriorityBankId(data, 4);
    for (const auto& c : cases) {
        // Bank 4 takes three emitters of priority 1 or more, which is why a newcomer of priority 0
        // is turned away even under EvictOldest. Under EvictLowerPriority, a newcomer of 3
        // displaces the older of the two with priority 2, and one of 2 finds nothing lower.
        engine.SetPriorityBank(4, 1, 3, c.behavior);
        std::vector<EmitterHandle> emitters;
        for (const int priority : {5, 2, 2}) emitters.push_back(play(data, true, 0, priority));
        engine.Play(emitters.back(), true);  // Playing again does not count twice.
        tick();
        emitters.push_back(play(data, true, 0, c.newcomer));
        tick();

        std::string playing;
        for (const EmitterHandle& emitter : emitters) playing += engine.IsPlaying(emitter) ? '+' : '-';
        EXPECT_EQ(playing, c.playing) << "case " << &c - cases;
        engine.StopAllEmitters(kAllGroups, 0);
    }
}

TEST_F(SoundEngine, HandlesOutliveTheirObjectsAndTheirEngine) {
    const DataHandle data = load(1);
    const EmitterHandle emitter = play(data);
    EXPECT_EQ(engine.GetData(emitter), data);
    // Releasing the data also ends the emitter that plays it, even though the test still holds
    // handles to both.
    engine.ReleaseDatasource(MaskOfGroup(1));
    tick();
    EXPECT_EQ(objectCount(), 0);
    EXPECT_FALSE(engine.IsValid(EmitterHandle(emitter)));

    KiruEngine::DestroyKiruEngine();
    // Fetched anew, because the fixture's reference belongs to the engine just destroyed.
    KiruEngine::GetKiruEngine().Initialize();
    const DataHandle successor = load();
    // The new engine hands out the same id again, so an equal id alone must not make the old
    // handle valid.
    EXPECT_EQ(successor.GetId(), data.GetId());
    EXPECT_FALSE(KiruEngine::GetKiruEngine().IsValid(data));
}

TEST_F(SoundEngine, AChangeOfMusicIsHeardBeforeTheQueuedAudioWouldEnd) {
    // Each state holds one constant level, so the sign of a sample tells which state is heard.
    MusicFileBuilder file{.format = {WaveFormatTag::Pcm, 1, 44100, 2, 16}};
    for (const int16_t level : {8000, -8000})
        file.addState({{.segment = file.addSegment(Samples(9000, level)), .loopCount = -1}});
    file.joinAllStatesBy({});
    folder.write("theme.kirn", file.bytes());

    const EmitterHandle emitter = play(load(0, kLoadAsStream, "theme.kirn"));
    EXPECT_GT(tick(20).back(), 0);
    engine.SetInteractiveMusicState(emitter, "b");
    const Samples heard = tick(4);
    EXPECT_LT(heard.back(), 0);
    // A zero would be a gap between the two states, since neither contains one.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 0), 0);
}

TEST_F(SoundEngine, ChurnAcrossThreadsLeavesNoObjectOrOpenFile) {
    const size_t filesBefore = openFileCount();
    {
        // The returned thread repeats the work until it is destroyed, which asks it to stop and
        // joins it.
        const auto spin = [](auto work) {
            return std::jthread([work](std::stop_token stop) {
                for (; !stop.stop_requested(); std::this_thread::sleep_for(std::chrono::microseconds(200))) work();
            });
        };
        // Declared before the handles below, so at the end of the block the handles are dropped
        // while these threads still run. All three have joined before tick does the same work on
        // the test's own thread.
        const std::jthread threads[] = {spin([&] { internal.UpdateSources(); }),
                                        spin([&] { internal.UpdateEmitters(kTick); }),
                                        spin([&] { output->pull(512); })};
        engine.SetPriorityBank(0, 0, 4, PriorityBankBehavior::EvictOldest);
        // A fixed seed repeats the same calls in each run, though their interleaving with the
        // threads varies. Many of the calls receive empty or stale handles, which the engine has
        // to bear.
        std::mt19937 random(7);
        DataHandle sounds[4];
        EmitterHandle emitters[8];
        for (int i = 0; i < 4000; ++i) {
            DataHandle& data = sounds[random() % 4];
            EmitterHandle& emitter = emitters[random() % 8];
            switch (random() % 8) {
            case 0: data = load(0, random() % 2 * kLoadAsync); break;
            case 1: engine.Stop(emitter, 0); break;
            case 2: engine.KillEmitter(emitter); break;
            case 3: engine.ReleaseDatasource(engine.GetData(emitter)); break;
            case 4: engine.GetEmitterHandles(data, emitters, 3); break;
            default: emitter = play(data, random() % 2); break;
            }
        }
        engine.StopAllEmitters(kAllGroups, 0);
    }
    tick(5);
    EXPECT_EQ(objectCount(), 0);
    EXPECT_EQ(openFileCount(), filesBefore);
}

TEST_F(SoundEngine, ASoundDecodedIntoMemoryHoldsWhatItsFileGivesNotWhatItsHeaderClaims) {
    // The last page of an Ogg stream says how long it is: this one claims some 38 minutes in 0.6 s of sound.
    run(folder, "oggenc -Q -o tone.ogg tone.WAV");
    std::string ogg = folder.read("tone.ogg");
    // The last page reaches to the end of the file, so the checksum loop can run from here to
    // ogg.size().
    const std::size_t last = ogg.rfind("OggS");
    ASSERT_NE(last, std::string::npos);
    const uint64_t claimed = 100'000'000;
    for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<char>(claimed >> (8 * i));
    // The page's checksum, which a reader of the length checks: the format's CRC-32 over the page, its own field 0.
    for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = 0;
    uint32_t crc = 0;
    for (std::size_t at = last; at < ogg.size(); ++at) {
        // This CRC works from the highest bit down, so each byte enters at the top and the
        // register shifts left.
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(ogg[at])) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = static_cast<char>(crc >> (8 * i));
    folder.write("long.ogg", ogg);
    // A stream reports the claimed length, 100000000 / 44100 = 2267.6 s, which shows that the
    // altered page was accepted. Decoded into memory, the same file must report only the 0.6 s
    // that it yields.
    ASSERT_NEAR(engine.GetDuration(load(0, kLoadAsStream, "long.ogg")), 2267.6f, 0.1f);

    const DataHandle data = load(0, kLoadAsRaw, "long.ogg");
    ASSERT_TRUE(engine.IsReady(data));
    EXPECT_NEAR(engine.GetDuration(data), 0.6f, 0.01f);
}

}  // namespace
}  // namespace kiru::test
