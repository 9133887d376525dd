#pragma once

#include "kelvor/gui/IGUIWidgets.h"

namespace kelvor::gui {

class CGUIButton;

/// What the file-open and colour-select dialogs share: a window centred in the parent with a title bar, its close
/// button, OK and Cancel, dragging by the pointer while it stays inside the parent, and the reports of a choice
/// (EGEK_DIALOG_ACCEPTED) or a cancellation (EGEK_DIALOG_CANCELLED) to the parent. `Interface` is the dialog's own
/// interface; the two instantiations are made in CGUIDialog.cpp.
template <class Interface>
class CGUIDialog : public Interface {
public:
    void draw() override;

    CGUIButton* getCloseButton() const { return m_closeButton.get(); }
    CGUIButton* getOkayButton() const { return m_okayButton.get(); }
    CGUIButton* getCancelButton() const { return m_cancelButton.get(); }

protected:
    /// Centred in the parent (the root for none) with the given size; the title is the text.
    CGUIDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
               core::dimension2di size);
    ~CGUIDialog() override;

    /// Reports to the parent and leaves the tree. The caller holds the dialog meanwhile.
    void finish(E_GUI_EVENT_KIND report);
    /// Presses, releases and moves that drag the dialog; true when consumed. A release also gives up the focus when
    /// asked to.
    bool dragWithMouse(const SEvent& event, bool releaseGivesUpFocus);

    boost::intrusive_ptr<CGUIButton> m_closeButton;
    boost::intrusive_ptr<CGUIButton> m_okayButton;
    boost::intrusive_ptr<CGUIButton> m_cancelButton;
    core::position2di m_dragAnchor{0, 0};
    bool m_dragging = false;
};

extern template class CGUIDialog<IGUIFileOpenDialog>;
extern template class CGUIDialog<IGUIColorSelectDialog>;

}  // namespace kelvor::gui
