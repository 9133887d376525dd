#include "kelvor/gui/widgets/windows/CGUIColorSelectDialog.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/math/Math.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUIEditBox.h"
#include "kelvor/gui/widgets/CGUIImage.h"
#include "kelvor/gui/widgets/CGUIScrollBar.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/video/driver/DriverTypes.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "platform/Numbers.h"

#include <cmath>

namespace kelvor::video {

namespace {

using core::PI;
constexpr float TwoPi = 2 * PI;
constexpr float PiThird = PI / 3;
constexpr float FourPiThirds = 4 * PI / 3;
constexpr float TwoPiThirds = 2 * PI / 3;

}  // namespace

std::uint8_t SColorHSL::toRGB1(float m1, float m2, float h) {
    if (h < 0.0f)
        h += TwoPi;
    else if (h > TwoPi)
        h -= TwoPi;
    float value = m1;
    if (h < PiThird)
        value = m1 + (m2 - m1) * h / PiThird;
    else if (h < PI)
        value = m2;
    else if (h < FourPiThirds)
        value = m1 + (m2 - m1) * (FourPiThirds - h) / PiThird;
    return platform::toInt<std::uint8_t>(value * 255.0f);
}

void SColorHSL::toRGB(SColor& color) const {
    if (Saturation == 0.0f) {
        const auto grey = platform::toInt<std::uint8_t>(Luminance * 255.0f);
        color.r = color.g = color.b = grey;
        return;
    }
    const float m2 =
        Luminance <= 0.5f ? Luminance * (1.0f + Saturation) : Luminance + Saturation - Luminance * Saturation;
    const float m1 = 2.0f * Luminance - m2;
    color.r = toRGB1(m1, m2, Hue + TwoPiThirds);
    color.g = toRGB1(m1, m2, Hue);
    color.b = toRGB1(m1, m2, Hue - TwoPiThirds);
}

}  // namespace kelvor::video

namespace kelvor::gui {

namespace {

struct STemplateRow {
    const wchar_t* label;
    const wchar_t* initial;
    const wchar_t* unit;
    std::int32_t x;
    std::int32_t y;
    std::int32_t rangeBottom;
    std::int32_t rangeTop;
};

constexpr STemplateRow Template[] = {
    {L"A:", L"0", nullptr, 20, 165, 0, 255},    {L"R:", L"0", nullptr, 20, 205, 0, 255},
    {L"G:", L"0", nullptr, 20, 230, 0, 255},    {L"B:", L"0", nullptr, 20, 255, 0, 255},
    {L"H:", L"0", L"\u00b0", 180, 205, 0, 360}, {L"S:", L"0", L"%", 180, 230, 0, 100},
    {L"L:", L"0", L"%", 180, 255, 0, 100},
};

/// The ring's side in pixels.
constexpr std::int32_t RingSize = 128;

}  // namespace

CGUIColorSelectDialog::CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                                             std::int32_t id)
    : CGUIDialog(title, environment, parent, id, {350, 300}) {
    if (!environment || !environment->getSkin()) return;
    if (video::IVideoDriver* driver = environment->getVideoDriver()) {
        m_ringTexture = driver->getTextureManager()->findTexture(RingTextureName);
        if (!m_ringTexture) buildColorRing({RingSize, RingSize}, 1);
    }
    m_ringImage = environment->addImage(m_ringTexture.get(), {20, 20}, true, this);
    m_ringImage->setSubElement(true);

    for (const STemplateRow& row : Template) {
        const std::int32_t x = row.x;
        const std::int32_t y = row.y;
        environment->addStaticText(row.label, {x, y, x + 15, y + 20}, false, false, this)->setSubElement(true);
        if (row.unit)
            environment->addStaticText(row.unit, {x + 52, y, x + 67, y + 20}, false, false, this)->setSubElement(true);
        SBatteryItem item;
        auto* edit = new CGUIEditBox(row.initial, true, environment, this, -1, {x + 15, y, x + 50, y + 20});
        item.edit = edit;
        edit->drop();
        item.edit->setSubElement(true);
        item.scrollbar = environment->addScrollBar(true, {x + 70, y + 4, x + 130, y + 16}, this);
        item.scrollbar->setSubElement(true);
        item.scrollbar->setMax(row.rangeTop - row.rangeBottom);
        item.scrollbar->setSmallStep(1);
        m_battery.push_back(std::move(item));
    }
    bringToFront(m_cancelButton.get());
    bringToFront(m_okayButton.get());
}

