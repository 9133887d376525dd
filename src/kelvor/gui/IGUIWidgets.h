/*
 * Declares what callers may ask of each stock control, as abstract classes on top of IGUIElement.
 * The inline constructors do nothing but hand environment, parent, id and rectangle to the base
 * together with an element type, and the controls' own operations are pure virtual, so state and
 * behaviour live in the implementing classes. The controls refer to one another where they are
 * composed: windows and tool bars hand out buttons, a spin box its edit box, a tab control its
 * tabs. Item and row indices are mostly unsigned, while selections are signed.
 */
#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/gui/IGUIElement.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>

namespace kelvor::scene {
// A declaration is enough, since the mesh viewer handles meshes only by pointer.
class IAnimatedMesh;
}
namespace kelvor::video {
// These types stay incomplete here, which suffices for naming an intrusive_ptr to them and passing
// it by reference. Code that copies or destroys such a pointer needs the full type, so that the
// functions counting its references are found.
class CMaterial;
class ITexture;
}  // namespace kelvor::video

/// The abstract interfaces of the stock controls. Each builds its element with its own element type; the
/// implementations in gui/widgets add what only they need. Code that holds a control through its interface works
/// with any implementation a factory hands out.
namespace kelvor::gui {

class IGUIFont;
class IGUISpriteBank;

using GUITexturePtr = boost::intrusive_ptr<video::ITexture>;

// The values run from 0 to 5 and EGBS_COUNT is 6, so a state can index an array of EGBS_COUNT
// entries. New states belong before the count.
enum EGUI_BUTTON_STATE : std::int32_t {
    EGBS_BUTTON_UP = 0,
    EGBS_BUTTON_DOWN,
    EGBS_BUTTON_MOUSE_OVER,
    EGBS_BUTTON_MOUSE_OFF,
    EGBS_BUTTON_FOCUSED,
    EGBS_BUTTON_NOT_FOCUSED,
    EGBS_COUNT,
};

// Selects which of an item's four colours the list box's override methods work on. EGUI_LBC_COUNT
// is 4, so the kinds can index an array of that size.
enum EGUI_LISTBOX_COLOR : std::int32_t {
    EGUI_LBC_TEXT = 0,
    EGUI_LBC_TEXT_HIGHLIGHT,
    EGUI_LBC_ICON,
    EGUI_LBC_ICON_HIGHLIGHT,
    EGUI_LBC_COUNT,
};

/// What a click on a column's header does.
enum EGUI_COLUMN_ORDERING : std::int32_t {
    EGCO_NONE = 0,                   ///< Nothing.
    EGCO_CUSTOM,                     ///< Reports the header and leaves sorting to the owner.
    EGCO_ASCENDING,                  ///< Sorts ascending.
    EGCO_DESCENDING,                 ///< Sorts descending.
    EGCO_FLIP_ASCENDING_DESCENDING,  ///< Flips between the two.
    EGCO_COUNT,
};

/// How the rows are sorted now.
enum EGUI_ORDERING_MODE : std::int32_t {
    // Also the default mode of IGUITable::orderRows, so a call without arguments passes this value
    // rather than a direction.
    EGOM_NONE = 0,
    EGOM_ASCENDING,
    EGOM_DESCENDING,
    EGOM_COUNT,
};

class IGUIButton : public IGUIElement {
public:
    IGUIButton(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_BUTTON, environment, parent, id, rectangle) {}

    virtual void setOverrideFont(IGUIFont* font) = 0;
    // Both overloads have to be overridden together: a class that declares only one of them hides
    // the other from callers using the derived type. The same holds for setPressedImage.
    virtual void setImage(const GUITexturePtr& image) = 0;
    virtual void setImage(const GUITexturePtr& image, const core::recti& sourceRect) = 0;
    virtual void setPressedImage(const GUITexturePtr& image) = 0;
    virtual void setPressedImage(const GUITexturePtr& image, const core::recti& sourceRect) = 0;
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    // The index is signed, while IGUISpriteBank::draw2DSprite takes an unsigned one. Cast without
    // a check, -1 becomes 4294967295, an index for which the bank draws nothing. The default
    // colour has all four channels at 255.
    virtual void setSprite(EGUI_BUTTON_STATE state, std::int32_t index, video::SColor color = {255, 255, 255, 255},
                           bool loop = false) = 0;
    // Being a push button and being pressed are separate properties with their own setters, so
    // changing the kind of button and changing its state are two calls.
    virtual void setIsPushButton(bool isPushButton) = 0;
    virtual void setPressed(bool pressed) = 0;
    virtual bool isPressed() const = 0;
    virtual void setUseAlphaChannel(bool use) = 0;
    virtual bool isAlphaChannelUsed() const = 0;
    virtual bool isPushButton() const = 0;
    virtual void setDrawBorder(bool border) = 0;
    virtual bool isDrawingBorder() const = 0;
};

// The only interface here whose element type is a constructor argument. A derived dialog that
// passes its own type is still usable as an IGUIWindow, so code must not assume that every window
// reports EGUIET_WINDOW.
class IGUIWindow : public IGUIElement {
public:
    /// The message box builds its window under its own element type.
    IGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
               EGUI_ELEMENT_TYPE type = EGUIET_WINDOW)
        : IGUIElement(type, environment, parent, id, rectangle) {}

