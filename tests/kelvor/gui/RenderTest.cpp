/*
 * Draws GUI content on a GL device and checks the picture that comes back. Each test builds its
 * own device, calls beginFrame, draws, and takes the picture from endFrame; direct calls to a skin
 * or to an image draw stand inside a beginScene2D and endScene2D pair, while gui.drawAll stands
 * outside one. The expectations sample pixels whose coordinates are worked out by hand from the
 * layout rectangles, so a widget that moves takes its sampled points with it. drawEveryWidget lays
 * out one shared scene for two tests that differ in the font they pass.
 */
#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/font/CGUITTFont.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/video/driver/C2DDriver.h"
#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "support/GlDevice.h"

#include <gtest/gtest.h>

using namespace kelvor;
using namespace kelvor::gui;

TEST(GuiFrame, DrawsTheBuiltInFontAndTheSkinPanes) {
    support::GlDevice device({320, 240});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    IGUISkin& skin = *gui.getSkin();
    // Its upper left corner at (4, 4) puts the letter T inside the small block of pixels that is
    // counted for ink at the end of the test.
    gui.addStaticText(L"The quick brown fox jumps over the lazy dog. 0123456789", {4, 4, 316, 20}, true, false, nullptr,
                      -1, true);
    // Accented letters and punctuation go through the font here. No pixel of this line is sampled,
    // so a glyph that cannot be drawn shows up only through the error log or the picture itself.
    gui.addStaticText(
        L"\u00c0\u00c9\u00ce\u00d5\u00dc \u00e0\u00e9\u00ee\u00f5\u00fc \u00df\u00e7\u00f1 "
        L"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
        {4, 24, 316, 40}, false, false, nullptr, -1, false);
    device.beginFrame({40, 60, 90});
    gui.drawAll();
    // The skin is called directly from here on, not through an element, so the test opens and
    // closes the 2D scene itself.
    device->getVideoDriver()->beginScene2D();
    skin.draw3DButtonPaneStandard(nullptr, {4, 50, 84, 80});
    skin.draw3DButtonPanePressed(nullptr, {90, 50, 170, 80});
    // The pane spans 176 to 256 across and 50 to 80 down, so its centre is (216, 65), the pixel
    // that must come back white.
    skin.draw3DSunkenPane(nullptr, {255, 255, 255, 255}, false, true, {176, 50, 256, 80});
    skin.draw3DWindowBackground(nullptr, true, skin.getColor(EGDC_ACTIVE_BORDER), {4, 90, 160, 180});
    // Eight icons to a row, 16 pixels apart: icon 10 lands at 180 + 2 * 16 = 212 across and 100 +
    // 1 * 16 = 116 down.
    for (int icon = 0; icon < EGDI_COUNT; ++icon)
        skin.drawIcon(nullptr, static_cast<EGUI_DEFAULT_ICON>(icon), {180 + (icon % 8) * 16, 100 + (icon / 8) * 16});
    device->getVideoDriver()->endScene2D();
    const support::Picture picture = device.endFrame("gui-core");
    EXPECT_EQ(device.log.errors(), std::vector<std::string>{});
    // An opaque background fills the sunken pane, and the caption's first letter is inked in the text colour.
    EXPECT_EQ(picture.at(216, 65), (support::Pixel{255, 255, 255, 255}));
    // The block is 6 by 8 pixels, and at least 7 of the 48 must have a red value below 60. The
    // frame is cleared with a red of 40, which would count as ink as well, so the count depends on
    // the caption being drawn with its background filled.
    int inked = 0;
    for (int x = 8; x < 14; ++x)
        for (int y = 6; y < 14; ++y) inked += picture.at(x, y).r < 60 ? 1 : 0;
    EXPECT_GT(inked, 6);
}

#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUICheckBox.h"
#include "kelvor/gui/widgets/CGUIContextMenu.h"
#include "kelvor/gui/widgets/CGUIEditBox.h"
#include "kelvor/gui/widgets/CGUIScrollBar.h"
#include "kelvor/gui/widgets/CGUISpinBox.h"
#include "kelvor/gui/widgets/CGUITabControl.h"
#include "kelvor/gui/widgets/CGUIToolBar.h"
#include "kelvor/gui/widgets/lists/CGUIComboBox.h"
#include "kelvor/gui/widgets/lists/CGUIListBox.h"
#include "kelvor/gui/widgets/lists/CGUITable.h"
#include "kelvor/gui/widgets/windows/CGUIColorSelectDialog.h"
#include "kelvor/gui/widgets/windows/CGUIFileOpenDialog.h"
#include "kelvor/gui/widgets/windows/CGUIMessageBox.h"

