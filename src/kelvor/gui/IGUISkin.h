/*
 * Gives GUI code a set of numbered slots for its looks, and an abstract class that answers for
 * them. Separate enumerations number the colours, sizes, texts, icons and fonts from 0, and
 * IGUISkin has a getter and a setter for each kind, so a widget names a role and leaves the value
 * to the skin in use. Icons are plain numbers kept beside one sprite bank. The drawing calls take
 * a rectangle or a position plus an optional clip rectangle, which is null by default.
 */
#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/rect.h"
#include "kelvor/gui/GUITypes.h"
#include "kelvor/io/IAttributeExchangingObject.h"

#include <cstdint>

namespace kelvor::gui {

// These three are used here only through pointers, so their headers are not needed. Code that
// calls into a returned font or sprite bank has to include the matching header itself.
class IGUIElement;
class IGUIFont;
class IGUISpriteBank;

enum EGUI_SKIN_TYPE : std::int32_t {
    EGST_WINDOWS_CLASSIC = 0,
    EGST_WINDOWS_METALLIC,
    EGST_BURNING_SKIN,
    // This value lies below EGST_COUNT, so it takes part in the count like a real skin type, and
    // it is what getType answers by default.
    EGST_UNKNOWN,
    EGST_COUNT,
};
// The bound is derived from the count: four types give five entries. A new type changes the
// declared size, and the definition must keep the same bound.
extern const char* const GUISkinTypeNames[EGST_COUNT + 1];

enum EGUI_DEFAULT_COLOR : std::int32_t {
    EGDC_3D_DARK_SHADOW = 0,
    EGDC_3D_SHADOW,
    EGDC_3D_FACE,
    EGDC_3D_HIGH_LIGHT,
    EGDC_3D_LIGHT,
    EGDC_ACTIVE_BORDER,
    EGDC_ACTIVE_CAPTION,
    EGDC_APP_WORKSPACE,
    EGDC_BUTTON_TEXT,
    EGDC_GRAY_TEXT,
    EGDC_HIGH_LIGHT,
    EGDC_HIGH_LIGHT_TEXT,
    EGDC_INACTIVE_BORDER,
    EGDC_INACTIVE_CAPTION,
    EGDC_TOOLTIP,
    EGDC_TOOLTIP_BACKGROUND,
    EGDC_SCROLLBAR,
    EGDC_WINDOW,
    EGDC_WINDOW_SYMBOL,
    EGDC_ICON,
    EGDC_ICON_HIGH_LIGHT,
    // Has to stay last: at 21 it sizes GUISkinColorNames to 22 entries. A colour inserted further
    // up renumbers all that follow it, which matters wherever a slot is kept as a number.
    EGDC_COUNT,
};
extern const char* const GUISkinColorNames[EGDC_COUNT + 1];

enum EGUI_DEFAULT_SIZE : std::int32_t {
    EGDS_SCROLLBAR_SIZE = 0,
    EGDS_MENU_HEIGHT,
    EGDS_WINDOW_BUTTON_WIDTH,
    EGDS_CHECK_BOX_WIDTH,
    EGDS_MESSAGE_BOX_WIDTH,
    EGDS_MESSAGE_BOX_HEIGHT,
    EGDS_BUTTON_WIDTH,
    EGDS_BUTTON_HEIGHT,
    EGDS_TEXT_DISTANCE_X,
    EGDS_TEXT_DISTANCE_Y,
    EGDS_COUNT,
};
extern const char* const GUISkinSizeNames[EGDS_COUNT + 1];

enum EGUI_DEFAULT_TEXT : std::int32_t {
    EGDT_MSG_BOX_OK = 0,
    EGDT_MSG_BOX_CANCEL,
    EGDT_MSG_BOX_YES,
    EGDT_MSG_BOX_NO,
    EGDT_WINDOW_CLOSE,
    EGDT_WINDOW_MAXIMIZE,
    EGDT_WINDOW_MINIMIZE,
    EGDT_WINDOW_RESTORE,
    EGDT_COUNT,
};
extern const char* const GUISkinTextNames[EGDT_COUNT + 1];

enum EGUI_DEFAULT_ICON : std::int32_t {
    EGDI_WINDOW_MAXIMIZE = 0,
    EGDI_WINDOW_RESTORE,
    EGDI_WINDOW_CLOSE,
    EGDI_WINDOW_MINIMIZE,
    EGDI_WINDOW_RESIZE,
    EGDI_CURSOR_UP,
    EGDI_CURSOR_DOWN,
    EGDI_CURSOR_LEFT,
    EGDI_CURSOR_RIGHT,
    EGDI_MENU_MORE,
    EGDI_CHECK_BOX_CHECKED,
    EGDI_DROP_DOWN,
    EGDI_SMALL_CURSOR_UP,
    EGDI_SMALL_CURSOR_DOWN,
    EGDI_RADIO_BUTTON_CHECKED,
    EGDI_MORE_LEFT,
    EGDI_MORE_RIGHT,
    EGDI_MORE_UP,
    EGDI_MORE_DOWN,
    EGDI_EXPAND,
    EGDI_COLLAPSE,
    EGDI_FILE,
    EGDI_DIRECTORY,
    // The count is 23, so GUISkinIconNames has 24 entries.
    EGDI_COUNT,
};
extern const char* const GUISkinIconNames[EGDI_COUNT + 1];

enum EGUI_DEFAULT_FONT : std::int32_t {
    EGDF_DEFAULT = 0,
    EGDF_BUTTON,
    EGDF_WINDOW,
    EGDF_MENU,
    EGDF_TOOLTIP,
    EGDF_COUNT,
};

/// The look of the GUI: colours, sizes, texts, icons, fonts, and the drawing of panes, borders and tabs that every
/// widget uses. Without a driver nothing is drawn. The element arguments are for skins that vary by element.
class IGUISkin : public virtual io::IAttributeExchangingObject {
public:
    virtual video::SColor getColor(EGUI_DEFAULT_COLOR color) const = 0;
    virtual void setColor(EGUI_DEFAULT_COLOR which, video::SColor color) = 0;
    virtual std::int32_t getSize(EGUI_DEFAULT_SIZE size) const = 0;
    virtual const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const = 0;
    virtual void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* text) = 0;
    virtual void setSize(EGUI_DEFAULT_SIZE which, std::int32_t size) = 0;
    /// The font of the slot, or else of the default slot.
    virtual IGUIFont* getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const = 0;
    // Other slots fall back to the default slot in getFont, so a call that leaves out the second
    // argument also changes the font of those slots that have none of their own.
    virtual void setFont(IGUIFont* font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) = 0;
    virtual IGUISpriteBank* getSpriteBank() const = 0;
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    // The number is unsigned, so it has no negative value to stand for a missing icon.
    virtual std::uint32_t getIcon(EGUI_DEFAULT_ICON icon) const = 0;
    virtual void setIcon(EGUI_DEFAULT_ICON icon, std::uint32_t index) = 0;

