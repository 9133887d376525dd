#pragma once

#include "game/battle/BattleTypes.h"
#include "kelvor/core/math/vector3d.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class CCharacterLogic;
class CEffect;
class IEngine;
namespace kelvor::collada {
struct STriggeredEvent;
}

/// The kind of a projectile, which is also its state while it flies.
enum OBJ_STATE : int {
    OBJ_CAST = 1,       ///< Stays on the caster's launch bone.
    OBJ_BEAM = 2,       ///< Stretched from the launch bone to the end point.
    OBJ_FLY = 3,        ///< A straight line at constant speed; explodes on arrival.
    OBJ_THROW = 4,      ///< A ballistic arc launched at 30 degrees; explodes on arrival.
    OBJ_BOOMERANG = 5,  ///< Out past the target and back, striking on each way.
    OBJ_EXPLODE = 6,    ///< Shown just above the end point.
    OBJ_EXPLODING = 7,  ///< The explosion plays to its end.
    OBJ_FINISHED = 9,   ///< The manager removes it.
};

/// One projectile: an effect moved along a path from the caster's hand, whose own animation events strike.
class CFlyingObject {
public:
    using vector3df = kelvor::core::vector3df;
    static constexpr float Gravity = 980;

    CFlyingObject() = default;
    ~CFlyingObject();
    CFlyingObject(const CFlyingObject&) = delete;
    CFlyingObject& operator=(const CFlyingObject&) = delete;

    /// Toward a combatant; false when the effect does not load.
    bool Init(const GameCommon::SSKILL_USE& action, short target, unsigned short hits, OBJ_STATE kind, IEngine* app,
              float speed, unsigned short clip, short loops, const char* file, const char* bone);
    /// Toward a point; a height of -1 is found on the ground below it.
    bool Init(const GameCommon::SSKILL_USE& action, OBJ_STATE kind, unsigned short hits, IEngine* app,
              const vector3df& point, float speed, unsigned short clip, short loops, const char* file,
              const char* bone);
    void Update(unsigned dt);
    void EventsCallback(const kelvor::collada::STriggeredEvent& event);
    bool IsFinished() const { return m_nState == OBJ_FINISHED; }

    GameCommon::SSKILL_USE m_Action;
    uint16_t m_nHitMultiplier = 1;
    int16_t m_nCaster = -1;
    int16_t m_nTarget = -1;
    vector3df m_vLaunch{0, 0, 0};
    vector3df m_vEnd{0, 0, 0};
    vector3df m_vCurrent{0, 0, 0};
    vector3df m_vDirection{0, 0, 0};
    uint8_t m_bReturning = 0;
    float m_fSpeed = 0;
    float m_fFlightTime = 0;
    float m_fGravity = 0;
    uint32_t m_nElapsed = 0;
    uint32_t m_nReturnStart = 0;
    int32_t m_nLoops = 1;
    int32_t m_nState = 0;
    int32_t m_nFinishedKind = 0;
    std::string m_strBone;
    std::string m_strFile;
    std::list<int32_t> m_ScheduledHits;
    IEngine* m_pApp = nullptr;
    CEffect* m_pEffect = nullptr;
    int32_t m_nSkillID = 0;

private:
    CCharacterLogic* Caster() const;
    bool Begin(const GameCommon::SSKILL_USE& action, unsigned short hits, OBJ_STATE kind, IEngine* app,
               const char* file, const char* bone);
    bool PlayEffect();
    /// A throw over `distance` from `height` above its end: the launch speed at 30 degrees, the flight time and the
    /// heading.
    void LaunchBallistic(float distance, float height);
    /// Any other flight: straight at `speed`, an explosion of the reversed kind pointing back.
    void LaunchStraight(const GameCommon::SSKILL_USE& action, OBJ_STATE kind, float speed);
    /// Without a launch bone the effect starts at the launch point (a throw) or turns to its heading.
    void PlaceUnboundEffect(OBJ_STATE kind);
    void Aim(unsigned short clip, short loops);
    void Finish();
    void Release();
    void MoveEffect(const vector3df& position);
};

/// A combatant's projectiles: made by its animation events, stepped with it, and gone when they have hit.
class CFlyingObjectManager {
public:
    CFlyingObjectManager() = default;
    ~CFlyingObjectManager();
    CFlyingObjectManager(const CFlyingObjectManager&) = delete;
    CFlyingObjectManager& operator=(const CFlyingObjectManager&) = delete;

    void Init(IEngine* app);
    void UnInit();
    void Update(unsigned dt);
    bool IsEmpty() const { return m_objects.empty(); }

    /// One projectile per target (a cast: one for all); false when an effect did not load.
    bool AddFlyingObject(const GameCommon::SSKILL_USE& action, OBJ_STATE kind, unsigned short hits, float speed,
                         unsigned short clip, short loops, const char* file, const char* bone);
    /// One projectile toward a point.
    bool AddFlyingObject(const GameCommon::SSKILL_USE& action, OBJ_STATE kind, unsigned short hits,
                         const kelvor::core::vector3df& point, float speed, unsigned short clip, short loops,
                         const char* file, const char* bone);

    IEngine* m_pApp = nullptr;
    std::vector<std::unique_ptr<CFlyingObject>> m_objects;
};