namespace {

/// One of every widget built so far, with the given font in every skin slot.
support::Picture drawEveryWidget(support::GlDevice& device, IGUIFont* font, std::string_view name) {
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    IGUISkin& skin = *gui.getSkin();
    // The font goes into the slots before the widgets below are added, so none of them is built
    // while the skin still holds another font.
    for (int slot = 0; slot < EGDF_COUNT; ++slot) skin.setFont(font, static_cast<EGUI_DEFAULT_FONT>(slot));
    IGUIElement* window = gui.addWindow({8, 8, 232, 230}, false, L"Window \u00e9t\u00e9");
    gui.addButton({12, 30, 100, 58}, window, 1, L"Button");
    CGUIButton* pressed = gui.addButton({110, 30, 210, 58}, window, 2, L"Pressed");
    pressed->setPressed(true);
    gui.addCheckBox(true, {12, 66, 210, 86}, window, 3, L"Check box");
    gui.addStaticText(L"A static text that wraps onto a second line.", {12, 92, 210, 124}, true, true, window, 4);
    // With the window at (8, 8), the list's corner is at (20, 138) on the screen. The callers
    // compare the pixels (40, 160) and (40, 175), both inside this list, so its place and its
    // selected row must agree with them.
    CGUIListBox* list = gui.addListBox({12, 130, 140, 210}, window, 5, true);
    for (const wchar_t* item : {L"First", L"Second", L"Third", L"Fourth", L"Fifth", L"Sixth"}) list->addItem(item);
    list->setSelected(1);
    CGUIScrollBar* bar = gui.addScrollBar(false, {150, 130, 166, 210}, window, 6);
    bar->setPos(40);
    gui.addImage({176, 130, 210, 164}, window, 7);
    CGUIMessageBox* box =
        gui.addMessageBox(L"Message box", L"Do you want to save?", false, EMBF_YES | EMBF_NO | EMBF_CANCEL, nullptr, 8);
    // The argument of move is an offset, not a place. Subtracting the current top brings the box
    // to 330 from wherever it was centred: a box at 350 is moved by -20.
    box->move({60, 330 - box->getRelativePosition().y0});  // below the window

    // Right of them: a tab control whose page holds a menu bar, a tool bar and the input widgets.
    CGUITabControl* tabs = gui.addTabControl({240, 8, 632, 330}, nullptr, true, true, 10);
    CGUITab* page = tabs->addTab(L"Widgets");
    tabs->addTab(L"\u00c9tats");
    tabs->addTab(L"Third tab");
    CGUIMenu* menu = gui.addMenu(page, 11);
    menu->addItem(L"File", -1, true, true);
    menu->addItem(L"Edit", -1, true, true);
    menu->addItem(L"Disabled", -1, false);
    CGUIToolBar* tools = gui.addToolBar(page, 12);
    tools->addButton(13, L"Tool", L"A tool");
    CGUIEditBox* edit = gui.addEditBox(L"Edit box, selected", {8, 50, 190, 72}, true, page, 14);
    gui.setFocus(edit);
    // The key event goes straight to the edit box. End with shift held extends the selection to
    // the end of the text, so that the frame has selected text to show.
    edit->onEvent(SEvent(SEvent::SKeyInput{0, EKC_END, true, true, false}));
    gui.addSpinBox(L"12.5", {200, 50, 300, 72}, page, 15)->setDecimalPlaces(2);
    CGUIComboBox* combo = gui.addComboBox({8, 80, 190, 100}, page, 16);
    combo->addItem(L"Combo entry");
    combo->addItem(L"Second entry");
    CGUITable* table = gui.addTable({8, 110, 380, 290}, page, 17, true);
    table->addColumn(L"Name");
    table->addColumn(L"Description");
    table->setColumnWidth(1, 220);
    const wchar_t* cells[][2] = {{L"Alpha", L"The first row"},
                                 {L"Beta", L"A second row with a text that is far too long for its cell"},
                                 {L"Gamma \u00e9t\u00e9", L"Third"}};
    for (std::uint32_t r = 0; r < 3; ++r) {
        table->addRow(r);
        table->setCellText(r, 0, cells[r][0]);
        table->setCellText(r, 1, cells[r][1]);
    }
    // A reference into the table, so the point below is taken from where the table really stands
    // on the screen, with the offsets of the page and the tab control included.
    const core::recti& at = table->getAbsolutePosition();
    // The height is reckoned in rows so that the click follows the font: with rows of 18 pixels it
    // falls 2 * 18 + 4 = 40 pixels below the table's top.
    table->onEvent(
        SEvent(SEvent::SMouseInput{0, at.x0 + 20, at.y0 + 2 * table->getItemHeight() + 4, 0, EMEK_LEFT_RELEASED}));

    // A context menu with an open sub-menu (one that keeps no focus, so that it stays), and the two dialogs.
    auto* context = new CGUIContextMenu(&gui, gui.getRootGUIElement(), 20, {650, 8, 750, 100}, false, false);
    // Gives up the reference that came with new. The root element the menu was built under still
    // holds it, which is why the pointer stays usable below.
    context->drop();
    context->addItem(L"Open", 1);
    context->addItem(L"Checked", 2, true, false, true);
    context->addSeparator();
    context->addItem(L"Disabled", 3, false);
    context->addItem(L"More", 4, true, true);
    // Sub-menus are looked up by position, and the separator takes one: Open is 0, Checked 1, the
    // separator 2, Disabled 3 and More 4. That More also has the command id 4 is a coincidence.
    context->getSubMenu(4)->addItem(L"Deeper");
    context->getSubMenu(4)->setVisible(true);
    // The point is in screen coordinates: the 8 is the top of the context menu, and the sub-menu's
    // own top gives the height of the row it belongs to. Changing the menu's rectangle means
    // changing this line too.
    context->highlight({700, 8 + context->getSubMenu(4)->getRelativePosition().y0 + 2}, true);
    CGUIColorSelectDialog* colors = gui.addColorSelectDialog(L"Colour", false, nullptr, 18);
    // Brings the dialog's corner to (660, 450). The test with the built-in font samples the colour
    // ring at (680 + 64, 470 + 4 + 15) = (744, 489), which is 84 pixels across and 39 down from
    // that corner, so the two places must change together.
    colors->move({660 - colors->getRelativePosition().x0, 450 - colors->getRelativePosition().y0});
    CGUIFileOpenDialog* files = gui.addFileOpenDialog(L"Open a file", false, nullptr, 19);
    files->move({260 - files->getRelativePosition().x0, 470 - files->getRelativePosition().y0});
    // Dialogs were added since the edit box last got the focus, so it is given back just before
    // the frame is drawn.
    gui.setFocus(edit);
    device.beginFrame({40, 60, 90});
    gui.drawAll();
    return device.endFrame(name);
}

}  // namespace

