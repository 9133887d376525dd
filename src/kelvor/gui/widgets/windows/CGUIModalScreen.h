#pragma once

#include "kelvor/gui/IGUIElement.h"

namespace kelvor::gui {

/// An invisible cover over its parent that keeps the focus among its children; a click beside them makes their
/// outlines blink. It goes when its last child goes, and is never written to GUI files: its children are.
class CGUIModalScreen final : public IGUIElement {
public:
    CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id);

    void addChild(IGUIElement* child) override;
    void removeChild(IGUIElement* child) override;
    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions* = nullptr) const override {}
    void deserializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions* = nullptr) override {}

private:
    bool holds(const IGUIElement* element) const;

    std::uint32_t m_blinkStart = 0;
};

}  // namespace kelvor::gui
