#pragma once

#include "kelvor/gui/IGUIWidgets.h"
#include "kelvor/gui/widgets/CGUIButton.h"

namespace kelvor::video {
class ITexture;
}

namespace kelvor::gui {

/// A strip across its parent's full width, below the full-width bars already there, holding image buttons from left
/// to right. Presses on its empty area stop at it.
class CGUIToolBar final : public IGUIToolBar {
public:
    CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void updateAbsolutePosition() override;

    /// The button belongs to the bar.
    CGUIButton* addButton(std::int32_t id = -1, const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr,
                          video::ITexture* image = nullptr, video::ITexture* pressedImage = nullptr,
                          bool isPushButton = false, bool useAlphaChannel = false) override;

private:
    std::int32_t m_buttonX = 5;
};

}  // namespace kelvor::gui
