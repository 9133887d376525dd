/*
 * Turns mouse, key and focus events into a pressed state, and paints the button from that state.
 * onEvent goes through setPressed, which stamps the time of each real change, and then through
 * reportClick, which tells the parent; draw uses the same state to choose pane, image, sprite and
 * caption position. A normal button is down only while held, whereas a push button keeps its state
 * between clicks. Images and sprites are set beforehand, and a sprite needs its bank to be set
 * first.
 */
#include "kelvor/gui/widgets/CGUIButton.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/widgets/WidgetAttributes.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/video/driver/C2DDriver.h"

namespace kelvor::gui {

CGUIButton::CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
                       bool noClip)
    : IGUIButton(environment, parent, id, rectangle) {
    setNotClipped(noClip);
    setTabStop(true);
    setTabOrder(-1);
}

// The smart pointers would let go by themselves; the resets fix the order and do it before the
// base destructor runs.
CGUIButton::~CGUIButton() {
    m_overrideFont.reset();
    m_spriteBank.reset();
    m_pressedImage.reset();
    m_image.reset();
}

void CGUIButton::setOverrideFont(IGUIFont* font) {
    m_overrideFont = font;
}

// The source rectangle becomes the whole texture, so a 64 by 32 image gives {0, 0, 64, 32}. A null
// image leaves the old rectangle, which does no harm because draw skips null textures.
void CGUIButton::setImage(const TexturePtr& image) {
    m_image = image;
    if (image)
        m_imageRect = {0, 0, static_cast<std::int32_t>(image->getWidth()),
                       static_cast<std::int32_t>(image->getHeight())};
    // Only the first image is copied to the pressed look. After setting A and then B, the button
    // shows B when up and A when down, until setPressedImage is called.
    if (!m_pressedImage) setPressedImage(image);
}

void CGUIButton::setImage(const TexturePtr& image, const core::recti& sourceRect) {
    m_image = image;
    m_imageRect = sourceRect;
    if (!m_pressedImage) setPressedImage(image, sourceRect);
}

void CGUIButton::setPressedImage(const TexturePtr& image) {
    m_pressedImage = image;
    if (image)
        m_pressedImageRect = {0, 0, static_cast<std::int32_t>(image->getWidth()),
                              static_cast<std::int32_t>(image->getHeight())};
}

void CGUIButton::setPressedImage(const TexturePtr& image, const core::recti& sourceRect) {
    m_pressedImage = image;
    m_pressedImageRect = sourceRect;
}

void CGUIButton::setSpriteBank(IGUISpriteBank* bank) {
    m_spriteBank = bank;
}

void CGUIButton::setSprite(EGUI_BUTTON_STATE state, std::int32_t index, video::SColor color, bool loop) {
    // The state indexes m_sprites directly, so a value outside the array has to be turned away
    // first.
    if (state < 0 || state >= EGBS_COUNT) return;
    if (!m_spriteBank) {
        m_sprites[state].index = -1;
        return;
    }
    m_sprites[state] = {index, color, loop};
}

void CGUIButton::setPressed(bool pressed) {
    // Setting the same state again must not touch the time, or repeated key-down events would
    // restart the sprite's animation.
    if (pressed == m_pressed) return;
    m_pressChangeTime = m_environment->getTimer()->getTime();
    m_pressed = pressed;
}

// The parent's handler runs inside this call and may remove the button, so callers need their own
// reference to it, as onEvent has.
void CGUIButton::reportClick() {
    if (m_parent) m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, EGEK_BUTTON_CLICKED}));
}

