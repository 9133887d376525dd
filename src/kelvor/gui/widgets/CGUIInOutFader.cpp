/*
 * Blends between two colours over a time span read from the environment's timer. The colours are
 * kept as a source and destination pair, and the chosen action decides which of them the blend
 * begins with. No callback or update step is involved: draw works out the progress from the clock,
 * and callers poll isReady.
 */
#include "kelvor/gui/widgets/CGUIInOutFader.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/video/driver/C2DDriver.h"

namespace kelvor::gui {

CGUIInOutFader::CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                               const core::recti& rectangle)
    : IGUIInOutFader(environment, parent, id, rectangle) {
    // No action is set yet, so this stores only the pair in m_colors; the blend colours are
    // assigned once a fade starts.
    setColor(video::SColor{0, 0, 0, 0});
}

// The alpha passed in is ignored: a colour with alpha 128 becomes a source with 255 and a
// destination with 0.
void CGUIInOutFader::setColor(video::SColor color) {
    video::SColor opaque = color;
    opaque.a = 255;
    video::SColor clear = color;
    clear.a = 0;
    setColor(opaque, clear);
}

void CGUIInOutFader::setColor(video::SColor source, video::SColor destination) {
    m_colors[0] = source;
    m_colors[1] = destination;
    // The blend runs from m_fullColor to m_transparentColor, so fading out swaps the pair: despite
    // its name, m_fullColor then holds the destination.
    if (m_action == EFadeAction::FadeOut) {
        m_fullColor = destination;
        m_transparentColor = source;
    } else if (m_action == EFadeAction::FadeIn) {
        m_fullColor = source;
        m_transparentColor = destination;
    }
}

void CGUIInOutFader::start(EFadeAction action, std::uint32_t timeMs) {
    m_startTime = m_environment->getTimer()->getTime();
    m_endTime = m_startTime + timeMs;
    m_action = action;
    // Must follow the assignment of m_action, which setColor reads to order the pair.
    setColor(m_colors[0], m_colors[1]);
}

void CGUIInOutFader::fadeIn(std::uint32_t timeMs) {
    start(EFadeAction::FadeIn, timeMs);
}

void CGUIInOutFader::fadeOut(std::uint32_t timeMs) {
    start(EFadeAction::FadeOut, timeMs);
}

// Strictly after the end: with an end time of 1400 this is false at 1400 and true at 1401.
bool CGUIInOutFader::isReady() const {
    return m_endTime < m_environment->getTimer()->getTime();
}

void CGUIInOutFader::draw() {
    if (!m_visible || m_action == EFadeAction::None) return;
    const std::uint32_t now = m_environment->getTimer()->getTime();
    // A finished fade in stops drawing until the next start. A finished fade out keeps its action
    // and so goes on covering the area.
    if (now > m_endTime && m_action == EFadeAction::FadeIn) {
        m_action = EFadeAction::None;
        return;
    }
    if (video::IVideoDriver* driver = m_environment->getVideoDriver()) {
        // The share left falls from 1 to 0: a fade of 400 ms begun at 1000 gives 300 / 400 = 0.75
        // at 1100. A zero duration takes 0 and avoids the division.
        const float share = now < m_endTime && m_endTime != m_startTime
                                ? static_cast<float>(m_endTime - now) / static_cast<float>(m_endTime - m_startTime)
                                : 0.0f;
        video::C2DDriver::draw2DRectangle(driver, m_fullColor.getInterpolated(m_transparentColor, share),
                                          m_absoluteRect, &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIInOutFader::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addColor("FullColor", m_fullColor);
    out->addColor("TransColor", m_transparentColor);
}

// Leaves the action and times alone, so loading colours does not start a fade.
void CGUIInOutFader::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    m_fullColor = in->getColor("FullColor");
    m_transparentColor = in->getColor("TransColor");
}

}  // namespace kelvor::gui
