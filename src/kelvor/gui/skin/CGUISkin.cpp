/*
 * Keeps the look of the GUI in tables of colours, sizes, texts, icons and fonts, and paints panes,
 * buttons, tabs and title bars from them as stacks of plain or shaded rectangles. The skin type
 * given to the constructor picks the starting tables and, with the gradient flag, the branches
 * that the painters take. The public painters check for a driver and then go through fill, shade,
 * buttonFace and frame, which do not check it themselves. Later layers cover earlier ones, so the
 * order of the calls decides which edge lines stay visible.
 */
#include "kelvor/gui/skin/CGUISkin.h"

#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/video/driver/C2DDriver.h"

namespace kelvor::gui {

const char* const GUISkinTypeNames[EGST_COUNT + 1] = {"windowsClassic", "windowsMetallic", "burning", "unknown",
                                                      nullptr};

// These names are the keys under which serializeAttributes writes the colours and
// deserializeAttributes looks them up, paired with m_colors by position. Renaming one cuts it off
// from values saved before; moving one without its enumerator swaps two colours. The size, text
// and icon names below work the same way.
const char* const GUISkinColorNames[EGDC_COUNT + 1] = {
    "3DDarkShadow",      "3DShadow",      "3DFace",         "3DHighlight",     "3DLight",
    "ActiveBorder",      "ActiveCaption", "AppWorkspace",   "ButtonText",      "GrayText",
    "Highlight",         "HighlightText", "InactiveBorder", "InactiveCaption", "ToolTip",
    "ToolTipBackground", "ScrollBar",     "Window",         "WindowSymbol",    "Icon",
    "IconHighlight",     nullptr,
};

const char* const GUISkinSizeNames[EGDS_COUNT + 1] = {
    "ScrollBarSize", "MenuHeight",   "WindowButtonWidth", "CheckBoxWidth", "MessageBoxWidth", "MessageBoxHeight",
    "ButtonWidth",   "ButtonHeight", "TextDistanceX",     "TextDistanceY", nullptr,
};

const char* const GUISkinTextNames[EGDT_COUNT + 1] = {
    "MessageBoxOkay",       "MessageBoxCancel",     "MessageBoxYes",       "MessageBoxNo", "WindowButtonClose",
    "WindowButtonMaximize", "WindowButtonMinimize", "WindowButtonRestore", nullptr,
};

const char* const GUISkinIconNames[EGDI_COUNT + 1] = {
    "windowMaximize", "windowRestore",   "windowClose",        "windowMinimize", "windowResize",    "cursorUp",
    "cursorDown",     "cursorLeft",      "cursorRight",        "menuMore",       "checkBoxChecked", "dropDown",
    "smallCursorUp",  "smallCursorDown", "radioButtonChecked", "moreLeft",       "moreRight",       "moreUp",
    "moreDown",       "expand",          "collapse",           "file",           "directory",       nullptr,
};

namespace {

using video::SColor;

// Red, green, blue, alpha; the first table for the classic and metallic looks, the second for the others.
constexpr std::array<SColor, EGDC_COUNT> ClassicColors = {{
    {50, 50, 50, 101},    {130, 130, 130, 101}, {210, 210, 210, 101}, {255, 255, 255, 101}, {210, 210, 210, 101},
    {16, 14, 115, 101},   {255, 255, 255, 200}, {100, 100, 100, 101}, {10, 10, 10, 240},    {130, 130, 130, 240},
    {8, 36, 107, 101},    {255, 255, 255, 240}, {165, 165, 165, 101}, {210, 210, 210, 101}, {0, 0, 0, 200},
    {255, 255, 225, 200}, {230, 230, 230, 101}, {255, 255, 255, 101}, {10, 10, 10, 200},    {255, 255, 255, 200},
    {8, 36, 107, 200},
}};
constexpr std::array<SColor, EGDC_COUNT> BurningColors = {{
    {118, 121, 130, 96},  {228, 232, 241, 80},  {203, 210, 217, 192}, {199, 204, 220, 64},  {46, 49, 58, 128},
    {64, 64, 64, 128},    {208, 208, 208, 240}, {100, 100, 100, 192}, {22, 22, 22, 208},    {20, 20, 20, 60},
    {96, 96, 96, 108},    {224, 224, 224, 208}, {165, 165, 165, 240}, {210, 210, 210, 240}, {15, 32, 51, 240},
    {203, 210, 217, 192}, {224, 224, 224, 240}, {240, 240, 240, 240}, {22, 22, 22, 208},    {22, 22, 22, 208},
    {96, 96, 96, 208},
}};
constexpr std::array<std::int32_t, EGDS_COUNT> ClassicSizes = {14, 30, 15, 18, 500, 200, 80, 30, 2, 0};
// Differs from the classic sizes in the menu height, 48 against 30, and in the text distances, 3
// and 2 against 2 and 0.
constexpr std::array<std::int32_t, EGDS_COUNT> BurningSizes = {14, 48, 15, 18, 500, 200, 80, 30, 3, 2};
constexpr std::array<const wchar_t*, EGDT_COUNT> DefaultTexts = {L"OK",    L"Cancel",   L"Yes",      L"No",
                                                                 L"Close", L"Maximize", L"Minimize", L"Restore"};
// Sprites of the built-in font's bank; "cursorRight" and "menuMore" share one.
constexpr std::array<std::uint32_t, EGDI_COUNT> DefaultIcons = {
    225, 226, 227, 228, 242, 229, 230, 231, 232, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 243, 244, 245, 246};

constexpr SColor White{255, 255, 255, 255};
constexpr SColor OpaqueBlack{0, 0, 0, 255};

SColor mix(SColor c, SColor d, float f) {
    return c.getInterpolated(d, f);
}

}  // namespace

// A type past EGST_BURNING_SKIN gets the burning colours and sizes, but no gradient and none of
// the burning branches, so it is painted flat like the classic skin. Fonts and sprite bank are not
// set here: until setSpriteBank is called, drawIcon draws nothing.
CGUISkin::CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver)
    : m_colors(type <= EGST_WINDOWS_METALLIC ? ClassicColors : BurningColors),
      m_sizes(type <= EGST_WINDOWS_METALLIC ? ClassicSizes : BurningSizes),
      m_icons(DefaultIcons),
      m_driver(driver),
      m_useGradient(type == EGST_WINDOWS_METALLIC || type == EGST_BURNING_SKIN),
      m_type(type) {
    for (std::size_t i = 0; i < m_texts.size(); ++i) m_texts[i] = DefaultTexts[i];
}

