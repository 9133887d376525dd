/*
 * Turns key, wheel, arrow and pointer input into a position between 0 and a maximum and draws it
 * as a slider on a tray. onEvent applies input at once, except that a press on the tray stores a
 * target which draw then approaches in timed steps. Positions go through setPos, which clamps them
 * and recomputes the slider offset. draw turns that offset into m_sliderArea, and onEvent reads
 * this area back to tell a press on the slider from one on the tray, so hit tests use the geometry
 * of the last drawn frame.
 */
#include "kelvor/gui/widgets/CGUIScrollBar.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/Timer.h"
#include "platform/Numbers.h"

namespace kelvor::gui {

namespace {

/// Real milliseconds between two steps of a held click on the tray.
constexpr std::uint32_t TrayStepInterval = 200;

}  // namespace

// m_horizontal must be set before refreshControls() runs, since the arrow rectangles depend on it.
// The closing setPos(0) computes the first slider offset and size.
CGUIScrollBar::CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                             const core::recti& rectangle, bool noClip)
    : IGUIScrollBar(environment, parent, id, rectangle), m_horizontal(horizontal) {
    refreshControls();
    setNotClipped(noClip);
    setTabStop(true);
    setTabOrder(-1);
    setPos(0);
}

// Extent across the direction of travel, which is also the side of the square arrows and slider:
// 20 for a horizontal bar of 200 by 20.
std::int32_t CGUIScrollBar::thickness() const {
    return m_horizontal ? m_relativeRect.getHeight() : m_relativeRect.getWidth();
}

std::int32_t CGUIScrollBar::length() const {
    return m_horizontal ? m_relativeRect.getWidth() : m_relativeRect.getHeight();
}

// The slider's centre can travel the length less three thicknesses: one for each arrow and half a
// slider at each end. For length 200, thickness 20 and maximum 100 the factor is 140 / 100 = 1.4,
// so position 50 gives offset 70 + 10 = 80. The offset is counted from the end of the first arrow
// to the slider's centre. A maximum of 0 would divide by zero, hence the separate case.
void CGUIScrollBar::updateSlider() {
    const std::int32_t t = thickness();
    const float factor = m_max != 0 ? static_cast<float>(length() - 3 * t) / static_cast<float>(m_max) : 0.0f;
    m_sliderOffset = platform::toInt(static_cast<float>(m_pos) * factor + static_cast<float>(t) * 0.5f);
    m_sliderSize = t;
}

// Sends no event; callers that need the parent to know call reportChange() themselves. The clamp
// relies on m_max never being negative, which setMax ensures.
void CGUIScrollBar::setPos(std::int32_t pos) {
    m_pos = std::clamp(pos, 0, m_max);
    updateSlider();
}

void CGUIScrollBar::setMax(std::int32_t max) {
    m_max = max >= 1 ? max : 0;
    if (m_decreaseButton) m_decreaseButton->setEnabled(m_max > 0);
    if (m_increaseButton) m_increaseButton->setEnabled(m_max > 0);
    // Clamps the current position again under the new maximum: position 80 becomes 50 when the
    // maximum drops to 50. The slider offset is recomputed even if the position stays.
    setPos(m_pos);
}

// The base call comes first because the arrows and the slider are laid out from the element's
// updated size.
void CGUIScrollBar::updateAbsolutePosition() {
    IGUIElement::updateAbsolutePosition();
    refreshControls();
    updateSlider();
}

