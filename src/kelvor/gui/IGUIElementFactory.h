#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/gui/GUITypes.h"

#include <cstdint>

namespace kelvor::gui {

class IGUIElement;

/// Makes elements by kind or by type name, for GUI files and IGUIEnvironment::addGUIElement. What it makes belongs to
/// the parent: the creation reference is dropped before the element is returned.
class IGUIElementFactory : public virtual IReferenceCounted {
public:
    /// Null for a kind that this factory does not make.
    virtual IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent = nullptr) = 0;
    virtual IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent = nullptr) = 0;
    virtual std::int32_t getCreatableGUIElementTypeCount() const = 0;
    virtual EGUI_ELEMENT_TYPE getCreateableGUIElementType(std::int32_t index) const = 0;
    /// Null beyond the count.
    virtual const char* getCreateableGUIElementTypeName(std::int32_t index) const = 0;
    virtual const char* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const = 0;
};

}  // namespace kelvor::gui