CGUIColorSelectDialog::~CGUIColorSelectDialog() = default;

void CGUIColorSelectDialog::buildColorRing(core::dimension2di size, std::int32_t supersample) {
    video::IVideoDriver* driver = m_environment->getVideoDriver();
    const core::dimension2di full{size.width * supersample, size.height * supersample};
    auto image = makeRef<video::CImage>(video::E_PIXEL_FORMAT::A8R8G8B8, full);
    image->fill({128, 128, 128, 0});
    const std::int32_t radius = full.width / 2 - 4;
    const float r = static_cast<float>(radius);
    for (std::int32_t y = -radius; y <= radius; ++y) {
        for (std::int32_t x = -radius; x <= radius; ++x) {
            if (x * x + y * y >= radius * radius) continue;
            const float d = std::sqrt(static_cast<float>(x * x + y * y));
            const float a = std::acos(static_cast<float>(-x) / d);
            video::SColorHSL hsl;
            hsl.Hue = (y <= 0 ? a : 2 * core::PI - a) - core::PI / 2;
            hsl.Saturation = 1.0f;
            hsl.Luminance = 0.5f;
            const float t = d / r;
            if (t < 0.5f) continue;
            video::SColor color{0, 0, 0, 255};
            hsl.toRGB(color);
            if (t <= 0.55f) color.a = platform::toInt<std::uint8_t>((t - 0.5f) * 5100.0f);
            if (t >= 0.95f) color.a = static_cast<std::uint8_t>(255 - platform::toInt((t - 0.95f) * 5100.0f));
            image->setPixel(4 + x + radius, 4 + y + radius, color);
        }
    }
    if (supersample > 1) {
        auto reduced = makeRef<video::CImage>(video::E_PIXEL_FORMAT::A8R8G8B8, size);
        image->copyToScalingBoxFilter(*reduced);
        image = reduced;
    }
    const bool mipmaps = driver->hasOption(video::DriverOption::Mipmaps);
    driver->setOption(video::DriverOption::Mipmaps, false);
    m_ringTexture = driver->getTextureManager()->addTexture(RingTextureName, image);
    driver->setOption(video::DriverOption::Mipmaps, mipmaps);
}

bool CGUIColorSelectDialog::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    // Answering removes the dialog from inside its own handler.
    const boost::intrusive_ptr<CGUIColorSelectDialog> self(this);
    switch (event.kind) {
    case EEK_GUI:
        switch (event.gui.guiEventKind) {
        case EGEK_BUTTON_CLICKED:
            if (event.gui.caller == m_closeButton.get() || event.gui.caller == m_cancelButton.get()) {
                finish(EGEK_DIALOG_CANCELLED);
                return true;
            }
            if (event.gui.caller == m_okayButton.get()) {
                finish(EGEK_DIALOG_ACCEPTED);
                return true;
            }
            break;
        case EGEK_SCROLL_BAR_CHANGED:
            for (std::size_t i = 0; i < m_battery.size(); ++i)
                if (event.gui.caller == m_battery[i].scrollbar.get())
                    m_battery[i].edit->setText(
                        core::int2stringw(m_battery[i].scrollbar->getPos() + Template[i].rangeBottom).c_str());
            return true;
        case EGEK_FOCUS_LOST: m_dragging = false; break;
        default: break;
        }
        break;
    case EEK_MOUSE:
        if (dragWithMouse(event, true)) return true;
        break;
    default: break;
    }
    return IGUIElement::onEvent(event);
}

}  // namespace kelvor::gui
