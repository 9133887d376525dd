/*
 * Applies a level's look to the engine, and the player's options to the sound and the controls.
 * LevelLook records the fog, the post effect and the drifting effects in one environment record;
 * other methods read it to set the driver's fog, tint the characters and play the effects when
 * they fall due. m_postEffects owns the post effects and the record only points at the chosen one,
 * so the pointer must go before the map is cleared. AdjustOption compares the options with what
 * was last applied, passes changes on and saves them.
 */
#include "game/camera/CCustomCamera.h"
#include "game/characters/CCharacter.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameLog.h"
#include "game/data/Ports.h"
#include "game/data/SCharStat.h"
#include "game/data/SceneHelpers.h"
#include "game/data/VariableRes.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/effects/MrtManager.h"
#include "game/flow/ApplicationSteps.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Overlays.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/core/math/vector2d.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "platform/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// A level's look beyond its geometry: fog, the post effect, the characters' light and the effects that drift by at
// random; and the options as the sound and the controls take them.

namespace {

constexpr char kSepiaName[] = "sepia";
constexpr char kSepiaScene[] = "data/3d/posteffect/sepia.zozi";
constexpr char kSepiaEffect[] = "Sepia tone";
constexpr float kFogDensity = 1;

// The sound manager's volume groups.
constexpr int kMusicGroup = 1;
constexpr int kEffectGroups[] = {2, 3, 4};
constexpr int kVoiceGroup = 5;
/// Music plays below the effects, and voices a little below them.
constexpr float kMusicShare = 0.4f;
constexpr float kVoiceShare = 0.9f;
/// Options run from 0 to 10, volumes from 0 to 100.
constexpr float kOptionSteps = 10;
constexpr float kFullVolume = 100;
constexpr float kJoystickFactor = 0.5f;
constexpr float kBattleSpeedOffset = 5;
// The speed is (option + 5) / 13: an option of 8 gives exactly 1, 0 about 0.38 and 10 about 1.15.
constexpr float kBattleSpeedDivisor = 13;

float volumeOf(int option) {
    return static_cast<float>(option) / kOptionSteps * kFullVolume;
}

}  // namespace

void GameFlow::applyFogParameters() {
    kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver();
    if (!driver) return;
    kelvor::video::CGlobalMaterialParameterManager* globals = driver->getGlobalMaterialParameterManager();
    const std::uint16_t color = driver->getFogColorParameterId();
    // A driver without a fog colour parameter gets none of the three values, only the clear colour
    // below.
    if (globals && color != kelvor::video::IVideoDriver::NoParameter) {
        globals->setParameter(color, 0, environment().fog.color);
        globals->setParameter(driver->getFogStartEndParameterId(), 0,
                              kelvor::core::vector2df(environment().fog.start, environment().fog.end));
        globals->setParameter(driver->getFogDensityParameterId(), 0, kFogDensity);
    }
    // Where nothing is drawn the screen shows the fog's colour, so distant geometry fades into the
    // background without an edge.
    driver->setClearColor(environment().fog.color);
}

void GameFlow::LevelLook::SetFogRange(float start, float end) {
    // Only the record changes; the driver gets the range when applyFogParameters next runs, as at
    // the end of SetFogEnable(true).
    m_environment.fog.start = start;
    m_environment.fog.end = end;
}

void GameFlow::LevelLook::SetFogEnable(bool on) {
    // Where fog cannot be used even the record is left alone, so fog.enabled keeps its former
    // value.
    if (!m_flow.m_display.fogUsable) return;
    m_environment.fog.enabled = on;
    kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
    kelvor::scene::ISceneNode* root = scene ? scene->getRootSceneNode() : nullptr;
    if (!on) {
        GameCommon::CallRecursively(GameCommon::_CallDisableMaterialFog, nullptr, root);
        if (m_flow.m_worldMap) m_flow.m_worldMap->SetFogEnable_AllMapObj(false, 0);
        return;
    }
    // The walk from the root has to come first, since the sky's walk below takes the fog off again
    // there.
    GameCommon::CallRecursively(GameCommon::_CallEnableMaterialFog, nullptr, root);
    // The sky lies beyond the fog's end; fogged, it would be a flat wall of the fog's colour.
    if (m_flow.m_worldMap) {
        GameCommon::CallRecursively(GameCommon::_CallDisableMaterialFog, nullptr, m_flow.m_worldMap->SkyNode());
        m_flow.m_worldMap->SetFogEnable_AllMapObj(true, 0);
    }
    m_flow.applyFogParameters();
}

