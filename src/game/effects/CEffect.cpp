/*
 * Counts down an effect's loops and routes its clip's events: a camera shake goes to the battle
 * camera, a sound to the sound manager, and other events to the linked projectile.
 */
#include "game/effects/CEffect.h"

#include "game/camera/CBattleCamera.h"
#include "game/data/ClipEvents.h"
#include "game/data/Ports.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/ISceneNode.h"

#include <cstring>

void CEffect::Create(const char* file, kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory) {
    LoadMeshAndAnimator(driver, factory, file, nullptr);
}

void CEffect::SetPosition(const kelvor::core::vector3df& p) {
    if (m_mesh) m_mesh->setPosition(p);
}

void CEffect::OnLoop() {
    if (m_loops > 0) --m_loops;
    // With `m_loops` 2 the first call leaves 1 and the second finishes the effect; `Endless` (-1)
    // is neither lowered nor equal to 0, so it keeps playing.
    if (m_loops == 0) {
        m_finished = true;
        m_flyingObject = nullptr;
    }
}

void CEffect::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    const char* name = event.name ? event.name : "";
    if (name == clip_events::kCameraShake) {
        CCustomCamera* camera = ports::get<ICurrentCamera>().CurrentCamera();
        // The kind is tested first because the static downcast checks nothing itself.
        if (camera && camera->GetKind() == CCustomCamera::BattleKind) static_cast<CBattleCamera*>(camera)->DoShake();
        return;
    }
    if (clip_events::begins(name, clip_events::kSound)) {
        if (KiruSoundManager* sound = KiruSoundManager::instance()) sound->Ani_PlaySoundName(name);
        return;
    }
    if (m_flyingObject && m_forwardToFlyingObject) m_forwardToFlyingObject(*m_flyingObject, event);
}
