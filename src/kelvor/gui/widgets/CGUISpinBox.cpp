/*
 * Keeps a number as formatted text in an edit box and steps it with two buttons. The text is the
 * only store of the value: getValue parses it, and setValue prints into it and then has
 * verifyValueRange check what was printed. Rounding by the format is therefore part of the value,
 * and showBound exists because a printed bound can fall outside the range it limits.
 */
#include "kelvor/gui/widgets/CGUISpinBox.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/core/strings/fast_atof.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUIEditBox.h"
#include "kelvor/io/IAttributes.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>

namespace kelvor::gui {

namespace {

/// Button width without a skin.
constexpr std::int32_t DefaultButtonWidth = 16;
/// Characters of a formatted value, the terminating null included.
constexpr std::size_t ValueBufferSize = 99;
/// Decimals of "%f".
constexpr int DefaultDecimalPlaces = 6;

}  // namespace

// The range starts as wide as float allows, so nothing finite is limited until setRange is called.
CGUISpinBox::CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                         const core::recti& rectangle)
    : IGUISpinBox(environment, parent, id, rectangle),
      m_minValue(-std::numeric_limits<float>::max()),
      m_maxValue(std::numeric_limits<float>::max()) {
    // Without an environment no child is made and m_editBox stays null, which is why the other
    // methods test it.
    if (!environment) return;
    const std::int32_t w = rectangle.getWidth();
    const std::int32_t h = rectangle.getHeight();
    IGUISkin* skin = environment->getSkin();
    const std::int32_t bw = skin ? skin->getSize(EGDS_SCROLLBAR_SIZE) : DefaultButtonWidth;
    IGUISpriteBank* sprites = skin ? skin->getSpriteBank() : nullptr;

    // For a box of 100 by 20 and a button width of 16, this button covers 84 to 100 by 11 to 20,
    // the other one 84 to 100 by 0 to 10, and the edit box ends at 83.
    m_decreaseButton = environment->addButton({w - bw, h / 2 + 1, w, h}, this, -1, L"");
    m_decreaseButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_CENTER, EGUIA_LOWERRIGHT);
    m_increaseButton = environment->addButton({w - bw, 0, w, h / 2}, this, -1, L"");
    m_increaseButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_CENTER);
    const struct {
        CGUIButton* button;
        EGUI_DEFAULT_ICON icon;
        const wchar_t* caption;
    } buttons[] = {{m_decreaseButton.get(), EGDI_SMALL_CURSOR_DOWN, L"-"},
                   {m_increaseButton.get(), EGDI_SMALL_CURSOR_UP, L"+"}};
    for (const auto& b : buttons) {
        b.button->setSubElement(true);
        b.button->setTabStop(false);
        if (sprites) {
            const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
            const auto sprite = static_cast<std::int32_t>(skin->getIcon(b.icon));
            b.button->setSpriteBank(sprites);
            b.button->setSprite(EGBS_BUTTON_UP, sprite, color);
            b.button->setSprite(EGBS_BUTTON_DOWN, sprite, color);
        } else {
            b.button->setText(b.caption);
        }
    }
    auto* edit = new CGUIEditBox(text, true, environment, this, -1, {0, 0, w - bw - 1, h});
    // The member takes its own reference before drop() gives up the one from new; the other way
    // round the edit box could be destroyed in between.
    m_editBox = edit;
    edit->drop();
    m_editBox->setSubElement(true);
    m_editBox->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
}

// Defined here because the header only forward-declares CGUIButton, and releasing the button
// pointers needs the complete type.
CGUISpinBox::~CGUISpinBox() = default;

// The range check reads the text back instead of testing the argument: with no decimals, 2.4 is
// printed and checked as 2.
void CGUISpinBox::setValue(float value) {
    if (!m_editBox) return;
    showValue(value);
    verifyValueRange();
}

// Needs an existing edit box; callers check that. The parameter is a double so that the number
// showBound computes is not rounded to float before printing.
void CGUISpinBox::showValue(double value) {
    wchar_t buffer[ValueBufferSize];
    const int written = std::swprintf(buffer, ValueBufferSize, m_valueFormat.c_str(), value);
    // A value too long for the buffer shows as much of it as fits.
    if (written < 0) buffer[ValueBufferSize - 1] = 0;
    m_editBox->setText(buffer);
}