    // The method is const, but the button it returns is not: a caller holding a const window can
    // still change the button, for example through setDrawBorder.
    virtual IGUIButton* getCloseButton() const = 0;
    virtual IGUIButton* getMinimizeButton() const = 0;
    virtual IGUIButton* getMaximizeButton() const = 0;
};

// Fades run over time, and neither fadeIn nor fadeOut returns anything, so isReady is the way this
// interface offers to ask about the state of a fade.
class IGUIInOutFader : public IGUIElement {
public:
    IGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_IN_OUT_FADER, environment, parent, id, rectangle) {}

    virtual video::SColor getColor() const = 0;
    virtual void setColor(video::SColor color) = 0;
    // The overload with two colours names the start and the end separately. getColor returns a
    // single colour, so it cannot give back both.
    virtual void setColor(video::SColor source, video::SColor destination) = 0;
    virtual void fadeIn(std::uint32_t timeMs) = 0;
    virtual void fadeOut(std::uint32_t timeMs) = 0;
    virtual bool isReady() const = 0;
};

// Scaling and alpha use are flags apart from the image, with a setter and a getter each. The image
// itself can be set here but not read back.
class IGUIImage : public IGUIElement {
public:
    IGUIImage(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_IMAGE, environment, parent, id, rectangle) {}

    virtual void setImage(const GUITexturePtr& image) = 0;
    virtual void setColor(video::SColor color) = 0;
    virtual void setScaleImage(bool scale) = 0;
    virtual void setUseAlphaChannel(bool use) = 0;
    virtual bool isImageScaled() const = 0;
    virtual bool isAlphaChannelUsed() const = 0;
};

class IGUIMeshViewer : public IGUIElement {
public:
    IGUIMeshViewer(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_MESH_VIEWER, environment, parent, id, rectangle) {}

    // The mesh comes as a raw pointer while the material comes as a counted one, so the call by
    // itself takes no reference to the mesh.
    virtual void setMesh(scene::IAnimatedMesh* mesh) = 0;
    virtual scene::IAnimatedMesh* getMesh() const = 0;
    virtual void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) = 0;
    // Returns a reference to a stored pointer, not a copy. A caller that needs the material beyond
    // a later setMaterial should copy the pointer, which adds a reference of its own.
    virtual const boost::intrusive_ptr<video::CMaterial>& getMaterial() const = 0;
};

// The override colour and the flag that enables it are two separate settings. getOverrideColor
// returns a colour in either case, so isOverrideColorEnabled must be asked to learn whether that
// colour is in effect.
class IGUIStaticText : public IGUIElement {
public:
    IGUIStaticText(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_STATIC_TEXT, environment, parent, id, rectangle) {}

    virtual void setOverrideFont(IGUIFont* font) = 0;
    virtual IGUIFont* getOverrideFont() const = 0;
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual video::SColor getOverrideColor() const = 0;
    virtual void enableOverrideColor(bool enable) = 0;
    virtual bool isOverrideColorEnabled() const = 0;
    virtual void setBackgroundColor(video::SColor color) = 0;
    virtual void setDrawBackground(bool draw) = 0;
    virtual void setDrawBorder(bool draw) = 0;
    // Both directions take the same enumeration, so swapped arguments compile without a complaint.
    // The order is horizontal, then vertical.
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    virtual std::int32_t getTextHeight() const = 0;
    virtual std::int32_t getTextWidth() const = 0;
};

class IGUICheckBox : public IGUIElement {
public:
    IGUICheckBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_CHECK_BOX, environment, parent, id, rectangle) {}

    virtual void setChecked(bool checked) = 0;
    virtual bool isChecked() const = 0;
};

