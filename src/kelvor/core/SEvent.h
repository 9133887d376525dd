#pragma once

#include "kelvor/os/ELOG_LEVEL.h"

#include <cstdint>

namespace kelvor {
namespace gui {
class IGUIElement;
}

enum E_EVENT_KIND : std::uint32_t {
    EEK_GUI = 0,
    EEK_MOUSE = 1,
    EEK_KEY = 2,
    EEK_LOG_TEXT = 3,
};

/// Touches arrive as the left button and as moves.
enum E_MOUSE_EVENT_KIND : std::uint32_t {
    EMEK_LEFT_PRESSED = 0,
    EMEK_RIGHT_PRESSED = 1,
    EMEK_MIDDLE_PRESSED = 2,
    EMEK_LEFT_RELEASED = 3,
    EMEK_RIGHT_RELEASED = 4,
    EMEK_MIDDLE_RELEASED = 5,
    EMEK_MOVED = 6,
    EMEK_WHEEL = 7,
    /// A finger lifted where the application did not see it: whatever it pressed is let go, and nothing is clicked.
    EMEK_LEFT_CANCELLED = 8,
};

enum E_GUI_EVENT_KIND : std::uint32_t {
    EGEK_FOCUS_LOST = 0,
    EGEK_FOCUSED = 1,
    EGEK_HOVERED = 2,
    EGEK_LEFT = 3,
    EGEK_CLOSED = 4,
    EGEK_BUTTON_CLICKED = 5,
    EGEK_SCROLL_BAR_CHANGED = 6,
    EGEK_CHECK_BOX_CHANGED = 7,
    EGEK_LIST_BOX_CHANGED = 8,
    EGEK_LIST_BOX_ACTIVATED = 9,
    EGEK_DIALOG_ACCEPTED = 10,
    EGEK_DIALOG_CANCELLED = 11,
    EGEK_MESSAGE_BOX_YES = 12,
    EGEK_MESSAGE_BOX_NO = 13,
    EGEK_MESSAGE_BOX_OK = 14,
    EGEK_MESSAGE_BOX_CANCELLED = 15,
    EGEK_EDIT_BOX_ENTER = 16,
    EGEK_TAB_CHANGED = 17,
    EGEK_MENU_ITEM_CHOSEN = 18,
    EGEK_COMBO_BOX_CHANGED = 19,
    EGEK_SPIN_BOX_CHANGED = 20,
    EGEK_TABLE_CHANGED = 21,
    EGEK_TABLE_HEADER_CHOSEN = 22,
    EGEK_TABLE_ROW_ACTIVATED = 23,
};

/// The keys that the engine gives a meaning to. Letters and digits have the code of their upper-case character.
enum E_KEY_CODE : std::uint32_t {
    EKC_BACKSPACE = 0x08,
    EKC_TAB = 0x09,
    EKC_RETURN = 0x0D,
    EKC_SHIFT = 0x10,
    EKC_ESCAPE = 0x1B,
    EKC_SPACE = 0x20,
    EKC_PAGE_UP = 0x21,
    EKC_PAGE_DOWN = 0x22,
    EKC_END = 0x23,
    EKC_HOME = 0x24,
    EKC_LEFT = 0x25,
    EKC_UP = 0x26,
    EKC_RIGHT = 0x27,
    EKC_DOWN = 0x28,
    EKC_DELETE = 0x2E,
    EKC_F1 = 0x70,
    EKC_F24 = 0x87,
};

/// Input, a GUI notification or a log line. `kind` says which member of the union holds.
struct SEvent {
    struct SMouseInput {
        std::int32_t touchId;
        std::int32_t x;  ///< In pixels.
        std::int32_t y;
        float wheel;
        E_MOUSE_EVENT_KIND mouseEventKind;
    };

    struct SKeyInput {
        wchar_t character;
        std::uint32_t keyCode;  ///< See E_KEY_CODE.
        bool pressedDown;
        bool shift;
        bool control;
    };

    struct SGUIEvent {
        kelvor::gui::IGUIElement* caller;
        kelvor::gui::IGUIElement* element;  ///< The other element concerned, or null.
        E_GUI_EVENT_KIND guiEventKind;
    };

    struct SLogEvent {
        const char* text;  ///< Valid only while the event is being delivered.
        ELOG_LEVEL level;
    };

    constexpr SEvent() : SEvent(SGUIEvent{}) {}
    constexpr explicit SEvent(const SGUIEvent& event) : kind(EEK_GUI), gui(event) {}
    constexpr explicit SEvent(const SMouseInput& event) : kind(EEK_MOUSE), mouse(event) {}
    constexpr explicit SEvent(const SKeyInput& event) : kind(EEK_KEY), key(event) {}
    constexpr explicit SEvent(const SLogEvent& event) : kind(EEK_LOG_TEXT), log(event) {}

    E_EVENT_KIND kind;
    union {
        SGUIEvent gui;
        SMouseInput mouse;
        SKeyInput key;
        SLogEvent log;
    };
};

}  // namespace kelvor
