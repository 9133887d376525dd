#pragma once

#include "game/world/CMapObject.h"

/// A flag of a race course.
class CFlag : public CMapObject {
public:
    CFlag() { SetKind(GOBJ_FLAG, Stepped | Pushable); }
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override { ReportToApplication(event); }
    int m_flagNumber = 1;
};
