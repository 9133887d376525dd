#pragma once

#include "game/world/CMapObject.h"

/// A place where the player may save.
class CSavePoint : public CMapObject {
public:
    CSavePoint() { SetKind(GOBJ_SAVEPOINT, Stepped | Pushable); }
    void Update(int dt) override { CMapObject::Update(dt); }
    /// Its animation's events reach no script.
    void EventsCallback(const kelvor::collada::STriggeredEvent&) override {}
    float m_effectSize = 1.0f;
};
