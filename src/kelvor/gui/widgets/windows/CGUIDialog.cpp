#include "kelvor/gui/widgets/windows/CGUIDialog.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/widgets/CGUIButton.h"

namespace kelvor::gui {

namespace {

core::recti centredIn(const IGUIElement* parent, core::dimension2di size) {
    const core::recti area = parent ? parent->getAbsolutePosition() : core::recti{0, 0, 0, 0};
    const std::int32_t left = (area.getWidth() - size.width) / 2;
    const std::int32_t top = (area.getHeight() - size.height) / 2;
    return {left, top, left + size.width, top + size.height};
}

}  // namespace

template <class Interface>
CGUIDialog<Interface>::CGUIDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                                  std::int32_t id, core::dimension2di size)
    : Interface(environment, parent, id, centredIn(parent, size)) {
    this->m_text = title ? title : L"";
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    if (!skin) return;
    const std::int32_t w = this->m_relativeRect.getWidth();
    const std::int32_t bw = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH);
    m_closeButton =
        environment->addButton({w - bw - 4, 3, w - 4, 3 + bw}, this, -1, L"", skin->getDefaultText(EGDT_WINDOW_CLOSE));
    m_closeButton->setSubElement(true);
    m_closeButton->setTabStop(false);
    if (IGUISpriteBank* sprites = skin->getSpriteBank()) {
        const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
        const auto sprite = static_cast<std::int32_t>(skin->getIcon(EGDI_WINDOW_CLOSE));
        m_closeButton->setSpriteBank(sprites);
        m_closeButton->setSprite(EGBS_BUTTON_UP, sprite, color);
        m_closeButton->setSprite(EGBS_BUTTON_DOWN, sprite, color);
    }
    m_okayButton = environment->addButton({w - 80, 30, w - 10, 50}, this, -1, skin->getDefaultText(EGDT_MSG_BOX_OK));
    m_okayButton->setSubElement(true);
    m_cancelButton =
        environment->addButton({w - 80, 55, w - 10, 75}, this, -1, skin->getDefaultText(EGDT_MSG_BOX_CANCEL));
    m_cancelButton->setSubElement(true);
    for (CGUIButton* button : {m_closeButton.get(), m_okayButton.get(), m_cancelButton.get()})
        button->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
}

template <class Interface>
CGUIDialog<Interface>::~CGUIDialog() = default;

template <class Interface>
void CGUIDialog<Interface>::finish(E_GUI_EVENT_KIND report) {
    if (this->m_parent) this->m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, report}));
    this->remove();
}

template <class Interface>
bool CGUIDialog<Interface>::dragWithMouse(const SEvent& event, bool releaseGivesUpFocus) {
    const core::position2di p{event.mouse.x, event.mouse.y};
    switch (event.mouse.mouseEventKind) {
    case EMEK_LEFT_PRESSED:
        m_dragAnchor = p;
        m_dragging = true;
        this->m_environment->setFocus(this);
        return true;
    case EMEK_LEFT_RELEASED:
        m_dragging = false;
        if (releaseGivesUpFocus) this->m_environment->removeFocus(this);
        return true;
    case EMEK_MOVED: {
        if (!m_dragging) return false;
        if (this->m_parent) {
            const core::recti& area = this->m_parent->getAbsolutePosition();
            if (p.x <= area.x0 || p.y <= area.y0 || p.x >= area.x1 || p.y >= area.y1) return true;
        }
        this->move({p.x - m_dragAnchor.x, p.y - m_dragAnchor.y});
        m_dragAnchor = p;
        return true;
    }
    default: return false;
    }
}

template <class Interface>
void CGUIDialog<Interface>::draw() {
    if (!this->m_visible) return;
    if (IGUISkin* skin = this->m_environment->getSkin()) {
        core::recti title = skin->draw3DWindowBackground(this, true, skin->getColor(EGDC_ACTIVE_BORDER),
                                                         this->m_absoluteRect, &this->m_absoluteClippingRect);
        if (!this->m_text.empty()) {
            title.x0 += 2;
            title.x1 -= skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) + 5;
            if (IGUIFont* font = skin->getFont(EGDF_WINDOW))
                font->draw(this->m_text.c_str(), title, skin->getColor(EGDC_ACTIVE_CAPTION), false, true,
                           &this->m_absoluteClippingRect);
        }
    }
    IGUIElement::draw();
}

template class CGUIDialog<IGUIFileOpenDialog>;
template class CGUIDialog<IGUIColorSelectDialog>;

}  // namespace kelvor::gui
