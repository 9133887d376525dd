#include "kelvor/gui/widgets/windows/CGUIModalScreen.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/os/ITimer.h"

namespace kelvor::gui {

namespace {

/// How long the children's outlines blink after a click beside them, and the half period of the blinking.
constexpr std::uint32_t BlinkDuration = 300;
constexpr std::uint32_t BlinkHalfPeriod = 70;

}  // namespace

CGUIModalScreen::CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id)
    : IGUIElement(EGUIET_MODAL_SCREEN, environment, parent, id,
                  parent ? core::recti{0, 0, parent->getAbsolutePosition().getWidth(),
                                       parent->getAbsolutePosition().getHeight()}
                         : core::recti{}) {
    setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    setTabGroup(true);
}

bool CGUIModalScreen::holds(const IGUIElement* element) const {
    for (const IGUIElement* e = element; e; e = e->getParent())
        if (e == this) return true;
    return false;
}

void CGUIModalScreen::addChild(IGUIElement* child) {
    IGUIElement::addChild(child);
    if (m_environment) m_environment->setFocus(child);
}

void CGUIModalScreen::removeChild(IGUIElement* child) {
    const boost::intrusive_ptr<CGUIModalScreen> self(this);
    IGUIElement::removeChild(child);
    if (m_children.empty()) remove();
}

bool CGUIModalScreen::onEvent(const SEvent& event) {
    const boost::intrusive_ptr<CGUIModalScreen> self(this);
    if (event.kind == EEK_GUI) {
        switch (event.gui.guiEventKind) {
        case EGEK_FOCUSED:
            if (!holds(event.gui.caller) && m_environment) m_environment->setFocus(this);
            return false;
        case EGEK_FOCUS_LOST:
            if (event.gui.element && holds(event.gui.element)) return IGUIElement::onEvent(event);
            m_blinkStart = m_environment->getTimer()->getTime();
            return true;
        case EGEK_CLOSED: return IGUIElement::onEvent(event);
        default: break;
        }
    }
    if (event.kind == EEK_MOUSE && event.mouse.mouseEventKind == EMEK_LEFT_PRESSED)
        m_blinkStart = m_environment->getTimer()->getTime();
    if (m_parent) m_parent->onEvent(event);
    return true;
}

void CGUIModalScreen::draw() {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    const std::uint32_t now = m_environment->getTimer()->getTime();
    if (now - m_blinkStart < BlinkDuration && (now / BlinkHalfPeriod) % 2 == 1) {
        for (IGUIElement* child : m_children) {
            if (!child->isVisible()) continue;
            const core::recti& r = child->getAbsolutePosition();
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), {r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1},
                                  &m_absoluteClippingRect);
        }
    }
    IGUIElement::draw();
}

}  // namespace kelvor::gui
