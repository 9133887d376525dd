#include "game/characters/CCharacter.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/VariableRes.h"
#include "game/flow/GameState.h"
#include "game/world/CResourceDic.h"
#include "kelvor/scene/ISceneNode.h"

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
