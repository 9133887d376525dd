/*
 * Keeps a checked flag that the user flips by mouse or keyboard, and draws it as a square with a
 * caption. A press only arms the box through m_pressed; the matching release calls flip, which
 * changes the flag and tells the parent. Losing the focus or pressing escape disarms it, so the
 * release that follows changes nothing.
 */
#include "kelvor/gui/widgets/CGUICheckBox.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/ITimer.h"

namespace kelvor::gui {

CGUICheckBox::CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                           const core::recti& rectangle)
    : IGUICheckBox(environment, parent, id, rectangle), m_checked(checked) {
    setTabStop(true);
    setTabOrder(-1);
}

void CGUICheckBox::flip() {
    // Without a parent there is no one to tell, and the flag stays as it is too.
    if (!m_parent) return;
    // Changed before the event goes out, so a handler that calls isChecked() gets the new value.
    m_checked = !m_checked;
    m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, EGEK_CHECK_BOX_CHANGED}));
}

bool CGUICheckBox::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    // The parent's handler may remove this box; the reference keeps it alive until the event is
    // finished.
    const boost::intrusive_ptr<CGUICheckBox> self(this);
    switch (event.kind) {
    case EEK_GUI:
        if (event.gui.guiEventKind == EGEK_FOCUS_LOST && event.gui.caller == this) m_pressed = false;
        break;
    case EEK_MOUSE:
        if (event.mouse.mouseEventKind == EMEK_LEFT_PRESSED) {
            m_pressed = true;
            m_pressTime = m_environment->getTimer()->getTime();
            m_environment->setFocus(this);
            return true;
        }
        if (event.mouse.mouseEventKind == EMEK_LEFT_RELEASED) {
            // Saved first, because giving up the focus can bring back a focus-lost event that
            // clears m_pressed.
            const bool wasPressed = m_pressed;
            m_environment->removeFocus(this);
            m_pressed = false;
            // Both ends of the click count: the press must have armed the box and the release must
            // be over it.
            if (wasPressed && isPointInside({event.mouse.x, event.mouse.y})) flip();
            return true;
        }
        break;
    case EEK_KEY: {
        const bool activation = event.key.keyCode == EKC_SPACE || event.key.keyCode == EKC_RETURN;
        if (event.key.pressedDown && activation) {
            m_pressed = true;
            return true;
        }
        if (m_pressed && !event.key.pressedDown && activation) {
            m_pressed = false;
            flip();
            return true;
        }
        if (m_pressed && event.key.pressedDown && event.key.keyCode == EKC_ESCAPE) {
            m_pressed = false;
            return true;
        }
        break;
    }
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUICheckBox::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    if (skin) {
        const std::int32_t h = skin->getSize(EGDS_CHECK_BOX_WIDTH);
        // Centres the square vertically: with a top of 100, a height of 30 and h of 20, it runs
        // from 105 to 125.
        const std::int32_t top = m_absoluteRect.y0 + (m_absoluteRect.getHeight() - h) / 2;
        const core::recti square{m_absoluteRect.x0, top, m_absoluteRect.x0 + h, top + h};
        // The background changes while the box is armed or disabled, which shows the press before
        // the flag flips.
        skin->draw3DSunkenPane(this, skin->getColor(m_pressed || !isEnabled() ? EGDC_3D_FACE : EGDC_ACTIVE_CAPTION),
                               false, true, square, &m_absoluteClippingRect);
        if (m_checked)
            skin->drawIcon(this, EGDI_CHECK_BOX_CHECKED, square.getCenter(), m_pressTime,
                           m_environment->getTimer()->getTime(), false, &m_absoluteClippingRect);
        if (IGUIFont* font = skin->getFont(EGDF_DEFAULT); font && !m_text.empty()) {
            core::recti textRect = m_absoluteRect;
            // Leaves a gap of 5 after the square, so with h of 20 the caption starts 25 to the
            // right of the box's edge.
            textRect.x0 += h + 5;
            font->draw(m_text.c_str(), textRect, skin->getColor(EGDC_BUTTON_TEXT), false, true,
                       &m_absoluteClippingRect);
        }
    }
    IGUIElement::draw();
}

void CGUICheckBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addBool("Checked", m_checked);
}

void CGUICheckBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    // Set directly and not through flip, so loading sends no change event.
    m_checked = in->getBool("Checked");
    IGUIElement::deserializeAttributes(in, options);
}

}  // namespace kelvor::gui
