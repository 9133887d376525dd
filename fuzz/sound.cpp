// Sound files: the first byte chooses the decoder, the rest is the file, decoded to its end, with a seek back. Then,
// as the game plays a sound, the engine loads the file (streamed, kept in memory or decoded into memory, by the first
// byte's next bits), an emitter plays it at a pitch and gain that the input's last bytes give, and the mixer mixes it
// into the chunks that a sound card would ask for, until it ends, is moved back and is stopped. The game runs in
// packed mode: each input is a member of "data.pack", mounted afresh, and the sound library reads it through the
// game's own file hooks, which open it through the engine's file system. A mono sound is heard from a place in the
// world: the input's last bytes place it and its listener, which move as the blocks are mixed. Last, the game's sound
// manager plays the file by the names that the sound map gives it, as an effect, a piece of music, the level's ambient
// loop, a voice and a file of the sound pack that a movie names, while the listener moves and every sound is paused and
// resumed; then stops them all as a level ends.
#include "HandDrivenSound.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/data/Ports.h"
#include "game/sound/KiruSoundManager.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/device/createDevice.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/archive/CZipWriter.h"
#include "kiru/decoders/DecoderInterface.h"
#include "kiru/decoders/DecoderMPC8.h"
#include "kiru/decoders/DecoderMSWav.h"
#include "kiru/decoders/DecoderStbVorbis.h"
#include "kiru/engine/KiruEngine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace kiru;

