#pragma once

#include "game/world/CMapObject.h"

/// A flag of a race course.
class CFlag : public CMapObject {
public:
    CFlag() { SetKind(GOBJ_FLAG, Stepped | Pushable); }
    /// Its animation's events reach no script.
    void EventsCallback(const kelvor::collada::STriggeredEvent&) override {}
    int m_flagNumber = 1;
};