// Creates the arrows on the first call and afterwards only updates their sprites, rectangles and
// alignment, so it can be called again after a change of size or orientation.
void CGUIScrollBar::refreshControls() {
    video::SColor color{255, 255, 255, 255};
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    IGUISpriteBank* sprites = nullptr;
    if (skin) {
        sprites = skin->getSpriteBank();
        color = skin->getColor(EGDC_WINDOW_SYMBOL);
    }
    const std::int32_t t = thickness();
    const std::int32_t l = length();
    struct Placement {
        core::recti rect;
        EGUI_DEFAULT_ICON icon;
        std::array<EGUI_ALIGNMENT, 4> align;
    };
    const Placement decrease =
        m_horizontal
            ? Placement{{0, 0, t, t},
                        EGDI_CURSOR_LEFT,
                        {EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT}}
            : Placement{
                  {0, 0, t, t}, EGDI_CURSOR_UP, {EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT}};
    // The second arrow sits at the far end: for length 200 and thickness 20 it covers 180 to 200
    // along the bar. Its alignment ties it to that end, while the first arrow is tied to the
    // start.
    const Placement increase = m_horizontal
                                   ? Placement{{l - t, 0, l, t},
                                               EGDI_CURSOR_RIGHT,
                                               {EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT}}
                                   : Placement{{0, l - t, t, l},
                                               EGDI_CURSOR_DOWN,
                                               {EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT}};
    const auto place = [&](CGUIButton*& button, const Placement& p) {
        if (!m_partsMade) {
            button = new CGUIButton(m_environment, this, -1, p.rect, isNotClipped());
            button->setSubElement(true);
            button->setTabStop(false);
            // Gives up the reference from new. The member is a plain pointer that holds none,
            // which is why removeChild has to clear it.
            button->drop();
        }
        // A button that was taken out of the bar is not made again.
        if (!button) return;
        if (sprites) {
            button->setSpriteBank(sprites);
            button->setSprite(EGBS_BUTTON_UP, static_cast<std::int32_t>(skin->getIcon(p.icon)), color);
            button->setSprite(EGBS_BUTTON_DOWN, static_cast<std::int32_t>(skin->getIcon(p.icon)), color);
        }
        button->setRelativePosition(p.rect);
        button->setAlignment(p.align[0], p.align[1], p.align[2], p.align[3]);
    };
    place(m_decreaseButton, decrease);
    place(m_increaseButton, increase);
    // Set only after both calls of place; setting it inside the lambda would keep the second arrow
    // from being made.
    m_partsMade = true;
}

// The pointers are cleared before the base call, which may release the child. m_partsMade stays
// true, so a later refreshControls() leaves the gap instead of making a new arrow.
void CGUIScrollBar::removeChild(IGUIElement* child) {
    if (child == m_decreaseButton) m_decreaseButton = nullptr;
    if (child == m_increaseButton) m_increaseButton = nullptr;
    IGUIScrollBar::removeChild(child);
}

// Inverse of the mapping in updateSlider() and draw(), so the three must change together. With
// length 200, thickness 20 and maximum 100, a point 100 pixels along gives (100 - 30) / 140 * 100
// = 50. Points over the arrows give results below 0 or above the maximum; setPos clamps them
// later.
std::int32_t CGUIScrollBar::positionFromPoint(const core::position2di& point) const {
    const std::int32_t t = thickness();
    const float along = m_horizontal ? static_cast<float>(point.x - m_absoluteRect.x0)
                                     : static_cast<float>(point.y - m_absoluteRect.y0);
    const float p = along - static_cast<float>(t) * 1.5f;
    const float span = static_cast<float>(length() - 3 * t);
    // A bar no longer than three thicknesses leaves the slider no room to travel, and a span of 0
    // would be a division by zero.
    if (span <= 0) return 0;
    return platform::toInt(p / span * static_cast<float>(m_max));
}

void CGUIScrollBar::reportChange() {
    if (m_parent) m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, EGEK_SCROLL_BAR_CHANGED}));
}

