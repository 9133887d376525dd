// The player's option and trophy files, read from the save folder as the start-up reads them and applied as the game
// applies them. The input is the option file: loaded into the options, whose values must then lie in the ranges that
// the options screen offers; applied to the sound manager's volumes as the start-up and the options screen do; saved,
// and read back to the same values. The same bytes are the trophy file: loaded over trophies of every kind, which
// triggers then complete and the popups announce, each saving the file again, which must read back to the flags that
// the game holds.
#include "DataFolder.h"
#include "game/app/Application.h"
#include "game/data/ApplicationServices.h"
#include "game/data/GameState.h"
#include "game/data/TrophyTriggers.h"
#include "game/flow/GameFlow.h"
#include "game/menus/GameOption.h"
#include "game/quest/TrophySystem.h"
#include "game/sound/KiruSoundManager.h"
#include "kiru/engine/KiruEngine.h"
#include "kiru/engine/KiruEngineInternal.h"
#include "support/ManualSoundOutput.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

/// The fuzzer's application for as long as it runs, which answers what the floors below ask of it in the services
/// that run.
Application& theApplication() {
    static Application* const application = new Application();
    return *application;
}

void prepare() {
    static const bool prepared = [] {
        const std::string saves = fuzzDataFolder() + "saves";
        std::filesystem::create_directories(saves);
        setenv("SOLLERAND_SAVE_DIR", saves.c_str(), 1);
        (void)theApplication();
        // The fuzzer's sound manager over the sound library with no sound card and its threads stopped, made once in
        // services that last as long as the fuzzer: starting the library for every input would cost more than the
        // input's own work.
        new ApplicationServices();
        GameFlow::install();
        theApplication().answerOwnPorts();
        kiru::KiruEngineInternal::GetKiruEngineInternal()->Initialize(std::make_unique<support::ManualSoundOutput>());
        KiruSoundManager::CreateInstance();
        kiru::KiruEngine::GetKiruEngine().Shutdown();
        return true;
    }();
    (void)prepared;
}

/// Lends the fuzzer's one sound manager to the game of the running input, which does not end it.
void lendTheSoundManager(KiruSoundManager& sounds) {
    ApplicationServices::Get<KiruSoundManager>([&sounds] { return &sounds; }, [](KiruSoundManager*) {});
}

struct Values {
    std::array<int, 9> of;
    bool operator==(const Values&) const = default;
};

Values valuesOf(const GameOption& option) {
    return {{option.getMusicVolume(), option.getFXVolume(), option.getVoiceEnable(), option.getFullPartyControl(),
             option.getGameTipEnable(), option.getBattleSpeed(), option.getJoystickSens(), option.getLanguage(),
             option.getCustomizeJoystic()}};
}

bool inRange(const Values& values) {
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    const auto& v = values.of;
    return within(v[0], 0, GameOption::kMaxVolume) && within(v[1], 0, GameOption::kMaxVolume) && within(v[2], 0, 1) &&
           within(v[3], 0, 1) && within(v[4], 0, 1) &&
           within(v[5], GameOption::kMinBattleSpeed, GameOption::kMaxBattleSpeed) &&
           within(v[6], GameOption::kMinJoystickSens, GameOption::kMaxJoystickSens) &&
           within(v[7], 0, GameOption::kLanguageCount - 1) && within(v[8], 0, 1);
}

void applyTheOptions(const uint8_t* data, size_t size) {
    writeFile(GameOption::filePath().string(), data, size);
    GameOption& option = *GameOption::GetInstance();
    const Values loaded = valuesOf(option);
    if (!inRange(loaded)) std::abort();
    GameFlow& game = GameFlow::instance();
    // As the start-up applies them, and as the options screen does while it is shown, frame after frame.
    game.AdjustOption(true);
    for (int frame = 0; frame < 4; ++frame) game.AdjustOption(false);
    // The options screen's steps: each value one step on, through the setters that hold it to its range.
    option.setMusicVolume(option.getMusicVolume() + 1);
    option.setFXVolume(option.getFXVolume() - 1);
    option.setBattleSpeed(option.getBattleSpeed() + 1);
    option.setJoystickSens(option.getJoystickSens() - 1);
    option.setVoiceEnable(!option.getVoiceEnable());
    game.AdjustOption(false);
    const Values changed = valuesOf(option);
    if (!inRange(changed) || !option.DoSaveOption()) std::abort();
    option.resetToDefaults();
    option.DoLoadOption();
    if (valuesOf(option) != changed) std::abort();
}

/// Trophies of every kind, as the start-up scripts define them: quests, items found and used to collect, and counts
/// of battles, races and enemies to reach; two of them with two subjects.
void defineTrophies(CTrophyProc& trophies) {
    for (std::uint32_t index = 0; index < kTrophyCount; ++index) {
        const std::uint32_t kind = index % kTrophyTriggerKinds;
        trophies.SetTrophySubject(index, kind, {index, index + 1, 3});
        if (index % 11 == 0) trophies.SetTrophySubject(index, (kind + 1) % kTrophyTriggerKinds, {2});
        trophies.SetTrophyPoint(index, 10 + index);
        trophies.SetTrophyText(index, 100 + index);
    }
}

void playTheTrophies(const uint8_t* data, size_t size) {
    const std::string path = fuzzDataFolder() + "saves/" + CTrophyProc::kFileName;
    writeFile(path, data, size);
    CTrophyProc& trophies = *CTrophyProc::GetInstance();
    defineTrophies(trophies);
    trophies.DoThophLoad();
    for (std::uint32_t kind = 0; kind < kTrophyTriggerKinds; ++kind)
        for (std::uint32_t value = 0; value < kTrophyCount + 2; value += 1 + value % 3) trophies.OnTrigger(kind, value);
    // The popups, one a second after the first two seconds.
    for (int frame = 0; frame < 64; ++frame) trophies.Update(1000);
    const auto held = trophies.trophyDone;
    const std::uint32_t score = trophies.totalScore;
    if (!trophies.DoTrophySave()) std::abort();
    trophies.Clear();
    defineTrophies(trophies);
    trophies.DoThophLoad();
    if (trophies.trophyDone != held || trophies.totalScore != score) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare();
    // Each input meets a game made afresh, as a launch does.
    KiruSoundManager& sounds = *KiruSoundManager::instance();
    const ApplicationServices services;
    GameFlow::install();
    theApplication().answerOwnPorts();
    lendTheSoundManager(sounds);
    applyTheOptions(data, size);
    playTheTrophies(data, size);
    return 0;
}
