#include "kelvor/gui/CDefaultGUIElementFactory.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"

#include <algorithm>
#include <array>

namespace kelvor::gui {

namespace {

/// The kinds that this factory makes, in the order of their kind numbers.
constexpr std::array CreatableTypes = {
    EGUIET_STATIC_TEXT,
};

bool isCreatable(EGUI_ELEMENT_TYPE type) {
    return std::find(CreatableTypes.begin(), CreatableTypes.end(), type) != CreatableTypes.end();
}

}  // namespace

IGUIElement* CDefaultGUIElementFactory::addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent) {
    if (!m_environment) return nullptr;
    // Every element gets these; the real settings follow from its attributes.
    const core::recti r{0, 0, 100, 100};
    constexpr std::int32_t id = -1;
    IGUIEnvironment& e = *m_environment;
    switch (type) {
    case EGUIET_STATIC_TEXT: return e.addStaticText(nullptr, r, false, true, parent, id, false);
    default: return nullptr;
    }
}

IGUIElement* CDefaultGUIElementFactory::addGUIElement(const char* typeName, IGUIElement* parent) {
    return addGUIElement(getTypeFromName(typeName), parent);
}

std::int32_t CDefaultGUIElementFactory::getCreatableGUIElementTypeCount() const {
    return static_cast<std::int32_t>(CreatableTypes.size());
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getCreateableGUIElementType(std::int32_t index) const {
    return index >= 0 && index < getCreatableGUIElementTypeCount() ? CreatableTypes[static_cast<std::size_t>(index)]
                                                                   : EGUIET_ELEMENT;
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(std::int32_t index) const {
    return getCreateableGUIElementTypeName(getCreateableGUIElementType(index));
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const {
    return isCreatable(type) ? GUIElementTypeNames[type] : nullptr;
}

}  // namespace kelvor::gui