bool CGUIScrollBar::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    // Holds a reference for the whole call, because the parent's handler may remove this bar while
    // a change is being reported.
    const boost::intrusive_ptr<CGUIScrollBar> self(this);
    switch (event.kind) {
    case EEK_KEY: {
        if (!event.key.pressedDown) break;
        const std::int32_t old = m_pos;
        switch (event.key.keyCode) {
        case EKC_PAGE_UP: setPos(m_pos - m_largeStep); break;
        case EKC_PAGE_DOWN: setPos(m_pos + m_largeStep); break;
        case EKC_END: setPos(m_max); break;
        case EKC_HOME: setPos(0); break;
        case EKC_LEFT:
        case EKC_UP: setPos(m_pos - m_smallStep); break;
        case EKC_RIGHT:
        case EKC_DOWN: setPos(m_pos + m_smallStep); break;
        default: return IGUIElement::onEvent(event);
        }
        // A key press at the end of the range is consumed but sends no event, since the position
        // did not move.
        if (m_pos != old) reportChange();
        return true;
    }
    case EEK_GUI:
        if (event.gui.guiEventKind == EGEK_BUTTON_CLICKED) {
            if (event.gui.caller == m_decreaseButton)
                setPos(m_pos - m_smallStep);
            else if (event.gui.caller == m_increaseButton)
                setPos(m_pos + m_smallStep);
            // Sent without comparing positions, so an arrow click at either end of the range is
            // reported too.
            reportChange();
            return true;
        }
        // Losing focus ends a drag, which also stops the stepping in draw(). The event still goes
        // on to the base class.
        if (event.gui.guiEventKind == EGEK_FOCUS_LOST && event.gui.caller == this) m_dragging = false;
        break;
    case EEK_MOUSE: {
        const core::position2di point{event.mouse.x, event.mouse.y};
        const bool inside = isPointInside(point);
        switch (event.mouse.mouseEventKind) {
        // A press moves nothing by itself. It records whether the slider or the tray was hit and
        // where; later move events or draw() act on that.
        case EMEK_LEFT_PRESSED:
            if (!inside) break;
            m_dragging = true;
            m_sliderGrabbed = m_sliderArea.isPointInside(point);
            m_trayPressed = !m_sliderGrabbed;
            m_targetPos = positionFromPoint(point);
            return true;
        case EMEK_WHEEL:
            if (!m_environment->hasFocus(this)) break;
            // Turning the wheel in the positive direction lowers the position: with a small step
            // of 10, one notch goes from 50 to 40.
            setPos(getPos() - m_smallStep * platform::toInt(event.mouse.wheel));
            reportChange();
            return true;
        case EMEK_LEFT_RELEASED:
        case EMEK_MOVED: {
            if (!m_dragging) break;
            // The release ends the drag but still runs the code below, so the last pointer
            // position counts.
            if (event.mouse.mouseEventKind == EMEK_LEFT_RELEASED) m_dragging = false;
            const std::int32_t position = positionFromPoint(point);
            const std::int32_t old = m_pos;
            // A tray press turns into a slider drag once the slider lies under the pointer.
            // Leaving the bar before that pauses the stepping, and coming back resumes it. A
            // slider already grabbed skips this test and follows the pointer outside the bar as
            // well.
            if (!m_sliderGrabbed) {
                if (inside) {
                    m_sliderGrabbed = m_sliderArea.isPointInside(point);
                    m_trayPressed = !m_sliderGrabbed;
                } else {
                    m_trayPressed = false;
                    if (event.mouse.mouseEventKind == EMEK_MOVED) return true;
                }
            }
            if (!m_sliderGrabbed)
                m_targetPos = position;
            else
                setPos(position);
            if (m_pos != old && m_parent) reportChange();
            return true;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIScrollBar::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    const std::uint32_t now = os::Timer::getRealTime();
    // Stepping towards a held tray press happens here, so it advances only while the bar is drawn,
    // at most once per interval.
    if (m_dragging && !m_sliderGrabbed && m_trayPressed && now > m_lastStepTime + TrayStepInterval) {
        m_lastStepTime = now;
        const std::int32_t old = m_pos;
        // Moves by whole large steps until less than one remains, then lands on the target: from 0
        // to target 70 with step 50 it goes to 50, then 70.
        if (m_targetPos >= m_pos + m_largeStep)
            setPos(m_pos + m_largeStep);
        else if (m_targetPos <= m_pos - m_largeStep)
            setPos(m_pos - m_largeStep);
        else
            setPos(m_targetPos);
        if (m_pos != old) reportChange();
    }
    // Starts as the whole bar to paint the tray, then is narrowed to the slider. With a maximum of
    // 0 it stays the whole bar, so a press anywhere inside counts as a slider press.
    m_sliderArea = m_absoluteRect;
    skin->draw2DRectangle(this, skin->getColor(EGDC_SCROLLBAR), m_sliderArea, &m_absoluteClippingRect);
    if (m_max != 0) {
        const std::int32_t t = thickness();
        if (m_horizontal) {
            // Offset 80, thickness 20 and size 20 put the slider at 90 to 110, the middle of a bar
            // of 200.
            m_sliderArea.x0 = m_absoluteRect.x0 + m_sliderOffset + t - m_sliderSize / 2;
            m_sliderArea.x1 = m_sliderArea.x0 + m_sliderSize;
        } else {
            m_sliderArea.y0 = m_absoluteRect.y0 + m_sliderOffset + t - m_sliderSize / 2;
            m_sliderArea.y1 = m_sliderArea.y0 + m_sliderSize;
        }
        skin->draw3DButtonPaneStandard(this, m_sliderArea, &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIScrollBar::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addBool("Horizontal", m_horizontal);
    out->addInt("Value", m_pos);
    out->addInt("Max", m_max);
    out->addInt("SmallStep", m_smallStep);
    out->addInt("LargeStep", m_largeStep);
}

// Order matters: the orientation decides how the slider is measured, and the maximum must precede
// the value, or a stored 150 of 200 would be clamped to the default maximum of 100. The last call
// lays out the arrows for the loaded orientation.
void CGUIScrollBar::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    m_horizontal = in->getBool("Horizontal");
    setMax(boundFileCoordinate(in->getInt("Max")));
    setPos(boundFileCoordinate(in->getInt("Value")));
    setSmallStep(boundFileCoordinate(in->getInt("SmallStep")));
    setLargeStep(boundFileCoordinate(in->getInt("LargeStep")));
    refreshControls();
}

}  // namespace kelvor::gui
