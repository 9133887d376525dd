#pragma once

#include "kelvor/gui/IGUIWidgets.h"
#include "kelvor/gui/widgets/CGUIButton.h"

namespace kelvor::gui {

/// A frame that can be dragged by any point, with a title bar, a caption and a close button; the minimize and
/// maximize buttons exist but start hidden. A click on close asks the parent (EGEK_CLOSED) and, unless it objects,
/// removes the window.
class CGUIWindow : public IGUIWindow {
public:
    CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
               EGUI_ELEMENT_TYPE type = EGUIET_WINDOW);
    ~CGUIWindow() override;

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;

    CGUIButton* getCloseButton() const override { return m_closeButton.get(); }
    CGUIButton* getMinimizeButton() const override { return m_minimizeButton.get(); }
    CGUIButton* getMaximizeButton() const override { return m_maximizeButton.get(); }

protected:
    /// The base handling of windows, for boxes that derive from them.
    bool onWindowEvent(const SEvent& event);
    /// Lets go of a title button the derived box does not want.
    void dropTitleButtons();

private:
    core::position2di m_dragStart;
    bool m_dragging = false;
    boost::intrusive_ptr<CGUIButton> m_closeButton;
    boost::intrusive_ptr<CGUIButton> m_minimizeButton;
    boost::intrusive_ptr<CGUIButton> m_maximizeButton;
};

}  // namespace kelvor::gui
