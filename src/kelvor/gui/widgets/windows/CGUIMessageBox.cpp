#include "kelvor/gui/widgets/windows/CGUIMessageBox.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/io/IAttributes.h"

#include <bit>

namespace kelvor::gui {

namespace {

constexpr std::uint32_t KeyYes = 'Y';
constexpr std::uint32_t KeyNo = 'N';

}  // namespace

CGUIMessageBox::CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text,
                               std::int32_t flags, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
    : CGUIWindow(environment, parent, id, rectangle, EGUIET_MESSAGE_BOX),
      m_flags(flags),
      m_messageText(text ? text : L"") {
    if (environment) environment->setFocus(nullptr);
    dropTitleButtons();
    if (caption) setText(caption);
    if (environment) environment->setFocus(this);
    refreshControls();
}

CGUIMessageBox::~CGUIMessageBox() = default;

CGUIButton* CGUIMessageBox::getButton(EMESSAGE_BOX_FLAG flag) const {
    switch (flag) {
    case EMBF_OK: return m_okButton.get();
    case EMBF_CANCEL: return m_cancelButton.get();
    case EMBF_YES: return m_yesButton.get();
    case EMBF_NO: return m_noButton.get();
    default: return nullptr;
    }
}

void CGUIMessageBox::refreshControls() {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    const std::int32_t bh = skin->getSize(EGDS_BUTTON_HEIGHT);
    const std::int32_t bw = skin->getSize(EGDS_BUTTON_WIDTH);
    const std::int32_t wb = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH);
    const std::int32_t width = m_absoluteClippingRect.getWidth();
    const std::int32_t height = m_absoluteClippingRect.getHeight();

    const core::recti messageRect{bw / 2, bh / 2 + wb + 2, width + bw / 2 - bw, bh / 2 + wb + 2 + height - 3 * bh};
    if (m_message) {
        m_message->setRelativePosition(messageRect);
        m_message->setText(m_messageText.c_str());
    } else {
        m_message = m_environment->addStaticText(m_messageText.c_str(), messageRect, false, false, this, -1, false);
        m_message->setWordWrap(true);
        m_message->setSubElement(true);
    }
    const std::int32_t textHeight = m_message->getTextHeight();
    const core::recti placed = m_message->getRelativePosition();
    m_message->setRelativePosition({placed.x0, placed.y0, placed.x1, placed.y0 + textHeight});

    const std::int32_t boxHeight = wb + (5 * bh) / 2 + textHeight + 2;
    const std::int32_t parentHeight = m_parent ? m_parent->getAbsolutePosition().getHeight() : 0;
    const std::int32_t top = (parentHeight - boxHeight) / 2;
    setRelativePosition({m_relativeRect.x0, top, m_relativeRect.x1, top + boxHeight});

    const std::int32_t buttonTop = bh / 2 + wb + 2 + bh / 2 + textHeight;
    const std::int32_t step = bw + wb;
    const std::int32_t count = std::popcount(static_cast<std::uint32_t>(m_flags & 0xF));
    std::int32_t left = (width - count * step) / 2;
    struct Slot {
        boost::intrusive_ptr<CGUIButton>& button;
        EMESSAGE_BOX_FLAG flag;
        EGUI_DEFAULT_TEXT text;
    };
    const Slot slots[] = {{m_okButton, EMBF_OK, EGDT_MSG_BOX_OK},
                          {m_cancelButton, EMBF_CANCEL, EGDT_MSG_BOX_CANCEL},
                          {m_yesButton, EMBF_YES, EGDT_MSG_BOX_YES},
                          {m_noButton, EMBF_NO, EGDT_MSG_BOX_NO}};
    CGUIButton* first = nullptr;
    for (const Slot& slot : slots) {
        if (m_flags & slot.flag) {
            const core::recti r{left, buttonTop, left + bw, buttonTop + bh};
            if (slot.button) {
                slot.button->setRelativePosition(r);
            } else {
                slot.button = m_environment->addButton(r, this, -1, nullptr, nullptr);
                slot.button->setSubElement(true);
            }
            slot.button->setText(skin->getDefaultText(slot.text));
            if (!first) first = slot.button.get();
            left += step;
        } else if (slot.button) {
            slot.button->remove();
            slot.button.reset();
        }
    }
    if (first && m_environment->hasFocus(this)) m_environment->setFocus(first);
}