TEST(GuiFrame, DrawsEveryWidgetInTheBuiltInFont) {
    support::GlDevice device({1024, 768});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    const support::Picture picture = drawEveryWidget(device, gui.getBuiltInFont(), "gui-widgets-built-in");
    // Read after the frame has ended, so that errors from building the widgets and from drawing
    // them both count.
    EXPECT_EQ(device.log.errors(), std::vector<std::string>{});
    // The list box's background is the skin's highlight colour, and its selected row is marked.
    EXPECT_NE(picture.at(40, 160), picture.at(40, 175));
    // The top of the colour ring is red: hue 0 lies straight up.
    const support::Pixel top = picture.at(680 + 64, 470 + 4 + 15);
    EXPECT_GT(top.r, 200) << top;
    EXPECT_LT(top.g, 80) << top;
}

TEST(GuiFrame, DrawsEveryWidgetInATrueTypeFont) {
    support::GlDevice device({1024, 768});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    IGUIFont* font = gui.getTTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12);
    // Stops here, since drawEveryWidget would otherwise put a null font into every slot of the
    // skin.
    ASSERT_NE(font, nullptr);
    const support::Picture picture = drawEveryWidget(device, font, "gui-widgets-truetype");
    EXPECT_EQ(device.log.errors(), std::vector<std::string>{});
    // The list stands in the same rectangle whatever the font, so the two points used for the
    // built-in font serve here as well.
    EXPECT_NE(picture.at(40, 160), picture.at(40, 175));
}