// The getters and setters take any value of the enum: out of range, a getter gives a fallback and
// a setter changes nothing.
SColor CGUISkin::getColor(EGUI_DEFAULT_COLOR which) const {
    return which >= 0 && which < EGDC_COUNT ? m_colors[which] : SColor{};
}

void CGUISkin::setColor(EGUI_DEFAULT_COLOR which, SColor value) {
    if (which >= 0 && which < EGDC_COUNT) m_colors[which] = value;
}

std::int32_t CGUISkin::getSize(EGUI_DEFAULT_SIZE which) const {
    return which >= 0 && which < EGDS_COUNT ? m_sizes[which] : 0;
}

void CGUISkin::setSize(EGUI_DEFAULT_SIZE which, std::int32_t size) {
    if (which >= 0 && which < EGDS_COUNT) m_sizes[which] = size;
}

// Out of range gives the first text, "OK" unless it was changed, so the result is never null. The
// pointer leads into the skin's own string and holds until that text is set again.
const wchar_t* CGUISkin::getDefaultText(EGUI_DEFAULT_TEXT which) const {
    return m_texts[which >= 0 && which < EGDT_COUNT ? which : 0].c_str();
}

void CGUISkin::setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* text) {
    if (which >= 0 && which < EGDT_COUNT) m_texts[which] = text ? text : L"";
}

// An empty slot or a value out of range falls back to the default font, which is itself null until
// one is set.
IGUIFont* CGUISkin::getFont(EGUI_DEFAULT_FONT which) const {
    if (which > EGDF_DEFAULT && which < EGDF_COUNT && m_fonts[which]) return m_fonts[which].get();
    return m_fonts[EGDF_DEFAULT].get();
}

// Setting null empties the slot, after which getFont answers with the default font for it.
void CGUISkin::setFont(IGUIFont* font, EGUI_DEFAULT_FONT which) {
    if (which >= 0 && which < EGDF_COUNT) m_fonts[which] = font;
}

IGUISpriteBank* CGUISkin::getSpriteBank() const {
    return m_spriteBank.get();
}

// The icon table is left alone. Its default numbers belong to the built-in font's bank, so a bank
// with another layout also needs setIcon calls.
void CGUISkin::setSpriteBank(IGUISpriteBank* bank) {
    m_spriteBank = bank;
}

