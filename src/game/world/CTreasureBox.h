#pragma once

#include "game/world/CMapObject.h"

#include <cstdint>
#include <string>

/// A box of the level that gives its item once; which boxes are opened is kept with the game.
class CTreasureBox : public CMapObject {
public:
    CTreasureBox();
    /// Also widens the body by 70 on each side.
    void Create(const char* file, kelvor::video::IVideoDriver* driver,
                kelvor::collada::CColladaFactory* factory) override;
    /// Its animation's events reach no script.
    void EventsCallback(const kelvor::collada::STriggeredEvent&) override {}

    std::string m_itemName;
    std::uint32_t m_itemCount = 1;
    std::string m_sourceName;
    std::uint32_t m_boxNumber = 0;
};