// The range has a settable maximum but no minimum in this interface. Position, steps and maximum
// are all signed, so the types do not keep negative values out.
class IGUIScrollBar : public IGUIElement {
public:
    IGUIScrollBar(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_SCROLL_BAR, environment, parent, id, rectangle) {}

    virtual std::int32_t getMax() const = 0;
    virtual void setMax(std::int32_t max) = 0;
    virtual std::int32_t getSmallStep() const = 0;
    virtual void setSmallStep(std::int32_t step) = 0;
    virtual std::int32_t getLargeStep() const = 0;
    virtual void setLargeStep(std::int32_t step) = 0;
    virtual std::int32_t getPos() const = 0;
    virtual void setPos(std::int32_t pos) = 0;
};

// Items are addressed by unsigned index, but the selection is signed. Check the sign of
// getSelected before using it as an index: converted blindly, a negative result turns into a very
// large number.
class IGUIListBox : public IGUIElement {
public:
    IGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_LIST_BOX, environment, parent, id, rectangle) {}

    virtual std::uint32_t getItemCount() const = 0;
    virtual const wchar_t* getListItem(std::uint32_t index) const = 0;
    virtual std::uint32_t addItem(const wchar_t* text) = 0;
    // The icon is a signed number, as in setItem and insertItem, while the sprite bank set through
    // setSpriteBank counts its sprites unsigned.
    virtual std::uint32_t addItem(const wchar_t* text, std::int32_t icon) = 0;
    virtual void removeItem(std::uint32_t index) = 0;
    virtual std::int32_t getIcon(std::uint32_t index) const = 0;
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    virtual void clear() = 0;
    virtual std::int32_t getSelected() const = 0;
    virtual void setSelected(std::int32_t index) = 0;
    virtual void setAutoScrollEnabled(bool scroll) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
    virtual void setItemOverrideColor(std::uint32_t index, video::SColor color) = 0;
    virtual void setItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind, video::SColor color) = 0;
    virtual void clearItemOverrideColor(std::uint32_t index) = 0;
    virtual void clearItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind) = 0;
    virtual bool hasItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind) const = 0;
    // A colour comes back by value, with no room to say that none is set. Ask hasItemOverrideColor
    // for the same index and kind first, and use getItemDefaultColor when it says no.
    virtual video::SColor getItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind) const = 0;
    virtual video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const = 0;
    virtual void setItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) = 0;
    // Returns a signed number, unlike addItem, so results of the two should not be mixed without a
    // look at the sign.
    virtual std::int32_t insertItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) = 0;
    virtual void swapItems(std::uint32_t index1, std::uint32_t index2) = 0;
};

class IGUIEditBox : public IGUIElement {
public:
    IGUIEditBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_EDIT_BOX, environment, parent, id, rectangle) {}

    virtual void setOverrideFont(IGUIFont* font) = 0;
    virtual void setOverrideColor(video::SColor color) = 0;
    virtual void enableOverrideColor(bool enable) = 0;
    virtual void setDrawBorder(bool border) = 0;
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
    virtual void setWordWrap(bool enable) = 0;
    virtual bool isWordWrapEnabled() const = 0;
    virtual void setMultiLine(bool enable) = 0;
    virtual bool isMultiLineEnabled() const = 0;
    virtual void setAutoScroll(bool enable) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
    // The replacement character is a second argument with a default, so switching the mode on
    // again without it passes an asterisk, even if another character was given before.
    virtual void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') = 0;
    virtual bool isPasswordBox() const = 0;
    // Not const, unlike the text size getters of IGUIStaticText, so an implementation may update
    // its own state for the answer. It cannot be called on a const edit box.
    virtual core::dimension2di getTextDimension() = 0;
    virtual void setMax(std::uint32_t max) = 0;
    virtual std::uint32_t getMax() const = 0;
};

// Combines a number with the edit box that shows it. Value, range and step are floats, which hold
// whole numbers exactly only up to 16777216; beyond that, a step of 1 can be lost in rounding.
class IGUISpinBox : public IGUIElement {
public:
    IGUISpinBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_SPIN_BOX, environment, parent, id, rectangle) {}

    virtual IGUIEditBox* getEditBox() const = 0;
    virtual void setValue(float value) = 0;
    virtual float getValue() const = 0;
    // Takes both limits in one call, so a range can be moved as a whole without passing through a
    // state where only one limit is new.
    virtual void setRange(float min, float max) = 0;
    virtual float getMin() const = 0;
    virtual float getMax() const = 0;
    virtual void setStepSize(float step) = 0;
    virtual void setDecimalPlaces(std::int32_t places) = 0;
    virtual float getStepSize() const = 0;
    virtual void verifyValueRange() = 0;
};