// With no decimals and a range of 0 to 2.7, the upper bound prints as 3, so 2 is shown instead.
// With a range of 2.2 to 2.7, 2 is outside as well and the text goes back to 3.
void CGUISpinBox::showBound(float bound, bool lower) {
    showValue(bound);
    const float shown = getValue();
    if (shown >= m_minValue && shown <= m_maxValue) return;
    // The bound prints as a number outside the range (0.5 with no decimals prints as 0): show the nearest number that
    // the format can print inside the range instead. When the range holds none, the bound stays shown as printed;
    // clamping it again would only print the same text.
    const int places = m_decimalPlaces == -1 ? DefaultDecimalPlaces : m_decimalPlaces;
    // Rounds towards the inside of the range at the last printed decimal: a lower bound of 1.234
    // with two decimals gives ceil(123.4) / 100 = 1.24.
    const double scale = std::pow(10.0, places);
    const double inward = (lower ? std::ceil(bound * scale) : std::floor(bound * scale)) / scale;
    // Only an infinite bound ends here; for finite floats the product with at most 30 decimals
    // stays far below the limit of double.
    if (!std::isfinite(inward)) return;
    showValue(inward);
    const float moved = getValue();
    if (!(moved >= m_minValue && moved <= m_maxValue)) showValue(bound);
}

// Parses the text on each call, so typing that has not been confirmed with Enter already counts.
float CGUISpinBox::getValue() const {
    if (!m_editBox) return 0.0f;
    const std::string text = core::stringw2stringc(m_editBox->getText());
    float value = 0.0f;
    core::fast_atof_move(text.c_str(), value);
    return value;
}

void CGUISpinBox::setRange(float min, float max) {
    if (max < min) std::swap(min, max);
    m_minValue = min;
    m_maxValue = max;
    verifyValueRange();
}

// A value inside the range leaves the text untouched, so digits typed beyond the set decimals stay
// until the next setValue.
void CGUISpinBox::verifyValueRange() {
    if (!m_editBox) return;
    const float value = getValue();
    if (value < m_minValue)
        showBound(m_minValue, true);
    else if (value > m_maxValue)
        showBound(m_maxValue, false);
}

// 2 gives "%.2f", -5 becomes -1 and gives "%f", and 50 is cut to 30. The closing setValue reprints
// the text, and decimals lost there do not return: 1.26 shown with one decimal is 1.3 from then
// on.
void CGUISpinBox::setDecimalPlaces(std::int32_t places) {
    m_decimalPlaces = places < 0 ? -1 : std::min(places, MaxDecimalPlaces);
    m_valueFormat = m_decimalPlaces == -1 ? L"%f" : L"%." + core::int2stringw(m_decimalPlaces) + L"f";
    setValue(getValue());
}

void CGUISpinBox::setText(const wchar_t* text) {
    if (!m_editBox) return;
    m_editBox->setText(text);
    // Brings the given text into the current format, so "3" shows as 3.000000 by default.
    setValue(getValue());
    verifyValueRange();
}

const wchar_t* CGUISpinBox::getText() const {
    return m_editBox ? m_editBox->getText() : IGUIElement::getText();
}

bool CGUISpinBox::onEvent(const SEvent& event) {
    if (isEnabled() && event.kind == EEK_GUI) {
        bool changed = false;
        if (event.gui.guiEventKind == EGEK_BUTTON_CLICKED) {
            if (event.gui.caller == m_increaseButton.get()) {
                setValue(getValue() + m_stepSize);
                changed = true;
            } else if (event.gui.caller == m_decreaseButton.get()) {
                setValue(getValue() - m_stepSize);
                changed = true;
            }
        } else if (event.gui.guiEventKind == EGEK_EDIT_BOX_ENTER && event.gui.caller == m_editBox.get()) {
            // Enter only clamps; it does not reformat a value that is already in range.
            verifyValueRange();
            changed = true;
        }
        // The parent is told after the text is final, so its handler can read the new value. A
        // step that was clamped back to the bound is reported too.
        if (changed) {
            if (m_parent) m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, EGEK_SPIN_BOX_CHANGED}));
            return true;
        }
    }
    return IGUIElement::onEvent(event);
}

void CGUISpinBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addFloat("Min", getMin());
    out->addFloat("Max", getMax());
    out->addFloat("Step", getStepSize());
    out->addInt("DecimalPlaces", m_decimalPlaces);
}

// The decimals come last because setDecimalPlaces prints the text again and checks it against the
// range loaded just before.
void CGUISpinBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    setRange(in->getFloat("Min"), in->getFloat("Max"));
    setStepSize(in->getFloat("Step"));
    setDecimalPlaces(in->getInt("DecimalPlaces"));
}

}  // namespace kelvor::gui
