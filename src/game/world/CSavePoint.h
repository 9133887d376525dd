#pragma once

#include "game/world/CMapObject.h"

/// A place where the player may save.
class CSavePoint : public CMapObject {
public:
    CSavePoint() { SetKind(GOBJ_SAVEPOINT, Stepped | Pushable); }
    void Update(int dt) override { CMapObject::Update(dt); }
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override { ReportToApplication(event); }
    float m_effectSize = 1.0f;
};
