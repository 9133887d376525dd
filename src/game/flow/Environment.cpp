#include "game/app/Application.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CCharacter.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/VariableRes.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/GameState.h"
#include "game/world/CResourceDic.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"

#include <cmath>
#include <cstdlib>

// A level's look beyond its geometry: the characters' light and the effects that drift by at random.

void GameState::UpdateModulateDiffuseColor(bool allCharacters) {
    const kelvor::video::SColor white{255, 255, 255, 255};
    const kelvor::video::SColor tint{environment.ambient.r, environment.ambient.g, environment.ambient.b, 255};
    const auto shade = [&](CCharacter* character) {
        if (!character) return;
        const kelvor::scene::ISceneNode* mesh = character->GetMeshNode();
        if (!allCharacters && (!mesh || !mesh->isVisible())) return;
        character->SetAmbientColor(tint, white);
    };
    if (party)
        for (CPlayer* member : party->GetSlots()) shade(member);
    for (const auto& character : level.characters) shade(character.get());
}

void GameState::AddRandomEnvEffect(const char* resourceName, std::uint32_t minInterval, std::uint32_t maxInterval) {
    // Weak devices draw no drifting effects.
    if (VariableRes::s_DeviceCapability == VariableRes::Low || !resourceName) return;
    const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(resourceName);
    if (!resource) return;
    environment.randomEffects.push_back({resource->file, minInterval, maxInterval, 0, 0});
}

void GameState::Update_EnvEffect(std::uint32_t dt) {
    if (environment.randomEffects.empty()) return;
    constexpr long kNearest = 500;
    constexpr long kDepthSpread = 1500;
    const CCustomCamera* camera = cameras.current;
    kelvor::scene::CSceneManager* scene = app.getSceneMgr();
    const kelvor::scene::ICameraSceneNode* view = scene ? scene->getActiveCamera() : nullptr;
    const float fieldOfView = view ? view->getFOV() : 0;
    for (flow::RandomEnvEffect& entry : environment.randomEffects) {
        entry.elapsed += dt;
        if (entry.elapsed <= entry.nextInterval) continue;
        // An entry whose maximum does not exceed its minimum fires at its minimum.
        const std::uint32_t spread = entry.maxInterval > entry.minInterval ? entry.maxInterval - entry.minInterval : 0;
        entry.nextInterval = entry.minInterval +
                             (spread ? static_cast<std::uint32_t>(static_cast<unsigned long>(lrand48()) % spread) : 0);
        entry.elapsed = 0;
        CEffect* effect = CEffectManager::GetInstance()->PlayEffect(
            entry.file.c_str(), scene ? scene->getRootSceneNode() : nullptr, nullptr, 1, false, nullptr);
        if (!effect || !camera) continue;
        const long depth = lrand48() % kDepthSpread + kNearest;
        const long width = static_cast<long>(static_cast<float>(depth) * std::tan(fieldOfView));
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
