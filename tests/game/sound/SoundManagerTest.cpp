/*
 * Plays short generated tones through the game's sound manager and counts what the sound library
 * holds afterwards. The fixture writes the files, starts the application and the library over a
 * manual output, and registers five names. With the library's threads stopped, sound advances only
 * in tick(), so a test decides when a tone ends. Ended sounds are released in two steps: the
 * manager's Update lets go of them, and further ticks let the library drop them.
 */
#include "game/app/Application.h"
#include "game/data/DataFiles.h"
#include "game/sound/KiruSoundManager.h"
#include "kiru/engine/KiruEngine.h"
#include "kiru/engine/KiruEngineInternal.h"
#include "support/ManualSoundOutput.h"
#include "support/NullDevice.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kiru::KiruEngine;

/// The game's sound manager over the real library, with the manual output in place of a sound card and the
/// library's threads stopped, so that a test moves the sound on itself. Files come through the engine's file
/// system, as they do on the phone.
class SoundManager : public ::testing::Test {
protected:
    // 1470 frames at the files' 44100 a second are 1/30 of a second, the same step as kTick. The
    // two have to change together, or emitters and output would drift apart.
    static constexpr int kTickFrames = 1470;
    static constexpr float kTick = 1.f / 30;

    // Setup sits in the constructor, where gtest's ASSERT macros can't be used, so a step that
    // fails is reported by EXPECT and the rest still runs. It needs sox and a shell on the
    // machine.
    SoundManager() {
        for (const char* name : {"field.wav", "menu.wav", "rain.wav", "wind.wav", "click.wav"})
            EXPECT_TRUE(support::shell(data.path(), std::string("mkdir -p data/Sound/soundpack && sox -n -r 44100 -c 2 "
                                                                "-b 16 data/Sound/") +
                                                        name + " synth 0.2 sine 440"));
        EXPECT_TRUE(support::shell(data.path(), "cp data/Sound/click.wav data/Sound/soundpack/click.wav"));
        GameCommon::setPackedMode(true);
        EXPECT_TRUE(Application::running()->Init(device.get()));
        auto driver = std::make_unique<support::ManualSoundOutput>();
        // Taken before the move, which hands the output to the library; the pointer only borrows
        // it from then on.
        output = driver.get();
        kiru::KiruEngineInternal::GetKiruEngineInternal()->Initialize(std::move(driver));
        KiruSoundManager::CreateInstance();
        engine().Shutdown();
        sounds = KiruSoundManager::instance();
        // The order gives the ids: field is 0 and click is 4, and a later test counts on from
        // there.
        for (const char* name : {"field", "bgm_ingame_menu", "rain", "wind", "click"})
            sounds->SetSoundMap(name, std::string("a_") + name, std::string("data/Sound/") + fileOf(name));
    }
    // The reverse of the setup: the manager goes before the application, and both before the
    // members, so the device and the data folder are still there while they shut down.
    ~SoundManager() override {
        KiruSoundManager::DeleteInstance();
        Application::running()->Release();
    }

    static const char* fileOf(std::string_view name) {
        if (name == "field") return "field.wav";
        if (name == "bgm_ingame_menu") return "menu.wav";
        if (name == "rain") return "rain.wav";
        if (name == "wind") return "wind.wav";
        return "click.wav";
    }
    static KiruEngine& engine() { return KiruEngine::GetKiruEngine(); }
    // Counts up to 16 emitters; the tests here start at most six at a time.
    static int emitters() {
        kiru::EmitterHandle handles[16];
        return engine().GetAllEmitters(handles, 16);
    }
    static int playingEmitters() {
        kiru::EmitterHandle handles[16];
        const int count = engine().GetAllEmitters(handles, 16);
        int playing = 0;
        for (int i = 0; i < count; ++i) playing += engine().IsPlaying(handles[i]) ? 1 : 0;
        return playing;
    }
    // One step feeds the sources, moves the emitters on by kTick and then draws the matching
    // frames from the output. 30 steps are one second, well past the 0.2 seconds of a tone.
    void tick(int count) {
        auto& internal = *kiru::KiruEngineInternal::GetKiruEngineInternal();
        for (int i = 0; i < count; ++i) {
            internal.UpdateSources();
            internal.UpdateEmitters(kTick);
            output->pull(kTickFrames);
        }
    }

    support::TempDataFolder data;
    support::NullDevice device;
    support::ManualSoundOutput* output = nullptr;
    KiruSoundManager* sounds = nullptr;
};

TEST_F(SoundManager, KeepsTheFirstOfANameButUsesUpItsId) {
    // The name is taken, so the first entry stays, but the call still uses up id 5.
    sounds->SetSoundMap("field", "other", "data/Sound/other.wav");
    sounds->SetSoundMap("late", "", "data/Sound/late.wav");
    EXPECT_EQ(sounds->GetSoundMapID("field"), 0);
    EXPECT_EQ(sounds->GetSoundMapResource("field"), "data/Sound/field.wav");
    EXPECT_EQ(sounds->GetSoundMapID("late"), 6) << "the second \"field\" took 5";
    EXPECT_EQ(sounds->GetSoundMapID("nothing"), KiruSoundManager::NO_SOUND);
    // A name that was never registered gives this resource name, not an empty string.
    EXPECT_EQ(sounds->GetSoundMapResource("nothing"), "UI_Back");
}

