#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/gui/IGUIWidgets.h"

namespace kelvor::gui {

/// Covers its rectangle with a colour whose opacity runs over a time: fading in reveals what lies below, fading
/// out hides it and stays.
class CGUIInOutFader final : public IGUIInOutFader {
public:
    CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);

    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    video::SColor getColor() const override { return m_colors[1]; }
    /// Opaque and transparent forms of one colour.
    void setColor(video::SColor color) override;
    void setColor(video::SColor source, video::SColor destination) override;
    void fadeIn(std::uint32_t timeMs) override;
    void fadeOut(std::uint32_t timeMs) override;
    /// The fade has ended.
    bool isReady() const override;

private:
    enum class EFadeAction { None, FadeIn, FadeOut };
    void start(EFadeAction action, std::uint32_t timeMs);

    std::uint32_t m_startTime = 0;
    std::uint32_t m_endTime = 0;
    EFadeAction m_action = EFadeAction::None;
    video::SColor m_colors[2];
    video::SColor m_fullColor;
    video::SColor m_transparentColor;
};

}  // namespace kelvor::gui
