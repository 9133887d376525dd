#pragma once

#include "kelvor/gui/widgets/windows/CGUIWindow.h"

namespace kelvor::gui {

class CGUIStaticText;

/// The answers a message box can offer, as bits.
enum EMESSAGE_BOX_FLAG : std::int32_t {
    EMBF_OK = 0x1,
    EMBF_CANCEL = 0x2,
    EMBF_YES = 0x4,
    EMBF_NO = 0x8,
};

/// A window with a caption, a wrapped message and up to four buttons. The answer goes to the parent as
/// EGEK_MESSAGE_BOX_OK, _CANCELLED, _YES or _NO, and then the box removes itself.
class CGUIMessageBox final : public CGUIWindow {
public:
    CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text, std::int32_t flags,
                   IGUIElement* parent, std::int32_t id, const core::recti& rectangle);
    ~CGUIMessageBox() override;

    bool onEvent(const SEvent& event) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    CGUIButton* getButton(EMESSAGE_BOX_FLAG flag) const;
    CGUIStaticText* getMessage() const { return m_message.get(); }
    std::int32_t getFlags() const { return m_flags; }

private:
    void refreshControls();
    bool answer(E_GUI_EVENT_KIND kind);

    boost::intrusive_ptr<CGUIButton> m_okButton;
    boost::intrusive_ptr<CGUIButton> m_cancelButton;
    boost::intrusive_ptr<CGUIButton> m_yesButton;
    boost::intrusive_ptr<CGUIButton> m_noButton;
    boost::intrusive_ptr<CGUIStaticText> m_message;
    std::int32_t m_flags;
    std::wstring m_messageText;
    bool m_pressed = false;
};

}  // namespace kelvor::gui