bool CGUIMessageBox::answer(E_GUI_EVENT_KIND kind) {
    const boost::intrusive_ptr<CGUIMessageBox> self(this);
    if (m_parent) m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, kind}));
    remove();
    return true;
}

bool CGUIMessageBox::onEvent(const SEvent& event) {
    if (!isEnabled()) return onWindowEvent(event);
    const boost::intrusive_ptr<CGUIMessageBox> self(this);
    CGUIButton* close = getCloseButton();
    if (event.kind == EEK_KEY) {
        const std::uint32_t code = event.key.keyCode;
        if (event.key.pressedDown) {
            CGUIButton* target = code == EKC_RETURN ? m_okButton.get()
                                 : code == KeyYes   ? m_yesButton.get()
                                 : code == KeyNo    ? m_noButton.get()
                                                    : nullptr;
            if (target) {
                target->setPressed(true);
                m_pressed = true;
            } else if (code == EKC_ESCAPE) {
                if (m_pressed) {
                    for (CGUIButton* b : {m_okButton.get(), m_yesButton.get(), m_noButton.get()})
                        if (b) b->setPressed(false);
                    m_pressed = false;
                } else if (m_cancelButton) {
                    m_cancelButton->setPressed(true);
                    m_pressed = true;
                } else if (close && close->isVisible()) {
                    close->setPressed(true);
                    m_pressed = true;
                }
            }
            return onWindowEvent(event);
        }
        if (m_pressed) {
            if (code == EKC_RETURN && m_okButton) return answer(EGEK_MESSAGE_BOX_OK);
            if (code == EKC_ESCAPE && (m_cancelButton || close)) return answer(EGEK_MESSAGE_BOX_CANCELLED);
            if (code == KeyYes && m_yesButton) return answer(EGEK_MESSAGE_BOX_YES);
            if (code == KeyNo && m_noButton) return answer(EGEK_MESSAGE_BOX_NO);
        }
        return onWindowEvent(event);
    }
    if (event.kind == EEK_GUI && event.gui.guiEventKind == EGEK_BUTTON_CLICKED) {
        IGUIElement* caller = event.gui.caller;
        if (caller && caller == m_okButton.get()) return answer(EGEK_MESSAGE_BOX_OK);
        if (caller && (caller == m_cancelButton.get() || caller == close)) return answer(EGEK_MESSAGE_BOX_CANCELLED);
        if (caller && caller == m_yesButton.get()) return answer(EGEK_MESSAGE_BOX_YES);
        if (caller && caller == m_noButton.get()) return answer(EGEK_MESSAGE_BOX_NO);
    }
    return onWindowEvent(event);
}

void CGUIMessageBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    CGUIWindow::serializeAttributes(out, options);
    out->addBool("OkayButton", (m_flags & EMBF_OK) != 0);
    out->addBool("CancelButton", (m_flags & EMBF_CANCEL) != 0);
    out->addBool("YesButton", (m_flags & EMBF_YES) != 0);
    out->addBool("NoButton", (m_flags & EMBF_NO) != 0);
    out->addString("MessageText", m_messageText.c_str());
}

void CGUIMessageBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    m_flags = (in->getBool("OkayButton") ? EMBF_OK : 0) | (in->getBool("CancelButton") ? EMBF_CANCEL : 0) |
              (in->getBool("YesButton") ? EMBF_YES : 0) | (in->getBool("NoButton") ? EMBF_NO : 0);
    m_messageText = in->getStringW("MessageText");
    CGUIWindow::deserializeAttributes(in, options);
    refreshControls();
}

}  // namespace kelvor::gui
