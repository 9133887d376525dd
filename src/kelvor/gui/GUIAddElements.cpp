// The environment's `add` operations: each widget goes under the parent, or the root, which keeps it alive.

#include "kelvor/gui/CGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/font/CGUITTFont.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUICheckBox.h"
#include "kelvor/gui/widgets/CGUIContextMenu.h"
#include "kelvor/gui/widgets/CGUIEditBox.h"
#include "kelvor/gui/widgets/CGUIImage.h"
#include "kelvor/gui/widgets/CGUIInOutFader.h"
#include "kelvor/gui/widgets/CGUIMeshViewer.h"
#include "kelvor/gui/widgets/CGUIScrollBar.h"
#include "kelvor/gui/widgets/CGUISpinBox.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/gui/widgets/CGUITabControl.h"
#include "kelvor/gui/widgets/CGUIToolBar.h"
#include "kelvor/gui/widgets/lists/CGUIComboBox.h"
#include "kelvor/gui/widgets/lists/CGUIListBox.h"
#include "kelvor/gui/widgets/lists/CGUITable.h"
#include "kelvor/gui/widgets/windows/CGUIColorSelectDialog.h"
#include "kelvor/gui/widgets/windows/CGUIFileOpenDialog.h"
#include "kelvor/gui/widgets/windows/CGUIMessageBox.h"
#include "kelvor/gui/widgets/windows/CGUIModalScreen.h"
#include "kelvor/gui/widgets/windows/CGUIWindow.h"
#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/ITexture.h"

