/*
 * Plays a generated 500 Hz tone through the engine into a real Java virtual machine, which records
 * its audio track to a file, and then measures that recording. The machine is started once per
 * process and handed to the engine before the engine is initialized. What the machine prints is
 * collected along the way, so the test can also fail on misuse of JNI. Real threads do the
 * playing, so progress is awaited by polling.
 */
#include <algorithm>
#include <chrono>
#include <functional>

#include "Sounds.h"
#include "kiru/driver/JavaMachine.h"
#include "kiru/engine/KiruEngine.h"
#include "kiru/engine/KiruUtils.h"

/// The virtual machine handles segmentation faults itself, and never frees its own memory.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options() {
    return "handle_segv=0:detect_leaks=0";
}

namespace kiru::test {
namespace {

/// What the virtual machine printed, where -Xcheck:jni reports misuse.
std::string g_machineOutput;

// Stands in for vfprintf inside the machine. A text longer than 1023 characters is cut in
// g_machineOutput, but the length returned is the full one, as vfprintf would report it.
jint captureMachineOutput(FILE*, const char* format, va_list arguments) {
    char line[1024];
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    g_machineOutput += line;
    return length;
}

JavaVM* startMachine(const std::filesystem::path& recording) {
    // The options keep pointers into these strings, so the array has to outlive the call that
    // creates the machine. The vfprintf entry stays last because the hook is attached to
    // options.back().
    std::string texts[] = {"-Djava.class.path=" HOST_CLASSES, "-Xcheck:jni", "-Dsollerand.audio.silent=true",
                           "-Dsollerand.audio.record=" + recording.string(), "vfprintf"};
    std::vector<JavaVMOption> options;
    for (std::string& text : texts) options.push_back({text.data(), nullptr});
    options.back().extraInfo = reinterpret_cast<void*>(captureMachineOutput);

    JavaVMInitArgs arguments{JNI_VERSION_1_8, static_cast<jint>(options.size()), options.data(), JNI_FALSE};
    JavaVM* machine = nullptr;
    void* environment = nullptr;
    return JNI_CreateJavaVM(&machine, &environment, &arguments) == JNI_OK ? machine : nullptr;
}

/// The virtual machine of the process, which cannot start a second one: each audio track that it makes records anew
/// into the same file of a folder of the process's own.
JavaVM* theMachine(const support::TempFolder& recordings) {
    static JavaVM* const machine = startMachine(recordings / "heard.wav");
    return machine;
}

bool eventually(const std::function<bool()>& holds) {
    // Gives up after 3000 tries with 10 ms between them, so about 30 seconds plus the time that
    // the condition itself takes.
    for (int tries = 0; tries < 3000; ++tries, KiruThread::Sleep(10)) {
        if (holds()) return true;
    }
    return false;
}

TEST(AudioTrack, AToneReachesTheTrackWithItsPitchLengthAndGain) {
    const support::TempDataFolder folder;
    run(folder, "sox -D -n -r 22050 -c 2 -b 16 tone.wav synth 0.2 sine 500 vol 0.5");
    // Static because the machine keeps the recording path from its first start for the rest of the
    // process.
    static const support::TempFolder recordings;
    std::filesystem::remove(recordings / "heard.wav");
    JavaVM* machine = theMachine(recordings);
    ASSERT_TRUE(machine);
    KiruSetJavaVMC(machine);

    KiruEngine& engine = KiruEngine::GetKiruEngine();
    engine.SetGroupGain(MaskOfGroup(2), 0.5f, 0);
    engine.Initialize();
    const DataHandle tone = KiruUtils::LoadDataSourceFromFile("tone.wav", kDecoderMSWav, 2);
    EmitterHandle emitter;
    ASSERT_TRUE(eventually([&] { return engine.IsValid(emitter = engine.CreateEmitter(tone)); }));

    engine.SuspendEngine();
    engine.Play(emitter);
    const auto recordedBytes = [&] { return std::filesystem::file_size(recordings / "heard.wav"); };
    // While the engine is suspended the recording must come to rest: two sizes taken 200 ms apart
    // have to agree.
    EXPECT_TRUE(eventually([&] {
        const auto before = recordedBytes();
        KiruThread::Sleep(200);
        return recordedBytes() == before;
    }));
    engine.ResumeEngine();
    ASSERT_TRUE(eventually([&] { return engine.IsDone(emitter); }));
    KiruEngine::DestroyKiruEngine();

    const Samples left = samplesOf(run(recordings, "sox heard.wav -t s16 - remix 1"));
    const auto audible = [](int16_t sample) { return sample != 0; };
    // Cuts the silence from both ends, since the track also records before and after the tone. The
    // base of the reverse iterator points just past the last audible sample.
    const Samples heard(std::find_if(left.begin(), left.end(), audible),
                        std::find_if(left.rbegin(), left.rend(), audible).base());
    int cycles = 0;
    // Counts falls through 2000, one in each cycle of the sine; a level above zero keeps small
    // ripples from counting. 0.2 s at 500 Hz gives 100.
    for (size_t i = 1; i < heard.size(); ++i) cycles += heard[i - 1] > 2000 && heard[i] <= 2000;
    EXPECT_NEAR(heard.size(), 0.2 * 44100, 20);
    EXPECT_NEAR(cycles, 0.2 * 500, 1);
    // The file's volume and the group's gain each halve the peak: 32768 * 0.5 * 0.5 = 8192.
    EXPECT_NEAR(*std::max_element(heard.begin(), heard.end()), 32768 * 0.5 * 0.5, 150);
    EXPECT_EQ(g_machineOutput.find("in native method"), std::string::npos) << g_machineOutput;
}

}  // namespace
}  // namespace kiru::test
