#pragma once

#include "game/characters/CCharacter.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CNpcVendor;

/// A non-player character: townspeople, guards and roaming monsters. On a fixed interval it takes its next activity
/// (stand, walk its route, wander around home); between activities it watches the field character: it chases it,
/// runs from it, or turns to face it within talking range.
class CCharNPC : public CCharacter {
public:
    enum Kind : std::int32_t { Stands = 0, WalksRoute = 1, Wanders = 2 };
    enum SearchMode : std::int32_t { Chases = 1, Flees = 2, Gazes = 3, GazesToo = 4 };
    enum Busy : std::int32_t { Idle = 0, Chasing = 1, Fleeing = 2 };

    CCharNPC();
    explicit CCharNPC(bool unused);
    ~CCharNPC() override;

    void Update(std::uint32_t dt) override { CCharacter::Update(dt); }
    void SetPos(const vector3df& p) override;
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;
    virtual void Init(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                      kelvor::scene::CSceneManager* sceneManager, const char* meshFile, const char* animFile,
                      bool battle, bool fieldAnimation);
    using CCharacter::Init;

    void NpcCreate(const std::vector<vector3df>& points);
    void InsertActivityPoint(const vector3df& p) { m_points.push_back(p); }
    void ClearActivityPoint();
    void Clean() { m_points.clear(); }
    CNpcVendor* InitVendor(std::uint32_t size);
    CNpcVendor* InitVendor_SP(std::uint32_t size);
    CNpcVendor* GetVendor() const { return m_vendor.get(); }

    /// The field character's movement position; the origin without one.
    vector3df GetTargetPos() const;
    float GetTargetDistance() const;
    bool NpcPerimeterCheck() const;
    bool GetZedireDisregard() const;
    /// Shows the foe standing beside the leader who holds it off, or dashing after him again.
    void ShowHeldOff(bool heldOff);
    bool TimeCehck(std::uint32_t dt);

    void UpdateAI(std::uint32_t dt);
    void Action_Point_Set();
    void Action_Randeom_Set();
    void SearchPerimeter();
    void GazeTarget();

    std::int32_t m_kind = Wanders;
    std::int32_t m_searchMode = 0;
    std::uint32_t m_lastActivityTime = 0;
    std::uint32_t m_activityClock = 0;
    std::uint32_t m_activityInterval = 2500;
    float m_territoryRadius = 1200;
    float m_homeRadius = 100;
    float m_sightRange = 1500;
    float m_talkRange = 250;
    vector3df m_home;
    vector3df m_activityGoal;
    vector3df m_lastFleeSource;
    vector3df m_restDirection{0, -1, 0};
    std::vector<vector3df> m_points;
    std::int32_t m_currentPoint = 0;
    bool m_gazing = false;
    /// A chase that the leader holds off: its foe stands beside him, drawn standing, until a touch may start its
    /// battle.
    bool m_heldOff = false;
    bool m_ignoresMountedLeader = false;

private:
    std::unique_ptr<CNpcVendor> m_vendor;
};