// A smaller relative of the list box: items are text without icons or colours, and they are
// appended, not inserted. The selection is signed here too, so check its sign before passing it to
// getItem.
class IGUIComboBox : public IGUIElement {
public:
    IGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_COMBO_BOX, environment, parent, id, rectangle) {}

    virtual std::uint32_t getItemCount() const = 0;
    virtual const wchar_t* getItem(std::uint32_t index) const = 0;
    virtual std::uint32_t addItem(const wchar_t* text) = 0;
    virtual void removeItem(std::uint32_t index) = 0;
    virtual void clear() = 0;
    virtual std::int32_t getSelected() const = 0;
    virtual void setSelected(std::int32_t index) = 0;
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
};

class IGUIFileOpenDialog : public IGUIElement {
public:
    IGUIFileOpenDialog(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_FILE_OPEN_DIALOG, environment, parent, id, rectangle) {}

    virtual const wchar_t* getFileName() const = 0;
};

// Adds no operations of its own to IGUIElement. What sets it apart is its C++ type and the element
// type that the constructor passes on.
class IGUIColorSelectDialog : public IGUIElement {
public:
    IGUIColorSelectDialog(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                          const core::recti& rectangle)
        : IGUIElement(EGUIET_COLOR_SELECT_DIALOG, environment, parent, id, rectangle) {}
};

// Items have a position and a command id, and the two are different numbers. The methods take the
// position, and getItemCommandId leads from there to the id, so the result of getSelectedItem must
// not be compared with an id directly.
class IGUIContextMenu : public IGUIElement {
public:
    IGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_CONTEXT_MENU, environment, parent, id, rectangle) {}

    virtual std::uint32_t getItemCount() const = 0;
    /// A null text makes a separator.
    virtual std::uint32_t addItem(const wchar_t* text, std::int32_t commandId = -1, bool enabled = true,
                                  bool hasSubMenu = false, bool checked = false) = 0;
    virtual void addSeparator() = 0;
    virtual const wchar_t* getItemText(std::uint32_t index) const = 0;
    virtual void setItemText(std::uint32_t index, const wchar_t* text) = 0;
    virtual bool isItemEnabled(std::uint32_t index) const = 0;
    virtual void setItemEnabled(std::uint32_t index, bool enabled) = 0;
    virtual void setItemChecked(std::uint32_t index, bool checked) = 0;
    virtual bool isItemChecked(std::uint32_t index) const = 0;
    virtual void removeItem(std::uint32_t index) = 0;
    virtual void removeAllItems() = 0;
    virtual std::int32_t getSelectedItem() const = 0;
    virtual std::int32_t getItemCommandId(std::uint32_t index) const = 0;
    virtual void setItemCommandId(std::uint32_t index, std::int32_t id) = 0;
    // A submenu is again an IGUIContextMenu, so menus nest to any depth through the same
    // interface.
    virtual IGUIContextMenu* getSubMenu(std::uint32_t index) const = 0;
    virtual void setSubMenu(std::uint32_t index, IGUIContextMenu* menu) = 0;
};

// The images of a new button are raw texture pointers, although IGUIButton::setImage takes counted
// ones. An intrusive_ptr built from a raw pointer adds a reference by default, so the caller's own
// reference is left as it was.
class IGUIToolBar : public IGUIElement {
public:
    IGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_TOOL_BAR, environment, parent, id, rectangle) {}

    /// The button belongs to the bar.
    virtual IGUIButton* addButton(std::int32_t id = -1, const wchar_t* text = nullptr,
                                  const wchar_t* toolTipText = nullptr, video::ITexture* image = nullptr,
                                  video::ITexture* pressedImage = nullptr, bool isPushButton = false,
                                  bool useAlphaChannel = false) = 0;
};

// One page of a tab control. Background and text colours belong to the single tab, and whether the
// background is drawn is a flag apart from its colour.
class IGUITab : public IGUIElement {
public:
    IGUITab(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_TAB, environment, parent, id, rectangle) {}

    virtual std::int32_t getNumber() const = 0;
    virtual void setDrawBackground(bool draw) = 0;
    virtual void setBackgroundColor(video::SColor color) = 0;
    virtual bool isDrawingBackground() const = 0;
    virtual video::SColor getBackgroundColor() const = 0;
    virtual void setTextColor(video::SColor color) = 0;
    virtual video::SColor getTextColor() const = 0;
};

