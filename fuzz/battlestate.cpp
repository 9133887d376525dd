// The battle's state files: the input is a state file that "data/script/statefilelist.xml" lists (under a key, and
// once more without one), read as the battle's character manager reads them when its tables load. Each limit break's
// scene is then followed as a fighter plays it: from its "start" step along each step's next state, with its effects,
// visibility lists and the targets of its animation events, until a step names no next one or names one already met.
#include "DataFolder.h"
#include "game/app/Application.h"
#include "game/battle/CCharacterManager.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/flow/GameFlow.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

constexpr char kList[] = R"(<?xml version="1.0"?>
<root>
    <state file="data/script/battlescript/states/fuzz.xml">fuzz</state>
    <state file="data/script/battlescript/states/fuzz.xml"/>
    <state file="data/script/battlescript/states/missing.xml">missing</state>
</root>
)";

/// The fuzzer's application for as long as it runs, which answers what the floors below ask of it in the services
/// that run.
Application& theApplication() {
    static Application* const application = new Application();
    return *application;
}

void prepare() {
    static const bool prepared = [] {
        (void)fuzzDataFolder();
        (void)theApplication();
        // Packed mode, as the game runs: the files by their whole paths under the data folder, through the engine's
        // file system.
        GameCommon::setPackedMode(true);
        std::filesystem::create_directories(fuzzDataFolder() + "data/script/battlescript/states");
        writeDataFile("data/script/statefilelist.xml", reinterpret_cast<const uint8_t*>(kList), sizeof kList - 1);
        return true;
    }();
    (void)prepared;
}

/// What a fighter reads of a step, summed as floats so that no sum of the file's numbers can overflow.
float touch(const SSCRIPT_DATA& step) {
    float sum = step.fGameRatio + step.fCamRatio + step.fFogStart + step.fFogEnd + step.fFogDensity + step.fAnimRatio +
                step.fSpeed + step.fDistance;
    for (const int32_t value : {step.nDelay, step.who.nTeam, step.who.nCharID, step.target.nTeam, step.target.nCharID})
        sum += static_cast<float>(value);
    for (const auto& effect : step.listEffect)
        sum += static_cast<float>(effect.nLoop) + static_cast<float>(effect.nCharID);
    return sum + static_cast<float>(step.listVisible.size() + step.strAnim.size() + step.strCamAnim.size() +
                                    step.fogColor[0] + step.bLoop + step.bVisible);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare();
    writeDataFile("data/script/battlescript/states/fuzz.xml", data, size);
    const ApplicationServices services;
    GameFlow::install();
    theApplication().answerOwnPorts();
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    manager.LoadLimitBreakData();
    volatile float seen = 0;
    for (const auto& [key, steps] : manager.ScriptData()) {
        std::set<std::string> met;
        for (auto step = steps.find("start"); step != steps.end() && met.insert(step->first).second;
             step = steps.find(step->second.strNextState))
            seen = seen + touch(step->second);
    }
    for (const auto& [key, events] : manager.AnimEventData())
        for (const auto& [name, event] : events)
            seen = seen + static_cast<float>(event.listTarget.size() + event.listEffect.size()) +
                   static_cast<float>(event.nDamageValue) + static_cast<float>(event.nAttackValue) + event.fAnimRatio +
                   event.fGameRatio;
    return 0;
}