    // Default arguments of virtual methods come from the static type of the call. An override that
    // declares another default gives a different result when called through the derived class than
    // through IGUISkin.
    virtual void draw3DButtonPaneStandard(IGUIElement* element, const core::recti& rect,
                                          const core::recti* clip = nullptr) = 0;
    virtual void draw3DButtonPanePressed(IGUIElement* element, const core::recti& rect,
                                         const core::recti* clip = nullptr) = 0;
    virtual void draw3DSunkenPane(IGUIElement* element, video::SColor background, bool flat, bool fillBackground,
                                  const core::recti& rect, const core::recti* clip = nullptr) = 0;
    /// Returns the title bar's rectangle.
    virtual core::recti draw3DWindowBackground(IGUIElement* element, bool drawTitleBar, video::SColor titleBarColor,
                                               const core::recti& rect, const core::recti* clip = nullptr) = 0;
    virtual void draw3DMenuPane(IGUIElement* element, const core::recti& rect, const core::recti* clip = nullptr) = 0;
    virtual void draw3DToolBar(IGUIElement* element, const core::recti& rect, const core::recti* clip = nullptr) = 0;
    virtual void draw3DTabButton(IGUIElement* element, bool active, const core::recti& rect,
                                 const core::recti* clip = nullptr, EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) = 0;
    /// A tab height of -1 is the button height.
    virtual void draw3DTabBody(IGUIElement* element, bool border, bool background, const core::recti& rect,
                               const core::recti* clip = nullptr, std::int32_t tabHeight = -1,
                               EGUI_ALIGNMENT alignment = EGUIA_UPPERLEFT) = 0;
    // The loop flag is false by default here, while IGUISpriteBank::draw2DSprite has true, so an
    // animation that should repeat must ask for it.
    virtual void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon, const core::position2di& position,
                          std::uint32_t startTime = 0, std::uint32_t currentTime = 0, bool loop = false,
                          const core::recti* clip = nullptr) = 0;
    virtual void draw2DRectangle(IGUIElement* element, const video::SColor& color, const core::recti& rect,
                                 const core::recti* clip = nullptr) = 0;
    // Not pure, unlike the other methods here: a skin that does not override it still compiles and
    // reports itself as EGST_UNKNOWN.
    virtual EGUI_SKIN_TYPE getType() const { return EGST_UNKNOWN; }
};

}  // namespace kelvor::gui
