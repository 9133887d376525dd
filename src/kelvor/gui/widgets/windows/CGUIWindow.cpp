#include "kelvor/gui/widgets/windows/CGUIWindow.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/widgets/CGUIButton.h"

namespace kelvor::gui {

namespace {

/// Title buttons' side without a skin.
constexpr std::int32_t DefaultButtonWidth = 15;

}  // namespace

CGUIWindow::CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
                       EGUI_ELEMENT_TYPE type)
    : IGUIWindow(environment, parent, id, rectangle, type) {
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    const std::int32_t bw = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : DefaultButtonWidth;
    const std::int32_t w = m_relativeRect.getWidth();
    IGUISpriteBank* sprites = skin ? skin->getSpriteBank() : nullptr;
    const video::SColor color = skin ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor{255, 255, 255, 255};

    struct Title {
        boost::intrusive_ptr<CGUIButton>& button;
        std::int32_t left;
        EGUI_DEFAULT_TEXT tip;
        const wchar_t* fallback;
        bool visible;
        EGUI_DEFAULT_ICON icon;
    };
    const Title titles[] = {
        {m_closeButton, w - 4 - bw, EGDT_WINDOW_CLOSE, L"Close", true, EGDI_WINDOW_CLOSE},
        {m_maximizeButton, w - 6 - 2 * bw, EGDT_WINDOW_RESTORE, L"Restore", false, EGDI_WINDOW_RESTORE},
        {m_minimizeButton, w - 8 - 3 * bw, EGDT_WINDOW_MINIMIZE, L"Minimize", false, EGDI_WINDOW_MINIMIZE},
    };
    if (!environment) return;
    for (const Title& title : titles) {
        CGUIButton* button = environment->addButton({title.left, 3, title.left + bw, 3 + bw}, this, -1, L"",
                                                    skin ? skin->getDefaultText(title.tip) : title.fallback);
        button->setVisible(title.visible);
        button->setSubElement(true);
        button->setTabStop(false);
        button->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        if (sprites) {
            button->setSpriteBank(sprites);
            const auto sprite = static_cast<std::int32_t>(skin->getIcon(title.icon));
            button->setSprite(EGBS_BUTTON_UP, sprite, color);
            button->setSprite(EGBS_BUTTON_DOWN, sprite, color);
        }
        title.button = button;
    }
    setTabGroup(true);
    setTabStop(true);
    setTabOrder(-1);
}

CGUIWindow::~CGUIWindow() = default;

void CGUIWindow::dropTitleButtons() {
    if (m_minimizeButton) m_minimizeButton->remove();
    if (m_maximizeButton) m_maximizeButton->remove();
    m_minimizeButton.reset();
    m_maximizeButton.reset();
}

void CGUIWindow::updateAbsolutePosition() {
    IGUIElement::updateAbsolutePosition();
}

bool CGUIWindow::onEvent(const SEvent& event) {
    return onWindowEvent(event);
}

bool CGUIWindow::onWindowEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    // Closing removes the window from inside its own handler.
    const boost::intrusive_ptr<CGUIWindow> self(this);
    switch (event.kind) {
    case EEK_GUI:
        if (event.gui.guiEventKind == EGEK_FOCUS_LOST) {
            m_dragging = false;
        } else if (event.gui.guiEventKind == EGEK_FOCUSED) {
            if (!m_parent) return false;
            IGUIElement* caller = event.gui.caller;
            bool inside = false;
            for (IGUIElement* e = caller; e; e = e->getParent())
                if (e == this) inside = true;
            if (inside) m_parent->bringToFront(this);
        } else if (event.gui.guiEventKind == EGEK_BUTTON_CLICKED && event.gui.caller == m_closeButton.get()) {
            if (m_parent && m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, EGEK_CLOSED}))) return true;
            remove();
            return true;
        }
        break;
    case EEK_MOUSE: {
        const core::position2di point{event.mouse.x, event.mouse.y};
        switch (event.mouse.mouseEventKind) {
        case EMEK_LEFT_PRESSED:
            m_dragStart = point;
            m_dragging = true;
            if (m_parent) m_parent->bringToFront(this);
            return true;
        case EMEK_LEFT_RELEASED: m_dragging = false; return true;
        case EMEK_MOVED:
            if (!m_dragging) break;
            if (m_parent) {
                const core::recti& area = m_parent->getAbsolutePosition();
                const bool strictlyInside =
                    point.x > area.x0 && point.x < area.x1 && point.y > area.y0 && point.y < area.y1;
                if (!strictlyInside) return true;
            }
            move(point - m_dragStart);
            m_dragStart = point;
            return true;
        default: break;
        }
        break;
    }
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIWindow::draw() {
    if (!m_visible) return;
    if (IGUISkin* skin = m_environment->getSkin()) {
        core::recti title = skin->draw3DWindowBackground(this, true, skin->getColor(EGDC_ACTIVE_BORDER), m_absoluteRect,
                                                         &m_absoluteClippingRect);
        if (!m_text.empty()) {
            title.x0 += skin->getSize(EGDS_TEXT_DISTANCE_X);
            title.y0 += skin->getSize(EGDS_TEXT_DISTANCE_Y);
            title.x1 -= skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) - 5;
            if (IGUIFont* font = skin->getFont(EGDF_WINDOW))
                font->draw(m_text.c_str(), title, skin->getColor(EGDC_ACTIVE_CAPTION), false, true,
                           &m_absoluteClippingRect);
        }
    }
    IGUIElement::draw();
}

}  // namespace kelvor::gui