void GameFlow::LevelLook::AddPostEffect(const char* name, const char* sceneFile, const char* effectName, int width,
                                        int height) {
    // The first effect under a name stays: a second call with that name is ignored, even with
    // another file or size.
    if (!name || m_postEffects.contains(std::string_view(name))) return;
    auto manager = std::make_unique<MrtManager>(ports::get<IEngine>().getDriver());
    manager->SetName(name);
    manager->Init(sceneFile, effectName, width, height);
    m_postEffects.emplace(name, std::move(manager));
}

void GameFlow::LevelLook::SetPostEffect(const char* name) {
    if (AppSession::current().deviceCapability == VariableRes::Low) {
        // Weak devices draw no off-screen target; the map title's old-film look stands in for it.
        m_environment.sepia = false;
        MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr();
        if (UI_MapTitle* title = menus ? menus->Get_MapTitle() : nullptr) title->setOldEffect(name != nullptr);
        return;
    }
    // With no effect in the map yet, sepia is made here at the drawing size and kept for later
    // calls.
    if (m_postEffects.empty())
        AddPostEffect(kSepiaName, kSepiaScene, kSepiaEffect, ports::get<IDrawingSize>().getWidth(),
                      ports::get<IDrawingSize>().getHeight());
    // Cleared first, so that a null name or one not in the map switches the effect off.
    m_environment.postEffect = nullptr;
    if (name) {
        const auto found = m_postEffects.find(std::string_view(name));
        if (found != m_postEffects.end()) m_environment.postEffect = found->second.get();
    }
    // Set while the effect is on, however often this is called, so that a restored context turns it on again.
    m_environment.sepia = m_environment.postEffect != nullptr;
}

void GameFlow::AdjustOption(bool force) {
    const GameOption& option = *GameOption::GetInstance();
    const float music = volumeOf(option.getMusicVolume());
    const float effects = volumeOf(option.getFXVolume());
    KiruSoundManager* sound = KiruSoundManager::instance();
    const bool musicPlayerOn = !sound || sound->m_ipodPlayingState != 0;

    // One kind of volume a call, effects first; what waits is applied at the next call.
    bool volumeChanged = false;
    // The exact comparison works because both values come from volumeOf on whole options. If
    // effects and music have both moved, this call sends the effects and the next one the music.
    if (effects != m_options.appliedEffects) {
        if (sound)
            for (int group : kEffectGroups) sound->SetSoundVolume(group, effects);
        m_options.appliedEffects = effects;
        volumeChanged = true;
    } else if (music != m_options.appliedMusic) {
        if (sound) {
            if (musicPlayerOn) sound->Ipod_Pause();
            // A music option of 5 is a volume of 50 and is sent as 20, while the unscaled 50 is
            // remembered for the comparison.
            sound->SetSoundVolume(kMusicGroup, music * kMusicShare);
        }
        m_options.appliedMusic = music;
        volumeChanged = true;
    } else if ((option.getVoiceEnable() != 0) != m_options.voice) {
        if (sound) sound->SetSoundVolume(kVoiceGroup, effects * kVoiceShare);
        volumeChanged = true;
    }
    if (force) {
        if (sound && musicPlayerOn) sound->SetSoundVolume(kMusicGroup, music * kMusicShare);
        if (sound)
            for (int group : kEffectGroups) sound->SetSoundVolume(group, effects);
        m_options.appliedMusic = music;
        m_options.appliedEffects = effects;
    }

    m_options.joystickSensitivity = static_cast<float>(option.getJoystickSens()) * kJoystickFactor;
    m_options.voice = option.getVoiceEnable() != 0;
    m_options.battleSpeed = (static_cast<float>(option.getBattleSpeed()) + kBattleSpeedOffset) / kBattleSpeedDivisor;
    m_options.fullPartyControl = option.getFullPartyControl() != 0;

    const std::array<int, 6> seen = {option.getMusicVolume(),      option.getFXVolume(),    option.getVoiceEnable(),
                                     option.getFullPartyControl(), option.getBattleSpeed(), option.getJoystickSens()};
    // The first call only takes the options in: adjusted is still false, so nothing is saved.
    // Later, the order of the && terms means that DoSaveOption runs only when an option or a
    // volume has changed.
    if (m_options.adjusted && (seen != m_options.seen || volumeChanged) && !option.DoSaveOption())
        flow::screens::tellProgressNotSaved("the options");
    m_options.seen = seen;
    m_options.adjusted = true;
}

