#pragma once

#include "game/physics/CPhysicsObject.h"
#include "game/world/IAnimatedObject.h"

#include <cstdint>
#include <string>

/// A placed, animated and collidable thing of a field level. The level property factory makes them from node user
/// properties; the world map manager holds one reference on each in its set and updates them every frame.
class CMapObject : public CPhysicsObject, public IAnimatedObject {
public:
    CMapObject();
    ~CMapObject() override;

    void OnCollideUpdateResult(const kelvor::core::vector3df& position, int contacts,
                               const kelvor::core::vector3df& normal) override;
    virtual void Update(int dt);
    void OnLoop() override;
    /// Loads mesh and animator from one file and sizes the body from the mesh's local box.
    virtual void Create(const char* file, kelvor::video::IVideoDriver* driver,
                        kelvor::collada::CColladaFactory* factory);
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;

    /// The radii from a box's half extents: rz is raised to the larger of rx and ry.
    void SetRadiiFromBox(const kelvor::core::vector3df& halfExtents);
    /// The body's velocity damped once, as Update does.
    void DampVelocity();

    bool m_finished = false;

protected:
    void SetKind(GAME_OBJECT_TYPE type, std::uint32_t clearedFlags);
};
