#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "support/GlDevice.h"

#include <gtest/gtest.h>

using namespace kelvor;
using namespace kelvor::gui;

TEST(GuiFrame, DrawsTheBuiltInFontAndTheSkinPanes) {
    support::GlDevice device({320, 240});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    IGUISkin& skin = *gui.getSkin();
    gui.addStaticText(L"The quick brown fox jumps over the lazy dog. 0123456789", {4, 4, 316, 20}, true, false, nullptr,
                      -1, true);
    gui.addStaticText(
        L"\u00c0\u00c9\u00ce\u00d5\u00dc \u00e0\u00e9\u00ee\u00f5\u00fc \u00df\u00e7\u00f1 "
        L"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
        {4, 24, 316, 40}, false, false, nullptr, -1, false);
    device.beginFrame({40, 60, 90});
    gui.drawAll();
    device->getVideoDriver()->beginScene2D();
    skin.draw3DButtonPaneStandard(nullptr, {4, 50, 84, 80});
    skin.draw3DButtonPanePressed(nullptr, {90, 50, 170, 80});
    skin.draw3DSunkenPane(nullptr, {255, 255, 255, 255}, false, true, {176, 50, 256, 80});
    skin.draw3DWindowBackground(nullptr, true, skin.getColor(EGDC_ACTIVE_BORDER), {4, 90, 160, 180});
    for (int icon = 0; icon < EGDI_COUNT; ++icon)
        skin.drawIcon(nullptr, static_cast<EGUI_DEFAULT_ICON>(icon), {180 + (icon % 8) * 16, 100 + (icon / 8) * 16});
    device->getVideoDriver()->endScene2D();
    const support::Picture picture = device.endFrame("gui-core");
    EXPECT_EQ(device.log.errors(), std::vector<std::string>{});
    // An opaque background fills the sunken pane, and the caption's first letter is inked in the text colour.
    EXPECT_EQ(picture.at(216, 65), (support::Pixel{255, 255, 255, 255}));
    int inked = 0;
    for (int x = 8; x < 14; ++x)
        for (int y = 6; y < 14; ++y) inked += picture.at(x, y).r < 60 ? 1 : 0;
    EXPECT_GT(inked, 6);
}