namespace kelvor::gui {

namespace {

/// Hands the element to its parent: the creation reference goes, and the parent's keeps it.
template <class Element>
Element* handOver(Element* element) {
    // Valid only once the constructor has attached the element to a non-null parent. The count
    // then goes from two, creation and parent, to one. Without the parent's reference this call
    // would free the element and the returned pointer would dangle. Callers get a borrowed pointer
    // and must take their own reference if they want to outlive the tree's.
    element->drop();
    return element;
}

}  // namespace

// Shows the pattern the other operations follow: build under the parent or the root, apply the
// optional settings, then hand over. The settings come before handOver, while the creation
// reference still protects the element.
CGUIButton* CGUIEnvironment::addButton(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                       const wchar_t* text, const wchar_t* toolTipText) {
    auto* button = new CGUIButton(this, parent ? parent : this, id, rectangle, false);
    // Null leaves what the constructor set; an empty string is still passed on as a text.
    if (text) button->setText(text);
    if (toolTipText) button->setToolTipText(toolTipText);
    return handOver(button);
}

CGUIWindow* CGUIEnvironment::addWindow(const core::recti& rectangle, bool modal, const wchar_t* text,
                                       IGUIElement* parent, std::int32_t id) {
    IGUIElement* under = parent ? parent : this;
    // The window's parent is then the new screen, not the element the caller passed. The screen is
    // not returned, so code that needs it must go through the window's parent.
    if (modal) under = addModalScreen(under);
    auto* window = new CGUIWindow(this, under, id, rectangle);
    if (text) window->setText(text);
    return handOver(window);
}

// The id is fixed at -1 because the caller supplies none. The modal operations pass a parent they
// have already resolved, so the fallback to the root serves direct calls.
CGUIModalScreen* CGUIEnvironment::addModalScreen(IGUIElement* parent) {
    return handOver(new CGUIModalScreen(this, parent ? parent : this, -1));
}

CGUIMessageBox* CGUIEnvironment::addMessageBox(const wchar_t* caption, const wchar_t* text, bool modal,
                                               std::int32_t flags, IGUIElement* parent, std::int32_t id) {
    // The box size comes from the skin, so without one nothing is made, not even the modal screen.
    // This is the one `add` operation here that can return null by design, and callers must expect
    // it.
    if (!m_skin) return nullptr;
    IGUIElement* under = parent ? parent : this;
    const core::recti& area = under->getAbsolutePosition();
    const std::int32_t width = m_skin->getSize(EGDS_MESSAGE_BOX_WIDTH);
    const std::int32_t height = m_skin->getSize(EGDS_MESSAGE_BOX_HEIGHT);
    // Centres the box in coordinates relative to the parent, which is why only the parent's width
    // and height are used and not its position. With a parent 800 wide and a box 200 wide, left is
    // 300 and right is 500. A box wider than its parent gets a negative left: 100 and 200 give
    // -50, so it sticks out equally on both sides.
    const std::int32_t left = (area.getWidth() - width) / 2;
    const std::int32_t top = (area.getHeight() - height) / 2;
    // Comes after the measuring, so the box is centred by the caller's parent and not by the new
    // screen. `area` stays bound to the first parent's rectangle when `under` changes.
    if (modal) under = addModalScreen(under);
    return handOver(new CGUIMessageBox(this, caption, text, flags, under, id, {left, top, left + width, top + height}));
}

CGUIScrollBar* CGUIEnvironment::addScrollBar(bool horizontal, const core::recti& rectangle, IGUIElement* parent,
                                             std::int32_t id) {
    return handOver(new CGUIScrollBar(horizontal, this, parent ? parent : this, id, rectangle, false));
}

// The image takes its size from the texture: a 64 by 32 texture at (10, 20) reaches to (74, 52). A
// null texture gives an element of size zero at that position, which still exists and can be given
// a texture later.
CGUIImage* CGUIEnvironment::addImage(video::ITexture* image, core::position2di position, bool useAlphaChannel,
                                     IGUIElement* parent, std::int32_t id, const wchar_t* text) {
    const core::dimension2di size = image ? core::dimension2di{static_cast<std::int32_t>(image->getWidth()),
                                                               static_cast<std::int32_t>(image->getHeight())}
                                          : core::dimension2di{0, 0};
    auto* element = new CGUIImage(this, parent ? parent : this, id, core::recti(position, size));
    if (text) element->setText(text);
    // False does not switch anything off; it leaves the constructor's setting as it is.
    if (useAlphaChannel) element->setUseAlphaChannel(true);
    if (image) element->setImage(image);
    return handOver(element);
}

// Sets no texture, so the caller has to supply one with setImage.
CGUIImage* CGUIEnvironment::addImage(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                     const wchar_t* text) {
    auto* element = new CGUIImage(this, parent ? parent : this, id, rectangle);
    if (text) element->setText(text);
    return handOver(element);
}

CGUICheckBox* CGUIEnvironment::addCheckBox(bool checked, const core::recti& rectangle, IGUIElement* parent,
                                           std::int32_t id, const wchar_t* text) {
    auto* box = new CGUICheckBox(checked, this, parent ? parent : this, id, rectangle);
    if (text) box->setText(text);
    return handOver(box);
}

CGUIListBox* CGUIEnvironment::addListBox(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                         bool drawBackground) {
    auto* list = new CGUIListBox(this, parent ? parent : this, id, rectangle, true, drawBackground, false);
    // The skin's sprite bank has priority, and the built-in font's is the substitute. With
    // neither, the list is still created, but no bank is set on it. The choice is made once, so
    // setting another skin later does not come back here.
    if (m_skin && m_skin->getSpriteBank()) {
        list->setSpriteBank(m_skin->getSpriteBank());
    } else if (IGUIFont* font = getBuiltInFont(); font && font->getType() == EGFT_BITMAP) {
        // The cast is unchecked; the EGFT_BITMAP test in the condition above is what makes it
        // valid, so the two must stay together.
        list->setSpriteBank(static_cast<IGUIFontBitmap*>(font)->getSpriteBank());
    }
    return handOver(list);
}

CGUIMeshViewer* CGUIEnvironment::addMeshViewer(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                               const wchar_t* text) {
    auto* viewer = new CGUIMeshViewer(this, parent ? parent : this, id, rectangle);
    if (text) viewer->setText(text);
    return handOver(viewer);
}

CGUIStaticText* CGUIEnvironment::addStaticText(const wchar_t* text, const core::recti& rectangle, bool border,
                                               bool wordWrap, IGUIElement* parent, std::int32_t id,
                                               bool fillBackground) {
    // The text goes straight to the constructor, even when null, unlike the widgets whose setText
    // is called only for a non-null text.
    auto* element = new CGUIStaticText(text, border, this, parent ? parent : this, id, rectangle, fillBackground);
    // Word wrap is not a constructor argument, so it is set here for both true and false.
    element->setWordWrap(wordWrap);
    return handOver(element);
}

CGUIInOutFader* CGUIEnvironment::addInOutFader(const core::recti* rectangle, IGUIElement* parent, std::int32_t id) {
    // A pointer, so that null can mean the whole render target. The value is copied here and the
    // caller's pointer is not passed on. The area is measured once, at the time of the call.
    const core::recti area = rectangle ? *rectangle : renderTargetRect();
    return handOver(new CGUIInOutFader(this, parent ? parent : this, id, area));
}

// Takes no rectangle: the dialog's constructor decides where it goes. When modal, it sits under a
// new screen, as in addWindow.
CGUIFileOpenDialog* CGUIEnvironment::addFileOpenDialog(const wchar_t* title, bool modal, IGUIElement* parent,
                                                       std::int32_t id) {
    IGUIElement* under = parent ? parent : this;
    if (modal) under = addModalScreen(under);
    return handOver(new CGUIFileOpenDialog(title, this, under, id));
}

CGUIColorSelectDialog* CGUIEnvironment::addColorSelectDialog(const wchar_t* title, bool modal, IGUIElement* parent,
                                                             std::int32_t id) {
    IGUIElement* under = parent ? parent : this;
    if (modal) under = addModalScreen(under);
    return handOver(new CGUIColorSelectDialog(title, this, under, id));
}

CGUIEditBox* CGUIEnvironment::addEditBox(const wchar_t* text, const core::recti& rectangle, bool border,
                                         IGUIElement* parent, std::int32_t id) {
    return handOver(new CGUIEditBox(text, border, this, parent ? parent : this, id, rectangle));
}

CGUISpinBox* CGUIEnvironment::addSpinBox(const wchar_t* text, const core::recti& rectangle, IGUIElement* parent,
                                         std::int32_t id) {
    return handOver(new CGUISpinBox(text, this, parent ? parent : this, id, rectangle));
}

CGUITabControl* CGUIEnvironment::addTabControl(const core::recti& rectangle, IGUIElement* parent, bool fillBackground,
                                               bool border, std::int32_t id) {
    // The id comes last here and in addTab, after the rectangle, where most widgets take it
    // before. Booleans and integers convert silently, so swapping `border` and `id` would still
    // compile.
    return handOver(new CGUITabControl(this, parent ? parent : this, rectangle, fillBackground, border, id));
}

// Hangs the tab under the given parent like any other element; no method of a tab control is
// called to register it.
CGUITab* CGUIEnvironment::addTab(const core::recti& rectangle, IGUIElement* parent, std::int32_t id) {
    return handOver(new CGUITab(-1, this, parent ? parent : this, rectangle, id));
}

CGUIContextMenu* CGUIEnvironment::addContextMenu(const core::recti& rectangle, IGUIElement* parent, std::int32_t id) {
    return handOver(new CGUIContextMenu(this, parent ? parent : this, id, rectangle, true, true));
}

CGUIMenu* CGUIEnvironment::addMenu(IGUIElement* parent, std::int32_t id) {
    IGUIElement* under = parent ? parent : this;
    // The menu starts at its parent's origin with the parent's full size, in relative coordinates:
    // a parent from (100, 50) to (400, 250) gives {0, 0, 300, 200}.
    const core::recti& area = under->getAbsolutePosition();
    return handOver(new CGUIMenu(this, under, id, {0, 0, area.getWidth(), area.getHeight()}));
}

CGUIToolBar* CGUIEnvironment::addToolBar(IGUIElement* parent, std::int32_t id) {
    // The caller cannot choose a rectangle; the bar is always constructed with this 10 by 10 one
    // at the parent's origin.
    return handOver(new CGUIToolBar(this, parent ? parent : this, id, {0, 0, 10, 10}));
}

CGUIComboBox* CGUIEnvironment::addComboBox(const core::recti& rectangle, IGUIElement* parent, std::int32_t id) {
    return handOver(new CGUIComboBox(this, parent ? parent : this, id, rectangle));
}

CGUITable* CGUIEnvironment::addTable(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                     bool drawBackground) {
    // As in addListBox, only `drawBackground` is the caller's choice; the flags on either side of
    // it are fixed here.
    return handOver(new CGUITable(this, parent ? parent : this, id, rectangle, true, drawBackground, false));
}

}  // namespace kelvor::gui
