#pragma once

#include "game/world/CMapObject.h"

/// A spawn position: where the party arrives, facing its direction.
class CGenPosition : public CMapObject {
public:
    CGenPosition() { SetKind(GOBJ_GENPOSITION, Reserved | Pushable | Yields | Solid); }
    kelvor::core::vector3df m_direction;
};
