#pragma once

#include "kelvor/gui/IGUIWidgets.h"

namespace kelvor::gui {

/// A sunken square with a check mark, and its caption. Each completed click, or space or return, flips it and
/// tells the parent with EGEK_CHECK_BOX_CHANGED.
class CGUICheckBox final : public IGUICheckBox {
public:
    CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                 const core::recti& rectangle);

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    /// Sends no event.
    void setChecked(bool checked) override { m_checked = checked; }
    bool isChecked() const override { return m_checked; }

private:
    void flip();

    bool m_pressed = false;
    bool m_checked;
    std::uint32_t m_pressTime = 0;
};

}  // namespace kelvor::gui
