#pragma once

#include "game/world/CMapObject.h"

/// A line across a doorway that joins two navigation groups both ways.
class CNaviGroupLinker : public CMapObject {
public:
    CNaviGroupLinker() { SetKind(GOBJ_NAVIGROUPLINKER, ~0u); }
    int m_group1 = 0;
    int m_group2 = 0;
    kelvor::core::vector3df m_start;
    kelvor::core::vector3df m_end;
    kelvor::core::vector3df m_normal;
    kelvor::core::vector3df m_centre;
    float m_length = 0;
};
