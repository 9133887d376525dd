#pragma once

#include "kelvor/gui/IGUIElementFactory.h"

namespace kelvor::gui {

class IGUIEnvironment;

/// The factory that every environment registers first. It makes each kind through the environment's `add`
/// operations with fixed arguments, so that the element's settings come from the attributes read afterwards.
class CDefaultGUIElementFactory final : public IGUIElementFactory {
public:
    /// The environment is not held.
    explicit CDefaultGUIElementFactory(IGUIEnvironment* environment) : m_environment(environment) {}

    IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent) override;
    IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent) override;
    std::int32_t getCreatableGUIElementTypeCount() const override;
    EGUI_ELEMENT_TYPE getCreateableGUIElementType(std::int32_t index) const override;
    const char* getCreateableGUIElementTypeName(std::int32_t index) const override;
    const char* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const override;

    /// The kind of a type name, matched exactly; EGUIET_ELEMENT when none.
    static EGUI_ELEMENT_TYPE getTypeFromName(const char* name) { return guiElementTypeFromName(name); }

private:
    IGUIEnvironment* m_environment;
};

}  // namespace kelvor::gui
