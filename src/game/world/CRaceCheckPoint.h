#pragma once

#include "game/world/CMapObject.h"

/// The start or the finish of a race course.
class CRaceCheckPoint : public CMapObject {
public:
    CRaceCheckPoint() { SetKind(GOBJ_RACECHECKPOINT, Stepped | Pushable); }
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override { ReportToApplication(event); }
    int m_role = 0;  ///< 0 start, 1 finish.
};