TEST_F(SoundManager, PlaysMusicOnceAndKeepsItUnderTheMenuMusic) {
    sounds->PlayMusicName("field", true, false);
    sounds->PlayMusicName("field", true, false);
    EXPECT_EQ(emitters(), 1) << "the same music is not started again";
    EXPECT_EQ(playingEmitters(), 1) << "the file was read through the engine's file system";

    // The menu music starts beside the field music and does not replace it, hence two emitters,
    // with "field" kept as the last name.
    sounds->PlayMusicName("bgm_ingame_menu", true, false);
    EXPECT_EQ(emitters(), 2);
    EXPECT_EQ(sounds->GetCurrentMusicName(), "bgm_ingame_menu");
    EXPECT_EQ(sounds->GetLastMusicName(), "field");

    sounds->PlayMusicNameAgain("bgm_ingame_menu", true);
    tick(1);
    EXPECT_EQ(playingEmitters(), 2) << "a resume starts it again, and the music bank holds two";
}

TEST_F(SoundManager, SwitchesTheAmbientLoop) {
    sounds->PlayAmbient("rain", true, false);
    sounds->PlayAmbient("rain", true, false);
    EXPECT_EQ(emitters(), 1);
    sounds->PlayAmbient("wind", true, false);
    EXPECT_EQ(sounds->GetCurrentAmbientName(), "wind");
    // A switch goes through a stop, and the previous name ends up empty. A plain StopAmbient, as
    // below, keeps the name of the loop that it ended.
    EXPECT_EQ(sounds->GetPreviousAmbientName(), "") << "the stop in between cleared it";
    sounds->StopAmbient();
    EXPECT_EQ(sounds->GetPreviousAmbientName(), "wind");
    EXPECT_EQ(sounds->GetCurrentAmbientName(), "");
}

TEST_F(SoundManager, ReleasesEndedSoundsButKeepsTheCurrentAmbient) {
    // The first false means no loop, so the rain ends after 0.2 seconds just as the click does.
    sounds->PlayAmbient("rain", false, false);
    sounds->PlayBeatName("click");
    ASSERT_EQ(emitters(), 2);
    tick(30);
    // Update has to come after the sounds have ended, and the two ticks after it give the library
    // time to carry the release out.
    sounds->Update();
    tick(2);
    kiru::DebugInfo info;
    engine().GetDebugInfo(info);
    EXPECT_EQ(info.emitters, 0);
    EXPECT_EQ(info.dataSources, 1) << "the ambient's data stays for its next play";
}

/// Sounds played by file name are released when they end, with or without an ambient loop; only a real ambient's
/// data stays.
TEST_F(SoundManager, ReleasesEndedSoundsPlayedByFileNameWithoutAnAmbient) {
    // Both passes use the same manager: the first has to leave no source behind, so that the one
    // counted in the second can only be the rain's.
    for (bool withAmbient : {false, true}) {
        if (withAmbient) sounds->PlayAmbient("rain", false, false);
        for (int click = 0; click < 5; ++click) sounds->PlayBeatByFileName("click.wav");
        tick(30);
        sounds->Update();
        tick(2);
        kiru::DebugInfo info;
        engine().GetDebugInfo(info);
        EXPECT_EQ(info.emitters, 0) << withAmbient;
        EXPECT_EQ(info.dataSources, withAmbient ? 1 : 0) << withAmbient;
    }
}

TEST_F(SoundManager, LoopsAFileReadThroughTheEngine) {
    // Looping seeks back to the start of the file, and the library checks that the seek succeeded.
    sounds->PlayAmbient("rain", true, false);
    // One second is five times the length of the file, so a loop that could not seek back would
    // have ended long before.
    tick(30);
    EXPECT_EQ(playingEmitters(), 1);
}

TEST_F(SoundManager, PlaysPackFilesButNoneOutsideThePack) {
    // field.wav does exist one folder above the pack, so the first path fails because it is
    // refused and not for lack of a file. The others climb through a subfolder, start at the root
    // or use a backslash.
    for (const char* outside : {"../field.wav", "a/../../field.wav", "/etc/passwd", "..\\field.wav"}) {
        sounds->PlayBeatByFileName(outside);
        EXPECT_EQ(emitters(), 0) << outside;
    }
    sounds->PlayBeatByFileName("click.wav");
    EXPECT_EQ(playingEmitters(), 1);
}

TEST_F(SoundManager, ChangesOnlyTheGroupsThatExist) {
    sounds->SetSoundVolume(SOUND_MUSIC, 40);
    EXPECT_FLOAT_EQ(sounds->GetSoundVolume(SOUND_MUSIC), 40);
    // Here 40 is a group number that does not exist: the volume of 10 is dropped, reading the
    // group gives 0, and the effects keep their 100.
    sounds->SetSoundVolume(40, 10);
    EXPECT_FLOAT_EQ(sounds->GetSoundVolume(40), 0);
    EXPECT_FLOAT_EQ(sounds->GetSoundVolume(SOUND_EFFECT), 100);
}

}  // namespace