class IGUITabControl : public IGUIElement {
public:
    IGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_TAB_CONTROL, environment, parent, id, rectangle) {}

    /// Null without a skin.
    virtual IGUITab* addTab(const wchar_t* caption, std::int32_t id = -1) = 0;
    virtual std::int32_t getTabCount() const = 0;
    /// Null out of range.
    virtual IGUITab* getTab(std::int32_t index) const = 0;
    // The result tells whether the call succeeded. A literal 0 picks this overload, since int is
    // an exact match, while nullptr picks the one taking an element.
    virtual bool setActiveTab(std::int32_t index) = 0;
    virtual bool setActiveTab(IGUIElement* tab) = 0;
    virtual std::int32_t getActiveTab() const = 0;
    virtual void setTabHeight(std::int32_t height) = 0;
    virtual std::int32_t getTabHeight() const = 0;
    virtual void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) = 0;
    virtual EGUI_ALIGNMENT getTabVerticalAlignment() const = 0;
    virtual void setTabExtraWidth(std::int32_t width) = 0;
    virtual std::int32_t getTabExtraWidth() const = 0;
};

// Rows and columns are unsigned where cells are addressed, but counts, selection and active column
// are signed. In a comparison of the two kinds the signed side is converted, so -1 counts as
// 4294967295; cast on purpose in loops and range checks.
class IGUITable : public IGUIElement {
public:
    IGUITable(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
        : IGUIElement(EGUIET_TABLE, environment, parent, id, rectangle) {}

    /// A negative index or one past the end appends.
    virtual void addColumn(const wchar_t* caption, std::int32_t columnIndex = -1) = 0;
    virtual void removeColumn(std::uint32_t columnIndex) = 0;
    virtual std::int32_t getColumnCount() const = 0;
    // Choosing the active column does not ask for sorting unless doOrder is passed as true.
    virtual bool setActiveColumn(std::int32_t index, bool doOrder = false) = 0;
    virtual std::int32_t getActiveColumn() const = 0;
    virtual EGUI_ORDERING_MODE getActiveColumnOrdering() const = 0;
    virtual void setColumnWidth(std::uint32_t columnIndex, std::uint32_t width) = 0;
    virtual void setResizableColumns(bool resizable) = 0;
    virtual bool hasResizableColumns() const = 0;
    virtual void setColumnOrdering(std::uint32_t columnIndex, EGUI_COLUMN_ORDERING mode) = 0;
    virtual std::int32_t getSelected() const = 0;
    virtual std::int32_t getSelectedColumn() const = 0;
    virtual std::int32_t getRowCount() const = 0;
    virtual std::uint32_t addRow(std::uint32_t rowIndex) = 0;
    virtual void removeRow(std::uint32_t rowIndex) = 0;
    virtual void clearRows() = 0;
    virtual void swapRows(std::uint32_t rowIndexA, std::uint32_t rowIndexB) = 0;
    /// -1 is the active column.
    virtual void orderRows(std::int32_t columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) = 0;
    // The answer comes through the two references, which are signed, while the position goes in
    // unsigned. A coordinate left of or above the origin cannot be expressed and must be sorted
    // out before the call.
    virtual void getRowColumn(std::uint32_t x, std::uint32_t y, std::int32_t& row, std::int32_t& column) const = 0;
    virtual void setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text) = 0;
    virtual void setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text,
                             video::SColor color) = 0;
    // The pointer carries no type, so the table cannot destroy what it points to. The caller keeps
    // the object alive while the cell refers to it, and casts the result of getCellData back to
    // the same type.
    virtual void setCellData(std::uint32_t rowIndex, std::uint32_t columnIndex, void* data) = 0;
    virtual void setCellColor(std::uint32_t rowIndex, std::uint32_t columnIndex, video::SColor color) = 0;
    virtual const wchar_t* getCellText(std::uint32_t rowIndex, std::uint32_t columnIndex) const = 0;
    virtual void* getCellData(std::uint32_t rowIndex, std::uint32_t columnIndex) const = 0;
    virtual void clear() = 0;
    virtual void setDrawFlags(std::int32_t flags) = 0;
    virtual std::int32_t getDrawFlags() const = 0;
    // Switches on or off whether columns can be selected. Despite the names, this pair deals in a
    // bool and not in a column number.
    virtual void setSelectableColumn(bool selectable) = 0;
    virtual bool getSelectableColumn() const = 0;
};

}  // namespace kelvor::gui
