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

#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUICheckBox.h"
#include "kelvor/gui/widgets/CGUIListBox.h"
#include "kelvor/gui/widgets/CGUIMessageBox.h"
#include "kelvor/gui/widgets/CGUIScrollBar.h"

namespace {

/// One of every widget built so far, with the given font in every skin slot.
support::Picture drawEveryWidget(support::GlDevice& device, IGUIFont* font, std::string_view name) {
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    IGUISkin& skin = *gui.getSkin();
    for (int slot = 0; slot < EGDF_COUNT; ++slot) skin.setFont(font, static_cast<EGUI_DEFAULT_FONT>(slot));
    IGUIElement* window = gui.addWindow({8, 8, 232, 230}, false, L"Window \u00e9t\u00e9");
    gui.addButton({12, 30, 100, 58}, window, 1, L"Button");
    CGUIButton* pressed = gui.addButton({110, 30, 210, 58}, window, 2, L"Pressed");
    pressed->setPressed(true);
    gui.addCheckBox(true, {12, 66, 210, 86}, window, 3, L"Check box");
    gui.addStaticText(L"A static text that wraps onto a second line.", {12, 92, 210, 124}, true, true, window, 4);
    CGUIListBox* list = gui.addListBox({12, 130, 140, 210}, window, 5, true);
    for (const wchar_t* item : {L"First", L"Second", L"Third", L"Fourth", L"Fifth", L"Sixth"}) list->addItem(item);
    list->setSelected(1);
    CGUIScrollBar* bar = gui.addScrollBar(false, {150, 130, 166, 210}, window, 6);
    bar->setPos(40);
    gui.addImage({176, 130, 210, 164}, window, 7);
    CGUIMessageBox* box =
        gui.addMessageBox(L"Message box", L"Do you want to save?", false, EMBF_YES | EMBF_NO | EMBF_CANCEL, nullptr, 8);
    box->move({60, 330 - box->getRelativePosition().y0});  // below the window
    device.beginFrame({40, 60, 90});
    gui.drawAll();
    return device.endFrame(name);
}

}  // namespace

TEST(GuiFrame, DrawsEveryWidgetInTheBuiltInFont) {
    support::GlDevice device({640, 480});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    const support::Picture picture = drawEveryWidget(device, gui.getBuiltInFont(), "gui-widgets-built-in");
    EXPECT_EQ(device.log.errors(), std::vector<std::string>{});
    // The list box's background is the skin's highlight colour, and its selected row is marked.
    EXPECT_NE(picture.at(40, 160), picture.at(40, 175));
}

TEST(GuiFrame, DrawsEveryWidgetInATrueTypeFont) {
    support::GlDevice device({640, 480});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    IGUIFont* font = gui.getTTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12);
    ASSERT_NE(font, nullptr);
    const support::Picture picture = drawEveryWidget(device, font, "gui-widgets-truetype");
    EXPECT_EQ(device.log.errors(), std::vector<std::string>{});
    EXPECT_NE(picture.at(40, 160), picture.at(40, 175));
}

// The classic skin's raised pane, pixel by pixel as its layers give it: dark shadow outermost on the right and bottom,
// highlight on the left and top, then the shadow, then the face. The metallic face runs from the face colour on the
// left to its mix with the dark shadow on the right, since corner colours go upper left, lower left, upper right,
// lower right.
TEST(GuiFrame, PanesAreLayeredAsTheSkinDescribesThem) {
    support::GlDevice device({64, 48});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    const video::SColor dark{20, 0, 0}, shadow{0, 90, 0}, face{0, 0, 160}, highlight{250, 250, 0};
    for (EGUI_SKIN_TYPE type : {EGST_WINDOWS_CLASSIC, EGST_WINDOWS_METALLIC}) {
        const auto skin = adopt(gui.createSkin(type));
        skin->setColor(EGDC_3D_DARK_SHADOW, dark);
        skin->setColor(EGDC_3D_SHADOW, shadow);
        skin->setColor(EGDC_3D_FACE, face);
        skin->setColor(EGDC_3D_HIGH_LIGHT, highlight);
        device.beginFrame({0, 0, 0});
        device->getVideoDriver()->beginScene2D();
        skin->draw3DButtonPaneStandard(nullptr, {10, 10, 50, 30});
        device->getVideoDriver()->endScene2D();
        const support::Picture picture = device.endFrame();
        const auto at = [&](int x, int y) {
            const support::Pixel p = picture.at(x, y);
            return video::SColor{p.r, p.g, p.b};
        };
        EXPECT_EQ(at(49, 20), dark) << type;
        EXPECT_EQ(at(20, 29), dark) << type;
        EXPECT_EQ(at(10, 20), highlight) << type;
        EXPECT_EQ(at(20, 10), highlight) << type;
        EXPECT_EQ(at(48, 20), shadow) << type;
        if (type == EGST_WINDOWS_CLASSIC) {
            EXPECT_EQ(at(30, 20), face);
        } else {
            const video::SColor right = face.getInterpolated(dark, 0.4f);
            EXPECT_TRUE(picture.at(12, 20).isNear({face.r, face.g, face.b}, 8)) << picture.at(12, 20);
            EXPECT_TRUE(picture.at(46, 20).isNear({right.r, right.g, right.b}, 8)) << picture.at(46, 20);
        }
    }
}
