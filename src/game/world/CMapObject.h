#pragma once

#include "game/physics/CPhysicsObject.h"
#include "game/world/IAnimatedObject.h"

#include <cstdint>
#include <map>
#include <string>

class CEffect;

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
    /// To the application only, not to waiting scripts.
    void ReportToApplication(const kelvor::collada::STriggeredEvent& event);
};

class CTreasureBox : public CMapObject {
public:
    CTreasureBox();
    /// Also widens the body by 70 on each side.
    void Create(const char* file, kelvor::video::IVideoDriver* driver,
                kelvor::collada::CColladaFactory* factory) override;
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override { ReportToApplication(event); }

    std::string m_itemName;
    std::uint32_t m_itemCount = 1;
    std::string m_sourceName;
    std::uint32_t m_boxNumber = 0;
};

class CPotal : public CMapObject {
public:
    CPotal();
    std::string m_targetName;
    std::string m_exitName;
    std::uint32_t m_quest = 0;
};

class CTrigger : public CMapObject {
public:
    CTrigger();
};

class CGenPosition : public CMapObject {
public:
    CGenPosition();
    kelvor::core::vector3df m_direction;
};

/// A switch that plays a clip for each state it is put in and raises quest trigger 7 when a state is reached.
class CSwitchObject : public CMapObject {
public:
    /// DoSwitch's answer when nothing is done.
    static constexpr int Refused = 2;

    CSwitchObject();
    ~CSwitchObject() override;
    void Update(int dt) override { CMapObject::Update(dt); }
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;

    /// A state that has an action keeps its first.
    void AddAction(int state, const char* clip);
    int DoSwitch(int state);

    std::map<int, std::string> m_actions;
    bool m_enabled = true;
    std::uint32_t m_quest = 0;
    int m_pendingState = 0;
    int m_currentState = 0;
    bool m_instant = false;
    float m_effectSize = 1.0f;
    CEffect* m_glow = nullptr;

private:
    int Complete(int state);
};

class CFlag : public CMapObject {
public:
    CFlag();
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override { ReportToApplication(event); }
    int m_flagNumber = 1;
};

class CRaceCheckPoint : public CMapObject {
public:
    CRaceCheckPoint();
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override { ReportToApplication(event); }
    int m_role = 0;  ///< 0 start, 1 finish.
};

class CSavePoint : public CMapObject {
public:
    CSavePoint();
    void Update(int dt) override { CMapObject::Update(dt); }
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override { ReportToApplication(event); }
    float m_effectSize = 1.0f;
};

/// A line across a doorway that joins two navigation groups both ways.
class CNaviGroupLinker : public CMapObject {
public:
    CNaviGroupLinker();
    int m_group1 = 0;
    int m_group2 = 0;
    kelvor::core::vector3df m_start;
    kelvor::core::vector3df m_end;
    kelvor::core::vector3df m_normal;
    kelvor::core::vector3df m_centre;
    float m_length = 0;
};