// The classic skin's raised pane, pixel by pixel as its layers give it: dark shadow outermost on the right and bottom,
// highlight on the left and top, then the shadow, then the face. The metallic face runs from the face colour on the
// left to its mix with the dark shadow on the right, since corner colours go upper left, lower left, upper right,
// lower right.
TEST(GuiFrame, PanesAreLayeredAsTheSkinDescribesThem) {
    support::GlDevice device({64, 48});
    IGUIEnvironment& gui = *device->getGUIEnvironment();
    // Four colours that differ clearly from each other and from the black clear colour, so a layer
    // that is missing or out of order changes the sampled pixels.
    const video::SColor dark{20, 0, 0}, shadow{0, 90, 0}, face{0, 0, 160}, highlight{250, 250, 0};
    for (EGUI_SKIN_TYPE type : {EGST_WINDOWS_CLASSIC, EGST_WINDOWS_METALLIC}) {
        // A skin made for this round only and never set on the environment; adopt takes over the
        // reference that createSkin hands out.
        const auto skin = adopt(gui.createSkin(type));
        skin->setColor(EGDC_3D_DARK_SHADOW, dark);
        skin->setColor(EGDC_3D_SHADOW, shadow);
        skin->setColor(EGDC_3D_FACE, face);
        skin->setColor(EGDC_3D_HIGH_LIGHT, highlight);
        device.beginFrame({0, 0, 0});
        device->getVideoDriver()->beginScene2D();
        // Right and bottom edges are exclusive: the pane covers the columns 10 to 49 and the rows
        // 10 to 29, so the outermost samples are taken at 49 and 29.
        skin->draw3DButtonPaneStandard(nullptr, {10, 10, 50, 30});
        device->getVideoDriver()->endScene2D();
        const support::Picture picture = device.endFrame();
        // Leaves the pixel's alpha out, so that the result compares equal to colours built from
        // three components.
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
            // Both samples lie a little inside the ends of the gradient, where the colour has
            // already moved on slightly from the corner value; the tolerance of 8 takes that up.
            EXPECT_TRUE(picture.at(12, 20).isNear({face.r, face.g, face.b}, 8)) << picture.at(12, 20);
            EXPECT_TRUE(picture.at(46, 20).isNear({right.r, right.g, right.b}, 8)) << picture.at(46, 20);
        }
    }
}

// Text drawn into a texture lies over what the texture held, its border glyphs (drawn one by one into the texture)
// around the glyphs in their own colour.
TEST(GuiFrame, ATrueTypeTextDrawnIntoATextureKeepsItsContentsAndItsBorder) {
    support::GlDevice device({64, 32});
    video::IVideoDriver& driver = device.driver();
    auto* font = static_cast<CGUITTFont*>(
        device->getGUIEnvironment()->getTTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24));
    // The cast above leaves a null pointer null, so checking after it is enough.
    ASSERT_NE(font, nullptr);
    font->setBorder(10, {255, 0, 0, 255});
    const boost::intrusive_ptr<video::ITexture> canvas = driver.getTextureManager()->addTexture(
        "canvas", {.format = video::E_PIXEL_FORMAT::R8G8B8A8, .width = 64, .height = 32, .isRenderTarget = true},
        false);
    ASSERT_NE(canvas, nullptr);
    const auto target = driver.createRenderTarget(canvas);
    // The texture is filled with opaque blue through a render target of its own. The target is
    // popped before beginFrame, so the frame is not drawn into the canvas.
    ASSERT_TRUE(driver.pushRenderTarget(target));
    driver.setClearColor({0, 0, 255, 255});
    driver.clearBuffers(video::ClearBuffer::Color);
    driver.popRenderTarget();

    device.beginFrame({0, 0, 0});
    // The text is drawn into the texture before the 2D scene opens, and the canvas is shown only
    // afterwards. The rectangle is the whole texture, with the letter centred both ways.
    font->drawInTexture(L"H", canvas.get(), {0, 0, 64, 32}, {255, 255, 255, 255}, true, true);
    driver.beginScene2D();
    // Drawn at the origin, so the pixel (x, y) of the picture is the pixel (x, y) of the texture.
    video::C2DDriver::draw2DImage(&driver, canvas, core::position2di{0, 0});
    driver.endScene2D();
    const support::Picture picture = device.endFrame("gui-text-in-texture");
    EXPECT_EQ(device.log.errors(), std::vector<std::string>{});

    int white = 0, red = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const support::Pixel p = picture.at(x, y);
            white += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
            // The comparison with blue keeps faint border pixels out. Red covering the blue by 60
            // percent gives about r = 153 and b = 102; that passes the first test, but 153 is not
            // above 162, so it is not counted.
            red += p.r > 150 && p.g < 100 && p.r > p.b + 60 ? 1 : 0;
        }
    EXPECT_GT(white, 20);
    EXPECT_GT(red, 20);
    // The centred letter does not reach the corners, so they must still hold the blue from before
    // the text.
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 31}, {63, 31}})
        EXPECT_EQ(picture.at(x, y), (support::Pixel{0, 0, 255, 255})) << x << ' ' << y;
}