// The fallback 0 is a sprite index like any other, so a caller cannot tell it from a real entry.
std::uint32_t CGUISkin::getIcon(EGUI_DEFAULT_ICON icon) const {
    return icon >= 0 && icon < EGDI_COUNT ? m_icons[icon] : 0;
}

void CGUISkin::setIcon(EGUI_DEFAULT_ICON icon, std::uint32_t index) {
    if (icon >= 0 && icon < EGDI_COUNT) m_icons[icon] = index;
}

// Type, gradient flag, fonts and sprite bank are not written, so what is saved is the four tables
// and not the whole skin.
void CGUISkin::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    for (std::int32_t i = 0; i < EGDC_COUNT; ++i) out->addColor(GUISkinColorNames[i], m_colors[i]);
    for (std::int32_t i = 0; i < EGDS_COUNT; ++i) out->addInt(GUISkinSizeNames[i], m_sizes[i]);
    for (std::int32_t i = 0; i < EGDT_COUNT; ++i) out->addString(GUISkinTextNames[i], m_texts[i].c_str());
    for (std::int32_t i = 0; i < EGDI_COUNT; ++i)
        out->addInt(GUISkinIconNames[i], static_cast<std::int32_t>(m_icons[i]));
}

// Every entry is overwritten, with no test for whether its name is present; a missing one takes
// whatever the attribute getter returns. Since the type is not read, the skin keeps the painting
// style that its constructor chose.
void CGUISkin::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    for (std::int32_t i = 0; i < EGDC_COUNT; ++i) m_colors[i] = in->getColor(GUISkinColorNames[i]);
    for (std::int32_t i = 0; i < EGDS_COUNT; ++i) m_sizes[i] = boundFileCoordinate(in->getInt(GUISkinSizeNames[i]));
    for (std::int32_t i = 0; i < EGDT_COUNT; ++i) m_texts[i] = in->getStringW(GUISkinTextNames[i]);
    for (std::int32_t i = 0; i < EGDI_COUNT; ++i)
        m_icons[i] = static_cast<std::uint32_t>(in->getInt(GUISkinIconNames[i]));
}

// Needs a driver, which the callers have checked. Right and lower bounds are exclusive throughout
// the painters: x1 - 1 to x1 is a strip one pixel wide.
void CGUISkin::fill(const core::recti& rect, SColor c, const core::recti* clip) const {
    video::C2DDriver::draw2DRectangle(m_driver, c, rect, clip);
}

void CGUISkin::shade(const core::recti& rect, SColor upperLeft, SColor lowerLeft, SColor upperRight, SColor lowerRight,
                     const core::recti* clip) const {
    // The corners go in two pairs. Colours given as a, a, b, b change along one axis, and as t, v,
    // t, v along the other; both patterns are used below.
    video::C2DDriver::draw2DRectangle(m_driver, rect, upperLeft, lowerLeft, upperRight, lowerRight, clip);
}

// The face of a button, raised or pressed: shaded towards the dark shadow with the gradient.
void CGUISkin::buttonFace(const core::recti& face, const core::recti* clip) const {
    if (!m_useGradient) {
        fill(face, color(EGDC_3D_FACE), clip);
        return;
    }
    const SColor m = mix(color(EGDC_3D_FACE), color(EGDC_3D_DARK_SHADOW), 0.4f);
    shade(face, color(EGDC_3D_FACE), color(EGDC_3D_FACE), m, m, clip);
}

