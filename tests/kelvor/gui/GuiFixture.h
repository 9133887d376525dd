#pragma once

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/gui/CGUIEnvironment.h"
#include "support/NullDevice.h"

#include <ostream>
#include <vector>

namespace kelvor::core {
inline void PrintTo(const recti& r, std::ostream* out) {
    *out << "(" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
}
}  // namespace kelvor::core

namespace guitest {

/// The GUI environment of a device on the driver that draws nothing.
struct NullGui {
    support::NullDevice device;
    kelvor::gui::CGUIEnvironment& gui = static_cast<kelvor::gui::CGUIEnvironment&>(*device->getGUIEnvironment());
    /// The same, through the interface that holds the default arguments.
    kelvor::gui::IGUIEnvironment& ui = gui;
};

/// Keeps the GUI events that reach the user receiver, apart from the focus and hover news that every element raises.
struct EventLog final : kelvor::IEventReceiver {
    struct Entry {
        kelvor::E_GUI_EVENT_KIND kind;
        kelvor::gui::IGUIElement* caller;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> events;
    bool onEvent(const kelvor::SEvent& event) override {
        if (event.kind == kelvor::EEK_GUI && event.gui.guiEventKind > kelvor::EGEK_LEFT)
            events.push_back({event.gui.guiEventKind, event.gui.caller});
        return false;
    }
};

inline kelvor::SEvent mouse(kelvor::E_MOUSE_EVENT_KIND kind, int x, int y) {
    return kelvor::SEvent(kelvor::SEvent::SMouseInput{0, x, y, 0, kind});
}

inline kelvor::SEvent key(std::uint32_t code, bool pressed = true, bool shift = false, bool control = false,
                          wchar_t character = 0) {
    return kelvor::SEvent(kelvor::SEvent::SKeyInput{character, code, pressed, shift, control});
}

}  // namespace guitest
