#pragma once

#include "game/battle/CBattleManager.h"

#include "game/battle/BattleTypes.h"

#include <memory>
#include <string>
#include <vector>

class CCharacterLogic;
class IAppBase;

/// A combatant's projectiles: made by its animation events, stepped with it, and gone when they have hit.
class CFlyingObjectManager {
public:
    CFlyingObjectManager() = default;
    ~CFlyingObjectManager();
    CFlyingObjectManager(const CFlyingObjectManager&) = delete;
    CFlyingObjectManager& operator=(const CFlyingObjectManager&) = delete;

    void Init(IAppBase* app) { m_pApp = app; }
    void UnInit();
    void Update(unsigned dt);
    /// Takes over a projectile.
    void Add(std::unique_ptr<CFlyingObject> projectile);
    bool IsEmpty() const { return m_objects.empty(); }

    /// A launch that an animation event asked for: the action it carries, its kind (cast 1, beam 2, fly 3, throw 4,
    /// boomerang 5, explode 6), the effect's loop count and the event's name, whose effect resource it flies as.
    struct SLaunch {
        GameCommon::SSKILL_USE action;
        int kind = 0;
        int loops = 0;
        std::string event;
    };
    /// Records a launch; the projectiles that fly it are made from the records.
    void Launch(const GameCommon::SSKILL_USE& action, int kind, int loops, const std::string& event);

    IAppBase* m_pApp = nullptr;
    std::vector<std::unique_ptr<CFlyingObject>> m_objects;
    std::vector<SLaunch> m_launches;
};
