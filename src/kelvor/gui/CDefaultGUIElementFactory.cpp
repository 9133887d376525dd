/*
 * Turns an element kind, or the name of one, into a new GUI element by calling the matching
 * operation of the environment. Names are first resolved to kinds, so a single switch does all the
 * making. The list of creatable kinds backs the count, the lookup by index and the names, and has
 * to agree with that switch. Whatever cannot be made comes back as null, or as EGUIET_ELEMENT
 * where a kind is asked for.
 */
#include "kelvor/gui/CDefaultGUIElementFactory.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUICheckBox.h"
#include "kelvor/gui/widgets/CGUIContextMenu.h"
#include "kelvor/gui/widgets/CGUIEditBox.h"
#include "kelvor/gui/widgets/CGUIImage.h"
#include "kelvor/gui/widgets/CGUIInOutFader.h"
#include "kelvor/gui/widgets/CGUIMeshViewer.h"
#include "kelvor/gui/widgets/CGUIScrollBar.h"
#include "kelvor/gui/widgets/CGUISpinBox.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/gui/widgets/CGUITabControl.h"
#include "kelvor/gui/widgets/CGUIToolBar.h"
#include "kelvor/gui/widgets/lists/CGUIComboBox.h"
#include "kelvor/gui/widgets/lists/CGUIListBox.h"
#include "kelvor/gui/widgets/lists/CGUITable.h"
#include "kelvor/gui/widgets/windows/CGUIColorSelectDialog.h"
#include "kelvor/gui/widgets/windows/CGUIFileOpenDialog.h"
#include "kelvor/gui/widgets/windows/CGUIMessageBox.h"
#include "kelvor/gui/widgets/windows/CGUIModalScreen.h"
#include "kelvor/gui/widgets/windows/CGUIWindow.h"

#include <algorithm>
#include <array>

namespace kelvor::gui {

namespace {

/// The kinds that this factory makes, in the order of their kind numbers: every kind but the root.
constexpr std::array CreatableTypes = {
    EGUIET_BUTTON,       EGUIET_CHECK_BOX,    EGUIET_COMBO_BOX,        EGUIET_CONTEXT_MENU,
    EGUIET_MENU,         EGUIET_EDIT_BOX,     EGUIET_FILE_OPEN_DIALOG, EGUIET_COLOR_SELECT_DIALOG,
    EGUIET_IN_OUT_FADER, EGUIET_IMAGE,        EGUIET_LIST_BOX,         EGUIET_MESH_VIEWER,
    EGUIET_MESSAGE_BOX,  EGUIET_MODAL_SCREEN, EGUIET_SCROLL_BAR,       EGUIET_SPIN_BOX,
    EGUIET_STATIC_TEXT,  EGUIET_TAB,          EGUIET_TAB_CONTROL,      EGUIET_TABLE,
    EGUIET_TOOL_BAR,     EGUIET_WINDOW,
};

// False for the root's kind and for any value outside the enumeration, which is what lets the name
// lookup below use it as a range check.
bool isCreatable(EGUI_ELEMENT_TYPE type) {
    return std::find(CreatableTypes.begin(), CreatableTypes.end(), type) != CreatableTypes.end();
}

}  // namespace

// Null without an environment and for a kind that has no case. A null from the environment is
// passed on unchanged.
IGUIElement* CDefaultGUIElementFactory::addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent) {
    if (!m_environment) return nullptr;
    // Every element gets these; the real settings follow from its attributes.
    const core::recti r{0, 0, 100, 100};
    constexpr std::int32_t id = -1;
    IGUIEnvironment& e = *m_environment;
    // A new kind needs both a case here and an entry in CreatableTypes. With the entry alone it
    // would be listed but come out null; with the case alone it could be made but would have no
    // name or index. Kinds whose operation takes no rectangle, such as the menu and the dialogs,
    // leave r unused.
    switch (type) {
    case EGUIET_BUTTON: return e.addButton(r, parent, id, nullptr, nullptr);
    case EGUIET_CHECK_BOX: return e.addCheckBox(false, r, parent, id, nullptr);
    case EGUIET_COMBO_BOX: return e.addComboBox(r, parent, id);
    case EGUIET_CONTEXT_MENU: return e.addContextMenu(r, parent, id);
    case EGUIET_MENU: return e.addMenu(parent, id);
    case EGUIET_EDIT_BOX: return e.addEditBox(nullptr, r, true, parent, id);
    case EGUIET_FILE_OPEN_DIALOG: return e.addFileOpenDialog(nullptr, false, parent, id);
    case EGUIET_COLOR_SELECT_DIALOG: return e.addColorSelectDialog(nullptr, false, parent, id);
    case EGUIET_IN_OUT_FADER: return e.addInOutFader(nullptr, parent, id);
    case EGUIET_IMAGE: return e.addImage(nullptr, {0, 0}, true, parent, id, nullptr);
    case EGUIET_LIST_BOX: return e.addListBox(r, parent, id, false);
    case EGUIET_MESH_VIEWER: return e.addMeshViewer(r, parent, id, nullptr);
    case EGUIET_MESSAGE_BOX: return e.addMessageBox(nullptr, nullptr, false, 0, parent, id);
    case EGUIET_MODAL_SCREEN: return e.addModalScreen(parent);
    case EGUIET_SCROLL_BAR: return e.addScrollBar(false, r, parent, id);
    case EGUIET_SPIN_BOX: return e.addSpinBox(nullptr, r, parent, id);
    case EGUIET_STATIC_TEXT: return e.addStaticText(nullptr, r, false, true, parent, id, false);
    case EGUIET_TAB: return e.addTab(r, parent, id);
    case EGUIET_TAB_CONTROL: return e.addTabControl(r, parent, false, true, id);
    case EGUIET_TABLE: return e.addTable(r, parent, id, false);
    case EGUIET_TOOL_BAR: return e.addToolBar(parent, id);
    case EGUIET_WINDOW: return e.addWindow(r, false, nullptr, parent, id);
    default: return nullptr;
    }
}

IGUIElement* CDefaultGUIElementFactory::addGUIElement(const char* typeName, IGUIElement* parent) {
    // An unknown name resolves to EGUIET_ELEMENT, which has no case above and so gives null. The
    // environment takes that null as its cue to ask the next registered factory.
    return addGUIElement(getTypeFromName(typeName), parent);
}

std::int32_t CDefaultGUIElementFactory::getCreatableGUIElementTypeCount() const {
    return static_cast<std::int32_t>(CreatableTypes.size());
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getCreateableGUIElementType(std::int32_t index) const {
    // The sign is tested before the cast, which would turn -1 into a huge index. With 22 kinds
    // listed, 0 gives the button, 21 the window, and 22 gives EGUIET_ELEMENT.
    return index >= 0 && index < getCreatableGUIElementTypeCount() ? CreatableTypes[static_cast<std::size_t>(index)]
                                                                   : EGUIET_ELEMENT;
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(std::int32_t index) const {
    // An index out of range passes through EGUIET_ELEMENT, which is not creatable, and so ends as
    // null.
    return getCreateableGUIElementTypeName(getCreateableGUIElementType(index));
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const {
    // The table is indexed by the kind's number, so the check must come first to keep a stray
    // value from reading outside it. It also withholds the root's name.
    return isCreatable(type) ? GUIElementTypeNames[type] : nullptr;
}

}  // namespace kelvor::gui
