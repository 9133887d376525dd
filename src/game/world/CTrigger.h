#pragma once

#include "game/world/CMapObject.h"

/// A volume whose touch raises the quests' touch trigger.
class CTrigger : public CMapObject {
public:
    CTrigger() { SetKind(GOBJ_TRIGGER, Stepped | Reserved | Pushable | Yields | Solid); }
};
