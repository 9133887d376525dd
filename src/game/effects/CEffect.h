#pragma once

#include "game/physics/IReferencePointer.h"
#include "game/world/IAnimatedObject.h"

#include <string>

class CFlyingObject;

/// One effect visual: an animated scene object that plays its clip a number of times. The effect manager pools
/// them per file, so a holder must forget its handle once the effect finished; it may be playing for someone else.
class CEffect : public IAnimatedObject, public IReferencePointer {
public:
    static constexpr int Endless = -1;

    CEffect() = default;

    void Create(const char* file, kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory);
    void SetPosition(const kelvor::core::vector3df& p);
    void Update(int dt) { UpdateAnim(static_cast<std::uint32_t>(dt)); }
    void OnLoop() override;
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;
    /// How a holder ends an effect early.
    void Stop() {
        m_loops = 0;
        m_finished = true;
    }

    std::uint32_t m_index = 0;
    std::string m_fileName;
    int m_loops = 1;
    /// Hands an event of the effect's clip to its projectile.
    using FlyingObjectEvent = void (*)(CFlyingObject& projectile, const kelvor::collada::STriggeredEvent& event);
    /// The projectile that the battle links to this effect, and the way its events reach it; until the battle links
    /// one, the events reach no projectile.
    CFlyingObject* m_flyingObject = nullptr;
    FlyingObjectEvent m_forwardToFlyingObject = nullptr;
    bool m_finished = false;
};