void GameFlow::UpdateModulateDiffuseColor(bool allCharacters) {
    const kelvor::video::SColor white{255, 255, 255, 255};
    const kelvor::video::SColor tint{environment().ambient.r, environment().ambient.g, environment().ambient.b, 255};
    const auto shade = [&](CCharacter* character) {
        if (!character) return;
        const kelvor::scene::ISceneNode* mesh = character->GetMeshNode();
        // Without allCharacters, a character that is hidden or has no mesh keeps its old colour,
        // so it needs another call once it is shown.
        if (!allCharacters && (!mesh || !mesh->isVisible())) return;
        character->SetAmbientColor(tint, white);
    };
    if (m_party)
        for (CPlayer* member : m_party->GetSlots()) shade(member);
    for (const auto& character : characters()) shade(character.get());
}

void GameFlow::LevelLook::AddRandomEnvEffect(const char* resourceName, std::uint32_t minInterval,
                                             std::uint32_t maxInterval) {
    // Weak devices draw no drifting effects.
    if (AppSession::current().deviceCapability == VariableRes::Low || !resourceName) return;
    const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(resourceName);
    if (!resource) return;
    // The two zeros, next interval and elapsed time, make the entry due at the first update that
    // brings any time at all; random intervals are drawn from then on.
    m_environment.randomEffects.push_back({resource->file, minInterval, maxInterval, 0, 0});
}

void GameFlow::Update_EnvEffect(std::uint32_t dt) {
    if (environment().randomEffects.empty()) return;
    constexpr long kNearest = 500;
    constexpr long kDepthSpread = 1500;
    const CCustomCamera* camera = m_cameras.current;
    kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
    const kelvor::scene::ICameraSceneNode* view = scene ? scene->getActiveCamera() : nullptr;
    // Without an active camera the angle is 0, so the width below is 0 too and the effect goes
    // straight ahead.
    const float fieldOfView = view ? view->getFOV() : 0;
    for (flow::RandomEnvEffect& entry : m_levelLook.mutableEnvironment().randomEffects) {
        entry.elapsed += dt;
        if (entry.elapsed <= entry.nextInterval) continue;
        // An entry whose maximum does not exceed its minimum fires at its minimum.
        const std::uint32_t spread = entry.maxInterval > entry.minInterval ? entry.maxInterval - entry.minInterval : 0;
        // A minimum of 2000 and a maximum of 5000 give a spread of 3000 and an interval from 2000
        // to 4999; the maximum itself is not reached.
        entry.nextInterval = entry.minInterval +
                             (spread ? static_cast<std::uint32_t>(static_cast<unsigned long>(lrand48()) % spread) : 0);
        // Time beyond the interval is dropped, so a long frame plays an entry once and not several
        // times.
        entry.elapsed = 0;
        CEffect* effect = CEffectManager::GetInstance()->PlayEffect(
            entry.file.c_str(), scene ? scene->getRootSceneNode() : nullptr, nullptr, 1, false, nullptr);
        // The next interval is already set, so an effect that could not be played waits for it.
        // Without a camera the effect still plays, but is not placed.
        if (!effect || !camera) continue;
        const long depth = lrand48() % kDepthSpread + kNearest;
        // The spread grows with the depth, which runs from 500 to 1999. At 1000 and a tangent of
        // 0.5 the width is 500, and across and upward each fall between -250 and 249.
        const long width = platform::toInt<long>(static_cast<float>(depth) * std::tan(fieldOfView));
        // A view too narrow for a spread puts the effect straight ahead.
        const long across = width > 0 ? lrand48() % width - width / 2 : 0;
        const long upward = width > 0 ? lrand48() % width - width / 2 : 0;
        const vector3df at = camera->GetPos() + camera->GetFrontVec() * static_cast<float>(depth) +
                             camera->GetUpVec() * static_cast<float>(upward) +
                             camera->GetRightVec() * static_cast<float>(across);
        effect->SetAnim(0, false);
        effect->SetPosition(at);
    }
}

void GameFlow::LevelLook::RestorePostEffect() {
    if (!m_environment.sepia) return;
    // The pointer goes before clear destroys the effect it points at. With the map empty,
    // SetPostEffect builds the sepia effect anew instead of finding the old one.
    m_environment.postEffect = nullptr;
    m_postEffects.clear();
    SetPostEffect(kSepiaName);
}

void GameFlow::ReloadDataOnResume() {
    if (kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver()) driver->ReinitDriver();
}

void GameFlow::LevelLook::clearPostEffects() {
    // The record must not keep pointing at an effect that the next line destroys.
    m_environment.postEffect = nullptr;
    m_postEffects.clear();
}
