#pragma once

#include "kelvor/gui/IGUIWidgets.h"

namespace kelvor::gui {

class CGUIButton;

/// A bar with an arrow button at each end and a square slider between them, over the positions 0 to Max. Arrows,
/// keys, the wheel, dragging and clicks on the tray move it; each change goes to the parent as
/// EGEK_SCROLL_BAR_CHANGED.
class CGUIScrollBar final : public IGUIScrollBar {
public:
    CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                  const core::recti& rectangle, bool noClip = false);

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    /// Forgets an arrow button that leaves the bar, whoever takes it away.
    void removeChild(IGUIElement* child) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    std::int32_t getMax() const override { return m_max; }
    /// Below 1 gives 0, which disables the arrows.
    void setMax(std::int32_t max) override;
    std::int32_t getSmallStep() const override { return m_smallStep; }
    void setSmallStep(std::int32_t step) override { m_smallStep = step >= 1 ? step : 10; }
    std::int32_t getLargeStep() const override { return m_largeStep; }
    void setLargeStep(std::int32_t step) override { m_largeStep = step >= 1 ? step : 50; }
    std::int32_t getPos() const override { return m_pos; }
    /// Held to [0, Max].
    void setPos(std::int32_t pos) override;
    bool isHorizontal() const { return m_horizontal; }
    const core::recti& getSliderArea() const { return m_sliderArea; }

private:
    void refreshControls();
    void updateSlider();
    std::int32_t thickness() const;
    std::int32_t length() const;
    std::int32_t positionFromPoint(const core::position2di& point) const;
    void reportChange();

    CGUIButton* m_decreaseButton = nullptr;
    CGUIButton* m_increaseButton = nullptr;
    bool m_partsMade = false;
    core::recti m_sliderArea;
    bool m_dragging = false;
    bool m_horizontal;
    bool m_sliderGrabbed = false;
    bool m_trayPressed = false;
    std::int32_t m_pos = 0;
    std::int32_t m_sliderOffset = 0;
    std::int32_t m_sliderSize = 0;
    std::int32_t m_max = 100;
    std::int32_t m_smallStep = 10;
    std::int32_t m_largeStep = 50;
    std::int32_t m_targetPos = 0;
    std::uint32_t m_lastStepTime = 0;
};

}  // namespace kelvor::gui
