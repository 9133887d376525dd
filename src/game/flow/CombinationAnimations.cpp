// The running combination animations of a scripted scene: each moves the characters and things bound to its actors
// until it finishes.

#include "game/flow/GameFlow.h"
#include "game/world/CAnimationHelper.h"

#include <algorithm>

void GameFlow::LevelObjects::DoCombinationAnimation(CAnimationHelper* animation, const char* name) {
    if (!animation) return;
    auto& running = m_flow.m_level.combinationAnimations;
    if (std::find(running.begin(), running.end(), animation) == running.end()) running.push_back(animation);
    animation->StartAnimationHelper(name);
}

void GameFlow::Update_CombinationAnimation() {
    m_level.combinationCameraActive = false;
    auto& running = m_level.combinationAnimations;
    for (CAnimationHelper* animation : running) {
        if (animation->m_finished) continue;
        animation->UpdateCombination();
        if (animation->m_cameraNode) m_level.combinationCameraActive = true;
    }
    // After the walk, so that an animation's actors are released in the frame it ends.
    std::erase_if(running, [](const CAnimationHelper* animation) { return animation->m_finished; });
}
