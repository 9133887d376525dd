#pragma once

#include "game/world/CMapObject.h"

#include <cstdint>
#include <string>

/// A portal: walking into it leads to the level it names, once its quest allows.
class CPotal : public CMapObject {
public:
    CPotal() { SetKind(GOBJ_POTAL, Stepped | Reserved | Yields | Solid); }
    std::string m_targetName;
    std::string m_exitName;
    std::uint32_t m_quest = 0;
};