namespace {

using fuzzsound::kTick;
using fuzzsound::kTicksPlayed;

/// What a byte of the placement means: a place or a speed, an angle of a cone, or a gain or a factor.
enum class Scale { World, Angle, Factor };

/// One value of the placement from one byte: the first few are the values that no arithmetic of the game should
/// trust (not a number, the infinities, the largest and smallest floats, both zeros), the rest a spread of
/// ordinary ones, of which equal bytes give equal values, so that a sound may stand where its listener does.
float valueOf(uint8_t byte, Scale scale) {
    using Limits = std::numeric_limits<float>;
    static constexpr float kSpecial[] = {Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity(),  0.f,    -0.f,
                                         Limits::max(),       -Limits::max(),     Limits::denorm_min(), 1e-20f, 1e20f};
    constexpr int kSpecials = sizeof kSpecial / sizeof *kSpecial;
    if (byte < kSpecials) return kSpecial[byte];
    switch (scale) {
    case Scale::World: return (byte - 138) * 0.5f;         // About 60 units either way.
    case Scale::Angle: return (byte - kSpecials) * 1.5f;   // Up to 369 degrees.
    case Scale::Factor: return (byte - kSpecials) / 64.f;  // Up to 3.8.
    }
    return 0;
}

/// Where the listener and the sound stand, how they move and how the world carries sound, read from the input's
/// last bytes, which the file's readers see as trailing data or as the end of its samples.
class Placement {
public:
    Placement(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    void placeWorld(KiruEngine& engine) {
        engine.Set3DGeneralParameteri(kDistanceModel, next() % (kExponentDistanceClamped + 2));  // One unknown.
        engine.Set3DGeneralParameterf(kDopplerFactor, value(Scale::Factor));
        engine.Set3DGeneralParameterf(kSpeedOfSound, value(Scale::World) * 10);
        m_listener = vector(Scale::World);
        m_listenerVelocity = vector(Scale::World);
        const Vector3 forward = vector(Scale::World), up = vector(Scale::World);
        engine.Set3DListenerOrientation(forward.x, forward.y, forward.z, up.x, up.y, up.z);
    }

    void placeSound(KiruEngine& engine, const EmitterHandle& emitter) {
        Kiru3DEmitterParameters parameters;
        parameters.relativeToListener = next() & 1;
        parameters.maxDistance = value(Scale::World) * 4;
        parameters.referenceDistance = value(Scale::World);
        parameters.rolloffFactor = value(Scale::Factor);
        parameters.innerConeAngle = value(Scale::Angle);
        parameters.outerConeAngle = value(Scale::Angle);
        parameters.outerConeGain = value(Scale::Factor);
        engine.Set3DEmitterParameters(emitter, parameters);
        m_sound = vector(Scale::World);
        m_soundVelocity = vector(Scale::World);
        const Vector3 direction = vector(Scale::World);
        engine.Set3DEmitterDirection(emitter, direction.x, direction.y, direction.z);
        engine.SetGain(emitter, value(Scale::Factor), value(Scale::Factor) / 8);
        engine.SetPitch(emitter, value(Scale::Factor));
    }

    /// As the game does each frame: both have moved on by their speeds.
    void move(KiruEngine& engine, const EmitterHandle& emitter, float seconds) {
        const auto step = [seconds](Vector3& place, Vector3 velocity) {
            place = {place.x + velocity.x * seconds, place.y + velocity.y * seconds, place.z + velocity.z * seconds};
        };
        step(m_listener, m_listenerVelocity);
        step(m_sound, m_soundVelocity);
        engine.Set3DListenerPosition(m_listener.x, m_listener.y, m_listener.z);
        engine.Set3DListenerVelocity(m_listenerVelocity.x, m_listenerVelocity.y, m_listenerVelocity.z);
        engine.Set3DEmitterPosition(emitter, m_sound.x, m_sound.y, m_sound.z);
        engine.Set3DEmitterVelocity(emitter, m_soundVelocity.x, m_soundVelocity.y, m_soundVelocity.z);
    }

private:
    /// The bytes from the last one back, over and over when the input is short.
    uint8_t next() { return m_size == 0 ? 0 : m_data[m_size - 1 - m_read++ % m_size]; }
    float value(Scale scale) { return valueOf(next(), scale); }
    Vector3 vector(Scale scale) {
        const float x = value(scale), y = value(scale);
        return {x, y, value(scale)};
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_read = 0;
    Vector3 m_listener, m_listenerVelocity, m_sound, m_soundVelocity;
};

void decode(DecoderFactory decoder, const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // A few hundred thousand samples show how it decodes.
    fuzzsound::decodeTwice(bytes, std::unique_ptr<DecoderInterface>(decoder(nullptr)), 64, 4096,
                           [](DecoderCursorInterface&, int) {});
}

/// The file that the sound map names, as the game's "soundinfo.lua" names its sounds.
constexpr const char* kGameFile = "data/Sound/fuzz.wav";
constexpr const char* kPack = "data.pack";

/// The engine as the sound manager's file hooks ask it for its file system: a device on the driver that draws nothing.
class SoundApp final : public IEngine {
public:
    SoundApp() : m_device(kelvor::createDevice(kelvor::video::E_DRIVER_TYPE::Null, {64, 64})) {
        if (!m_device || !m_device->getFileSystem()) std::abort();
    }
    kelvor::IDevice* getDevice() const override { return m_device.get(); }
    kelvor::io::IFileSystem& files() const { return *m_device->getFileSystem(); }

private:
    boost::intrusive_ptr<kelvor::IDevice> m_device;
};

SoundApp& theApp() {
    static SoundApp* const app = new SoundApp();
    return *app;
}

/// Mounts a pack of the input under each name, in place of the one before, as the game mounts "data.pack" at its
/// start: the sound library then finds the file among the pack's members by its name, without its folders.
void packAs(std::initializer_list<const char*> names, const uint8_t* data, size_t size) {
    kelvor::io::IFileSystem& files = theApp().files();
    static bool mounted = false;
    if (mounted && !files.removeFileArchive(kPack)) std::abort();
    const auto pack = kelvor::makeRef<kelvor::io::CMemoryWriteFile>();
    {
        kelvor::io::CZipWriter writer(pack);
        for (const char* name : names) (void)writer.addNewFile(name, data, static_cast<int32_t>(size));
        if (!writer.close()) std::abort();
    }
    writeDataFile(kPack, reinterpret_cast<const uint8_t*>(pack->getBuffer()),
                  static_cast<size_t>(pack->getBufferSize()));
    mounted = files.addZipFileArchive(kPack, true, true);
    if (!mounted) std::abort();
}

fuzzsound::HandDrivenSound& theEngine() {
    // Kept to the end of the process, as the game keeps its sound manager.
    static fuzzsound::HandDrivenSound* const sound = new fuzzsound::HandDrivenSound([] {
        // The game's sound manager starts the engine, in packed mode: its hooks read through the application's
        // file system.
        GameCommon::setPackedMode(true);
        (void)theApp();
        // The game's services, which hold the sound manager, for as long as the fuzzer runs.
        new ApplicationServices();
        ports::lend<IEngine>(theApp());
        KiruSoundManager::CreateInstance();
        for (const char* name : {"fuzz_effect", "fuzz_music", "fuzz_ambient"})
            KiruSoundManager::instance()->SetSoundMap(name, std::string("a_") + name, kGameFile);
    });
    return *sound;
}

void play(int decoderType, uint32_t kept, const char* name, const uint8_t* data, size_t size) {
    fuzzsound::HandDrivenSound& sound = theEngine();
    KiruEngine& engine = sound.engine;
    Placement placement(data, size);
    placement.placeWorld(engine);
    sound.playFromTheDataFolder(
        name, decoderType, kept, false, [&](const EmitterHandle& emitter) { placement.placeSound(engine, emitter); },
        [&](const EmitterHandle& emitter, int tick) {
            placement.move(engine, emitter, kTick);
            // As the game moves a sound on, and pauses and resumes its effects with a short fade.
            if (tick == 6) engine.SetPlayCursor(emitter, 0.01f + engine.GetPlayCursor(emitter));
            if (tick == 9) engine.Pause(emitter, 0.02f);
            if (tick == 12) engine.Resume(emitter, 0.02f);
        });
    sound.settle();
}

/// The game's sound manager plays whatever the file holds through its wave decoder, as it plays every file.
void playThroughTheGame(const uint8_t* data, size_t size) {
    fuzzsound::HandDrivenSound* const sound = &theEngine();
    KiruSoundManager& sounds = *KiruSoundManager::instance();
    Placement placement(data, size);
    placement.placeWorld(sound->engine);
    sounds.PlayBeatName("fuzz_effect");
    sounds.PlayMusicName("fuzz_music", true, false);
    sounds.SetLevelAmbientName("fuzz_ambient");
    sounds.StartAmbient();
    sounds.PlayVoice("fuzz.wav");
    sounds.PlayBeatByFileName("fuzz.wav");
    sounds.Ani_PlaySoundName("a_fuzz_effect");
    for (int tick = 0; tick < kTicksPlayed / 2; ++tick) {
        const float x = static_cast<float>(tick) * 50;
        sounds.SetListenerPos({x, 0, 0}, {1, 0, 0}, {0, 0, 1});
        sound->tick();
        sounds.Update();
        if (tick == 4) sounds.PauseAllSounds();
        if (tick == 6) sounds.ResumeAllSounds();
        if (tick == 8) sounds.SetBeatPitch(1.5f);
        if (tick == 10) sounds.PlayMusicName(KiruSoundManager::InGameMenuMusic, true, false);
    }
    // As a level ends: the loop and the music stop, every sound with them.
    sounds.StopAmbient();
    sounds.StopMusicName();
    sounds.StopAllSounds();
    sounds.CleanUp();
    sound->settle([&sounds] { sounds.Update(); });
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
    (void)theEngine();
    if (format == 0)
        packAs({names[0]}, data + 1, size - 1);
    else
        packAs({names[format], names[0]}, data + 1, size - 1);
    play(types[format], ways[data[0] / 3 % 3], names[format], data + 1, size - 1);
    playThroughTheGame(data + 1, size - 1);
    return 0;
}
