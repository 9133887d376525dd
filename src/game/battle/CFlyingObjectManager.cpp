/*
 * Steps a set of owned flying objects and drops the finished ones. Launch requests are kept beside
 * them as plain records, which Update leaves alone.
 */
#include "game/battle/CFlyingObjectManager.h"

CFlyingObjectManager::~CFlyingObjectManager() = default;

void CFlyingObjectManager::UnInit() {
    m_objects.clear();
    m_launches.clear();
}

void CFlyingObjectManager::Update(unsigned dt) {
    for (const auto& object : m_objects) object->Update(dt);
    // An object that finishes during this step is destroyed in the same call.
    std::erase_if(m_objects, [](const std::unique_ptr<CFlyingObject>& object) { return object->IsFinished(); });
}

void CFlyingObjectManager::Add(std::unique_ptr<CFlyingObject> projectile) {
    if (projectile) m_objects.push_back(std::move(projectile));
}

void CFlyingObjectManager::Launch(const GameCommon::SSKILL_USE& action, int kind, int loops, const std::string& event) {
    m_launches.push_back({action, kind, loops, event});
}
