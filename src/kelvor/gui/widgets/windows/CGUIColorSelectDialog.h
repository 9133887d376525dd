#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/gui/widgets/windows/CGUIDialog.h"

#include <vector>

namespace kelvor::video {
class ITexture;

/// A colour by hue (radians, 0 to 2π), saturation and luminance (0 to 1).
struct SColorHSL {
    float Hue = 0.0f;
    float Saturation = 0.0f;
    float Luminance = 0.0f;

    /// Sets red, green and blue; alpha stays.
    void toRGB(SColor& color) const;
    /// One channel from the two luminance bounds and a hue.
    static std::uint8_t toRGB1(float m1, float m2, float h);
};

}  // namespace kelvor::video

namespace kelvor::gui {

class CGUIEditBox;
class CGUIImage;
class CGUIScrollBar;

/// A draggable window with a hue ring and one row per channel (alpha, red, green, blue, hue, saturation,
/// lightness), each an edit box showing the value of its scroll bar. OK reports EGEK_DIALOG_ACCEPTED and Cancel or
/// the close button EGEK_DIALOG_CANCELLED; either removes the dialog. It keeps no colour of its own.
class CGUIColorSelectDialog final : public CGUIDialog<IGUIColorSelectDialog> {
public:
    struct SBatteryItem {
        boost::intrusive_ptr<CGUIEditBox> edit;
        boost::intrusive_ptr<CGUIScrollBar> scrollbar;
    };

    /// The name the ring texture is kept under by the texture manager.
    static constexpr const char* RingTextureName = "#colorring";

    CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id);
    ~CGUIColorSelectDialog() override;

    bool onEvent(const SEvent& event) override;

    const std::vector<SBatteryItem>& getBattery() const { return m_battery; }
    video::ITexture* getRingTexture() const { return m_ringTexture.get(); }

private:
    void buildColorRing(core::dimension2di size, std::int32_t supersample);

    std::vector<SBatteryItem> m_battery;
    boost::intrusive_ptr<CGUIImage> m_ringImage;
    boost::intrusive_ptr<video::ITexture> m_ringTexture;
};

}  // namespace kelvor::gui