bool CGUIButton::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    // A click may make the parent remove this button: it stays alive until its handler is done.
    const boost::intrusive_ptr<CGUIButton> self(this);
    switch (event.kind) {
    case EEK_GUI:
        // Once the focus is gone the release may never arrive, so a held button pops up without a
        // click. A push button's state is a setting and stays.
        if (event.gui.guiEventKind == EGEK_FOCUS_LOST && event.gui.caller == this && !m_pushButton) setPressed(false);
        break;
    case EEK_MOUSE: {
        const core::position2di point{event.mouse.x, event.mouse.y};
        if (event.mouse.mouseEventKind == EMEK_LEFT_PRESSED) {
            // A press outside the visible part gives up the focus and is reported as not handled.
            if (m_environment->hasFocus(this) && !m_absoluteClippingRect.isPointInside(point)) {
                m_environment->removeFocus(this);
                return false;
            }
            // A push button does not change on the press; it toggles on the release below.
            if (!m_pushButton) setPressed(true);
            m_environment->setFocus(this);
            return true;
        }
        if (event.mouse.mouseEventKind == EMEK_LEFT_RELEASED) {
            // Read before setPressed changes it, since the click test below compares the old state
            // with the new.
            const bool wasPressed = m_pressed;
            // Dragging off the button before letting go cancels the click: the button pops up and
            // nothing is reported.
            if (!isPointInside(point)) {
                if (!m_pushButton) setPressed(false);
                return true;
            }
            if (!m_pushButton)
                setPressed(false);
            else
                setPressed(!m_pressed);
            // A normal button clicks only if it was down before the release, so a press begun
            // elsewhere and released here does nothing. A push button has just toggled, so its two
            // states differ and the click is reported.
            if ((!m_pushButton && wasPressed) || (m_pushButton && wasPressed != m_pressed)) reportClick();
            return true;
        }
        break;
    }
    case EEK_KEY: {
        const bool activation = event.key.keyCode == EKC_SPACE || event.key.keyCode == EKC_RETURN;
        // With keys, a push button toggles on the way down, unlike with the mouse.
        if (event.key.pressedDown && activation) {
            if (!m_pushButton)
                setPressed(true);
            else
                setPressed(!m_pressed);
            return true;
        }
        // Escape lets go of a held button without a click, so the later release of space or return
        // finds m_pressed false and reports nothing.
        if (event.key.pressedDown && event.key.keyCode == EKC_ESCAPE && !m_pushButton && m_pressed) {
            setPressed(false);
            return true;
        }
        if (!event.key.pressedDown && activation && m_pressed) {
            // Popping up comes before the report, so the parent's handler already sees a normal
            // button as up.
            if (!m_pushButton) setPressed(false);
            reportClick();
            return true;
        }
        break;
    }
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIButton::drawSprite(EGUI_BUTTON_STATE state, const core::position2di& center) {
    // An index of -1 means no sprite for this state; it must not reach the cast below, which would
    // make it a huge unsigned number.
    if (!m_spriteBank || m_sprites[state].index == -1) return;
    const SButtonSprite& sprite = m_sprites[state];
    m_spriteBank->draw2DSprite(static_cast<std::uint32_t>(sprite.index), center, &m_absoluteClippingRect, sprite.color,
                               m_pressChangeTime, m_environment->getTimer()->getTime(), sprite.loop, true);
}

void CGUIButton::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    video::IVideoDriver* driver = m_environment->getVideoDriver();
    // The button's own font wins, then the skin's button font; with neither, the caption is left
    // out.
    IGUIFont* font = m_overrideFont ? m_overrideFont.get() : skin ? skin->getFont(EGDF_BUTTON) : nullptr;
    const core::position2di center = m_absoluteRect.getCenter();
    const auto drawImage = [&](const TexturePtr& texture, const core::recti& source, core::position2di shift) {
        if (!texture || !driver) return;
        // Centres the source size on the button: with the centre at x 50 and an image 20 wide, it
        // starts at 40, or at 41 with a shift of 1.
        const core::position2di at{center.x - source.getWidth() / 2 + shift.x,
                                   center.y - source.getHeight() / 2 + shift.y};
        video::C2DDriver::draw2DImage(driver, texture, at, source, &m_absoluteClippingRect,
                                      video::SColor{255, 255, 255, 255}, m_useAlphaChannel);
    };
    if (!m_pressed) {
        if (m_border && skin) skin->draw3DButtonPaneStandard(this, m_absoluteRect, &m_absoluteClippingRect);
        drawImage(m_image, m_imageRect, {0, 0});
        drawSprite(EGBS_BUTTON_UP, center);
    } else {
        if (m_border && skin) skin->draw3DButtonPanePressed(this, m_absoluteRect, &m_absoluteClippingRect);
        // One image for both looks sinks by a pixel when pressed.
        const bool sameImage = m_pressedImage == m_image && m_pressedImageRect == m_imageRect;
        drawImage(m_pressedImage, m_pressedImageRect, sameImage ? core::position2di{1, 1} : core::position2di{0, 0});
        drawSprite(EGBS_BUTTON_DOWN, center);
    }
    if (!m_text.empty() && font && skin) {
        core::recti textRect = m_absoluteRect;
        // The text is centred vertically, so moving only the top by 2 lowers it by 1: a span of 10
        // to 30 has its middle at 20, and 12 to 30 has it at 21.
        if (m_pressed) textRect.y0 += 2;
        font->draw(m_text.c_str(), textRect, skin->getColor(isEnabled() ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), true,
                   true, &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIButton::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addBool("PushButton", m_pushButton);
    if (m_pushButton) out->addBool("Pressed", m_pressed);
    out->addTexture("Image", m_image);
    out->addRect("ImageRect", m_imageRect);
    out->addTexture("PressedImage", m_pressedImage);
    out->addRect("PressedImageRect", m_pressedImageRect);
    out->addBool("Border", m_border);
    out->addBool("UseAlphaChannel", m_useAlphaChannel);
}

void CGUIButton::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    m_pushButton = in->getBool("PushButton");
    // Being down is only saved for a push button; a normal one loads as up. The state is set
    // directly, so the press time stays as it was.
    m_pressed = m_pushButton ? in->getBool("Pressed") : false;
    // A rectangle that fails isValid() is ignored, and the overload without one takes the full
    // texture size.
    const core::recti imageRect = boundFileRect(in->getRect("ImageRect"));
    if (imageRect.isValid())
        setImage(attributes::readTexture(*in, "Image"), imageRect);
    else
        setImage(attributes::readTexture(*in, "Image"));
    // The pressed image must be read after the normal one: setImage may have copied itself into
    // the empty pressed slot, and this call replaces that copy with what was stored, even if it is
    // null.
    const core::recti pressedRect = boundFileRect(in->getRect("PressedImageRect"));
    if (pressedRect.isValid())
        setPressedImage(attributes::readTexture(*in, "PressedImage"), pressedRect);
    else
        setPressedImage(attributes::readTexture(*in, "PressedImage"));
    setDrawBorder(in->getBool("Border"));
    m_useAlphaChannel = in->getBool("UseAlphaChannel");
    updateAbsolutePosition();
}

}  // namespace kelvor::gui
