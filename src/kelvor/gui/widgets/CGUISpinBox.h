#pragma once

#include "kelvor/gui/IGUIWidgets.h"
#include "kelvor/gui/widgets/CGUIEditBox.h"

namespace kelvor::gui {

class CGUIButton;

/// A number in an edit box with two buttons that step it up and down, held inside a range and shown with a fixed
/// number of decimals. Every step and every confirmed edit reaches the parent as EGEK_SPIN_BOX_CHANGED.
class CGUISpinBox final : public IGUISpinBox {
public:
    /// Decimals that a format may ask for; more would not fit the shown text.
    static constexpr std::int32_t MaxDecimalPlaces = 30;

    CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                const core::recti& rectangle);
    ~CGUISpinBox() override;

    bool onEvent(const SEvent& event) override;
    void setText(const wchar_t* text) override;
    const wchar_t* getText() const override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    CGUIEditBox* getEditBox() const override { return m_editBox.get(); }
    void setValue(float value) override;
    float getValue() const override;
    /// Bounds the wrong way round are swapped.
    void setRange(float min, float max) override;
    float getMin() const override { return m_minValue; }
    float getMax() const override { return m_maxValue; }
    void setStepSize(float step) override { m_stepSize = step; }
    float getStepSize() const override { return m_stepSize; }
    /// -1 is the default six; others are held to 0 … MaxDecimalPlaces.
    void setDecimalPlaces(std::int32_t places) override;
    std::int32_t getDecimalPlaces() const { return m_decimalPlaces; }
    void verifyValueRange() override;
    CGUIButton* getIncreaseButton() const { return m_increaseButton.get(); }
    CGUIButton* getDecreaseButton() const { return m_decreaseButton.get(); }

private:
    /// Formats a value into the edit box, without checking the range.
    void showValue(double value);
    /// Shows a bound that the value passed, or the nearest printable number inside the range when the bound itself
    /// prints as one outside it.
    void showBound(float bound, bool lower);

    boost::intrusive_ptr<CGUIEditBox> m_editBox;
    boost::intrusive_ptr<CGUIButton> m_increaseButton;
    boost::intrusive_ptr<CGUIButton> m_decreaseButton;
    float m_stepSize = 1.0f;
    float m_minValue;
    float m_maxValue;
    std::wstring m_valueFormat = L"%f";
    std::int32_t m_decimalPlaces = -1;
};

}  // namespace kelvor::gui