void CGUISkin::draw3DButtonPaneStandard(IGUIElement* element, const core::recti& r, const core::recti* clip) {
    if (!m_driver) return;
    // The burning button is a sunken pane one pixel larger on each side, so it paints outside r:
    // (0, 0, 80, 30) becomes (-1, -1, 81, 31). A clip equal to r would cut off its outer edge.
    if (m_type == EGST_BURNING_SKIN) {
        draw3DSunkenPane(element, mix(color(EGDC_WINDOW), White, 0.9f), false, true,
                         {r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, clip);
        return;
    }
    // Each layer leaves a strip of the one below. For (0, 0, 80, 30) the dark shadow remains in
    // column 79 and row 29, the highlight in column 0 and row 0, the shadow in column 78 and row
    // 28, and the face fills (1, 1, 78, 28).
    fill(r, color(EGDC_3D_DARK_SHADOW), clip);
    fill({r.x0, r.y0, r.x1 - 1, r.y1 - 1}, color(EGDC_3D_HIGH_LIGHT), clip);
    fill({r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, color(EGDC_3D_SHADOW), clip);
    buttonFace({r.x0 + 1, r.y0 + 1, r.x1 - 2, r.y1 - 2}, clip);
}

// Highlight and dark shadow trade places against the raised button. The face keeps its size but
// moves by one pixel right and down, from (1, 1, 78, 28) to (2, 2, 79, 29) for a button of 80 by
// 30, which makes it look pushed in. The burning skin has no branch of its own here.
void CGUISkin::draw3DButtonPanePressed(IGUIElement*, const core::recti& r, const core::recti* clip) {
    if (!m_driver) return;
    fill(r, color(EGDC_3D_HIGH_LIGHT), clip);
    fill({r.x0, r.y0, r.x1 - 1, r.y1 - 1}, color(EGDC_3D_DARK_SHADOW), clip);
    fill({r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, color(EGDC_3D_SHADOW), clip);
    buttonFace({r.x0 + 2, r.y0 + 2, r.x1 - 1, r.y1 - 1}, clip);
}

void CGUISkin::draw3DSunkenPane(IGUIElement*, SColor background, bool flat, bool fillBackground, const core::recti& r,
                                const core::recti* clip) {
    if (!m_driver) return;
    if (flat) {
        if (fillBackground) fill(r, background, clip);
        // The shadow strips come first, so the highlight strips painted over them take the
        // upper-right and lower-left corners.
        fill({r.x0, r.y0, r.x1, r.y0 + 1}, color(EGDC_3D_SHADOW), clip);
        fill({r.x0, r.y0, r.x0 + 1, r.y1}, color(EGDC_3D_SHADOW), clip);
        fill({r.x1 - 1, r.y0, r.x1, r.y1}, color(EGDC_3D_HIGH_LIGHT), clip);
        fill({r.x0, r.y1 - 1, r.x1, r.y1}, color(EGDC_3D_HIGH_LIGHT), clip);
        return;
    }
    if (fillBackground) fill(r, color(EGDC_3D_HIGH_LIGHT), clip);
    // Nested layers again, now with the shadows on the upper and left sides. The background starts
    // two pixels in: a pane of 100 by 20 leaves it (2, 2, 98, 18).
    fill({r.x0, r.y0, r.x1 - 1, r.y1 - 1}, color(EGDC_3D_SHADOW), clip);
    fill({r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, color(EGDC_3D_LIGHT), clip);
    fill({r.x0 + 1, r.y0 + 1, r.x1 - 2, r.y1 - 2}, color(EGDC_3D_DARK_SHADOW), clip);
    fill({r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2}, background, clip);
}

// The frame of windows and menus: light on the upper and left edges, two shadows on the others.
void CGUISkin::frame(const core::recti& r, const core::recti* clip) const {
    // Paints edge strips and leaves the middle untouched; the callers fill it from one pixel in at
    // the upper left to two pixels in at the lower right. The dark strips follow the light ones
    // and so take the two corners that they share.
    fill({r.x0, r.y0, r.x1, r.y0 + 1}, color(EGDC_3D_HIGH_LIGHT), clip);
    fill({r.x0, r.y0, r.x0 + 1, r.y1}, color(EGDC_3D_HIGH_LIGHT), clip);
    fill({r.x1 - 1, r.y0, r.x1, r.y1}, color(EGDC_3D_DARK_SHADOW), clip);
    fill({r.x1 - 2, r.y0 + 1, r.x1 - 1, r.y1 - 1}, color(EGDC_3D_SHADOW), clip);
    fill({r.x0, r.y1 - 1, r.x1, r.y1}, color(EGDC_3D_DARK_SHADOW), clip);
    fill({r.x0 + 1, r.y1 - 2, r.x1 - 1, r.y1 - 1}, color(EGDC_3D_SHADOW), clip);
}

// The title bar's rectangle is returned whether or not the bar is drawn, so a caller can lay out
// its content either way. Without a driver the result is r itself.
core::recti CGUISkin::draw3DWindowBackground(IGUIElement*, bool drawTitleBar, SColor titleBarColor,
                                             const core::recti& r, const core::recti* clip) {
    if (!m_driver) return r;
    frame(r, clip);
    const core::recti inside{r.x0 + 1, r.y0 + 1, r.x1 - 2, r.y1 - 2};
    if (!m_useGradient) {
        fill(inside, color(EGDC_3D_FACE), clip);
    } else if (m_type == EGST_BURNING_SKIN) {
        const SColor a = mix(color(EGDC_WINDOW), White, 0.9f);
        const SColor b = mix(color(EGDC_WINDOW), White, 0.8f);
        shade(inside, a, a, b, b, clip);
    } else {
        // One corner is darker here, whereas the burning branch changes colour between two pairs
        // of corners.
        shade(inside, color(EGDC_3D_FACE), color(EGDC_3D_FACE), color(EGDC_3D_FACE), color(EGDC_3D_SHADOW), clip);
    }
    // The height follows the window button size, plus 2: with the default 15 and r at (0, 0, 200,
    // 100), the bar is (2, 2, 198, 19).
    const core::recti titleBar{r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y0 + 4 + getSize(EGDS_WINDOW_BUTTON_WIDTH)};
    if (drawTitleBar) {
        const SColor t = titleBarColor;
        if (m_type == EGST_BURNING_SKIN) {
            const SColor u = mix(t, White, 0.8f);
            shade(titleBar, t, t, u, u, clip);
        } else {
            // The bar shades towards black here and towards white in the burning skin, and along
            // the other axis.
            const SColor v = mix(t, OpaqueBlack, 0.2f);
            shade(titleBar, t, v, t, v, clip);
        }
    }
    return titleBar;
}

void CGUISkin::draw3DMenuPane(IGUIElement* element, const core::recti& r, const core::recti* clip) {
    if (!m_driver) return;
    if (m_type == EGST_BURNING_SKIN) {
        // The pane starts three pixels higher, and the button pane adds one more on each side: a
        // menu at y0 = 48 is painted from 44.
        draw3DButtonPaneStandard(element, {r.x0, r.y0 - 3, r.x1, r.y1}, clip);
        return;
    }
    frame(r, clip);
    const core::recti inside{r.x0 + 1, r.y0 + 1, r.x1 - 2, r.y1 - 2};
    if (!m_useGradient)
        fill(inside, color(EGDC_3D_FACE), clip);
    else
        shade(inside, color(EGDC_3D_FACE), color(EGDC_3D_FACE), color(EGDC_3D_SHADOW), color(EGDC_3D_SHADOW), clip);
}

void CGUISkin::draw3DToolBar(IGUIElement*, const core::recti& r, const core::recti* clip) {
    if (!m_driver) return;
    fill({r.x0, r.y1 - 1, r.x1, r.y1}, color(EGDC_3D_SHADOW), clip);
    if (!m_useGradient) {
        fill({r.x0, r.y0, r.x1, r.y1 - 1}, color(EGDC_3D_FACE), clip);
    } else if (m_type == EGST_BURNING_SKIN) {
        SColor s = color(EGDC_3D_SHADOW);
        // Raises the alpha to at least 240 so that the bar is nearly opaque; the burning default
        // of 80 (0x50) becomes 240 (0xF0). The change is made to a copy, and the skin's colour
        // keeps its own alpha.
        s.a |= 0xF0;
        // Covers the whole of r, including the line painted above; the other two branches stop one
        // pixel short to keep that line clear.
        shade(r, color(EGDC_3D_FACE), s, color(EGDC_3D_FACE), s, clip);
    } else {
        shade({r.x0, r.y0, r.x1, r.y1 - 1}, color(EGDC_3D_FACE), color(EGDC_3D_FACE), color(EGDC_3D_SHADOW),
              color(EGDC_3D_SHADOW), clip);
    }
}

// The flag for the active tab is not used, so both states look alike. Any alignment other than
// EGUIA_UPPERLEFT is painted as a tab below its body.
void CGUISkin::draw3DTabButton(IGUIElement*, bool, const core::recti& r, const core::recti* clip,
                               EGUI_ALIGNMENT alignment) {
    if (!m_driver) return;
    if (alignment == EGUIA_UPPERLEFT) {
        // The upper strip stops short of both ends and the dark right strip begins two pixels
        // down, which rounds the upper corners. No line closes the lower side, where the tab meets
        // its body.
        fill({r.x0 + 1, r.y0, r.x1 - 2, r.y0 + 1}, color(EGDC_3D_HIGH_LIGHT), clip);
        fill({r.x0, r.y0 + 1, r.x0 + 1, r.y1}, color(EGDC_3D_HIGH_LIGHT), clip);
        fill({r.x0 + 1, r.y0 + 1, r.x1 - 2, r.y1}, color(EGDC_3D_FACE), clip);
        fill({r.x1 - 2, r.y0 + 1, r.x1 - 1, r.y1}, color(EGDC_3D_SHADOW), clip);
        fill({r.x1 - 1, r.y0 + 2, r.x1, r.y1}, color(EGDC_3D_DARK_SHADOW), clip);
    } else {
        // The same shape turned over: the bright line lies at the bottom, and the upper side stays
        // open.
        fill({r.x0 + 1, r.y1 - 1, r.x1 - 2, r.y1}, color(EGDC_3D_HIGH_LIGHT), clip);
        fill({r.x0, r.y0, r.x0 + 1, r.y1 - 1}, color(EGDC_3D_HIGH_LIGHT), clip);
        fill({r.x0 + 1, r.y0 - 1, r.x1 - 2, r.y1 - 1}, color(EGDC_3D_FACE), clip);
        fill({r.x1 - 2, r.y0 - 1, r.x1 - 1, r.y1 - 1}, color(EGDC_3D_SHADOW), clip);
        fill({r.x1 - 1, r.y0 - 1, r.x1, r.y1 - 2}, color(EGDC_3D_DARK_SHADOW), clip);
    }
}

void CGUISkin::draw3DTabBody(IGUIElement*, bool border, bool background, const core::recti& r, const core::recti* clip,
                             std::int32_t tabHeight, EGUI_ALIGNMENT alignment) {
    if (!m_driver) return;
    // -1 asks for the skin's button height, 30 by default. With r at (0, 0, 100, 200) and tabs on
    // top, the side lines then run from y = 32 to 200 and the face is (1, 32, 99, 199).
    const std::int32_t h = tabHeight == -1 ? getSize(EGDS_BUTTON_HEIGHT) : tabHeight;
    const bool onTop = alignment == EGUIA_UPPERLEFT;
    if (border) {
        // Three sides get a line; the side towards the tabs gets none, so that no line here
        // separates them from the body.
        if (onTop) {
            fill({r.x0, r.y0 + h + 2, r.x0 + 1, r.y1}, color(EGDC_3D_HIGH_LIGHT), clip);
            fill({r.x1 - 1, r.y0 + h + 2, r.x1, r.y1}, color(EGDC_3D_SHADOW), clip);
            fill({r.x0, r.y1 - 1, r.x1, r.y1}, color(EGDC_3D_SHADOW), clip);
        } else {
            fill({r.x0, r.y0, r.x0 + 1, r.y1 - h - 2}, color(EGDC_3D_HIGH_LIGHT), clip);
            fill({r.x1 - 1, r.y0, r.x1, r.y1 - h - 2}, color(EGDC_3D_SHADOW), clip);
            fill({r.x0, r.y0, r.x1, r.y0 + 1}, color(EGDC_3D_HIGH_LIGHT), clip);
        }
    }
    if (background) {
        const core::recti inside = onTop ? core::recti{r.x0 + 1, r.y0 + h + 2, r.x1 - 1, r.y1 - 1}
                                         : core::recti{r.x0 + 1, r.y0 - 1, r.x1 - 1, r.y1 - h - 2};
        if (!m_useGradient)
            fill(inside, color(EGDC_3D_FACE), clip);
        else
            shade(inside, color(EGDC_3D_FACE), color(EGDC_3D_FACE), color(EGDC_3D_SHADOW), color(EGDC_3D_SHADOW), clip);
    }
}

// Needs a sprite bank as well as a driver, and quietly draws nothing without either. An icon out
// of range is drawn as sprite 0, because getIcon falls back to it.
void CGUISkin::drawIcon(IGUIElement*, EGUI_DEFAULT_ICON icon, const core::position2di& position,
                        std::uint32_t startTime, std::uint32_t currentTime, bool loop, const core::recti* clip) {
    if (!m_driver || !m_spriteBank) return;
    m_spriteBank->draw2DSprite(getIcon(icon), position, clip, OpaqueBlack, startTime, currentTime, loop, true);
}

void CGUISkin::draw2DRectangle(IGUIElement*, const SColor& c, const core::recti& r, const core::recti* clip) {
    // fill does not test the driver, so this public entry has to.
    if (m_driver) fill(r, c, clip);
}

}  // namespace kelvor::gui
