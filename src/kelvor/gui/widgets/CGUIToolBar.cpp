/*
 * Places a bar under the full-width elements at the top of its parent and fills it with buttons
 * from left to right. The constructor finds the vertical place once, while
 * updateAbsolutePosition() renews the width on each layout. m_buttonX carries the right edge of
 * the last button from one addButton() call to the next.
 */
#include "kelvor/gui/widgets/CGUIToolBar.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/video/texture/ITexture.h"

namespace kelvor::gui {

namespace {

/// Width of a bar without a parent.
constexpr std::int32_t LoneWidth = 100;

}  // namespace

CGUIToolBar::CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                         const core::recti& rectangle)
    : IGUIToolBar(environment, parent, id, rectangle) {
    std::int32_t width = LoneWidth;
    std::int32_t top = 0;
    if (parent) {
        width = parent->getAbsolutePosition().getWidth();
        for (const IGUIElement* child : parent->getChildren()) {
            const core::recti& r = child->getAbsolutePosition();
            // Each full-width child that starts at or above the edge found so far pushes it down:
            // bars from 0 to 24 and from 24 to 50 put this one at 50.
            if (r.x0 == 0 && r.y0 <= top && r.x1 == width) top = r.y1;
        }
    }
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    setRelativePosition({0, top, width, top + (skin ? skin->getSize(EGDS_MENU_HEIGHT) : 0)});
}

void CGUIToolBar::updateAbsolutePosition() {
    if (m_parent) {
        // Set before the base class computes the rectangle, so the bar follows its parent's width.
        m_desiredRect.x0 = 0;
        m_desiredRect.x1 = m_parent->getAbsolutePosition().getWidth();
    }
    IGUIElement::updateAbsolutePosition();
}

bool CGUIToolBar::onEvent(const SEvent& event) {
    // Tests the clipped rectangle, so a press on a cut-off part is not claimed.
    if (isEnabled() && event.kind == EEK_MOUSE && event.mouse.mouseEventKind == EMEK_LEFT_PRESSED &&
        m_absoluteClippingRect.isPointInside({event.mouse.x, event.mouse.y}))
        return true;
    return IGUIElement::onEvent(event);
}

void CGUIToolBar::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    skin->draw3DToolBar(this, m_absoluteRect, &m_absoluteClippingRect);
    IGUIElement::draw();
}

CGUIButton* CGUIToolBar::addButton(std::int32_t id, const wchar_t* text, const wchar_t* toolTipText,
                                   video::ITexture* image, video::ITexture* pressedImage, bool isPushButton,
                                   bool useAlphaChannel) {
    // Leaves a gap of three pixels. The first button starts at 8; with an image 16 wide it ends at
    // 32, and the next starts at 35.
    m_buttonX += 3;
    core::recti r{m_buttonX, 2, 0, 0};
    if (image) {
        r.x1 = m_buttonX + static_cast<std::int32_t>(image->getWidth()) + 8;
        r.y1 = static_cast<std::int32_t>(image->getHeight()) + 8;
    }
    m_buttonX = r.x1;
    auto* button = new CGUIButton(m_environment, this, id, r, false);
    // Gives up the creating reference; the bar, as parent, keeps the button alive.
    button->drop();
    if (text) button->setText(text);
    if (toolTipText) button->setToolTipText(toolTipText);
    if (image) button->setImage(image);
    if (pressedImage) button->setPressedImage(pressedImage);
    if (isPushButton) button->setIsPushButton(true);
    if (useAlphaChannel) button->setUseAlphaChannel(true);
    return button;
}

}  // namespace kelvor::gui
