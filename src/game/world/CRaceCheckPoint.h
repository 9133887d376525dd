#pragma once

#include "game/world/CMapObject.h"

/// The start or the finish of a race course.
class CRaceCheckPoint : public CMapObject {
public:
    CRaceCheckPoint() { SetKind(GOBJ_RACECHECKPOINT, Stepped | Pushable); }
    /// Its animation's events reach no script.
    void EventsCallback(const kelvor::collada::STriggeredEvent&) override {}
    int m_role = 0;  ///< 0 start, 1 finish.
};
