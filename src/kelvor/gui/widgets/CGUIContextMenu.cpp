/*
 * Implements a pop-up menu whose items can open further menus, and a menu bar built on the same
 * items. Adding or changing items leads to recalculateSize, which gives each item its offset and
 * size; drawing and hit tests then read those through getRect and getHRect, which the bar
 * overrides. Mouse moves go to highlight and releases to sendClick, and both ask the open sub-menu
 * before the menu itself. The focus decides a menu's life: a pop-up that loses it to an outside
 * element leaves the tree, while the bar only closes its sub-menus.
 */
#include "kelvor/gui/widgets/CGUIContextMenu.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/widgets/WidgetAttributes.h"
#include "kelvor/os/ITimer.h"

#include <algorithm>

namespace kelvor::gui {

namespace {

// Both types are CGUIContextMenu objects, the bar by derivation, which is what allows the
// static_cast after this test.
bool isMenu(const IGUIElement* element) {
    return element && (element->getType() == EGUIET_CONTEXT_MENU || element->getType() == EGUIET_MENU);
}

// Walks up the parents. An element counts as its own descendant, and a null element gives false.
bool isDescendantOf(const IGUIElement* element, const IGUIElement* ancestor) {
    for (; element; element = element->getParent())
        if (element == ancestor) return true;
    return false;
}

}  // namespace

CGUIContextMenu::CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                                 const core::recti& rectangle, bool getFocus, bool allowFocus)
    : IGUIContextMenu(environment, parent, id, rectangle), m_pos(rectangle.upperLeft()), m_allowFocus(allowFocus) {
    // Virtual calls inside a constructor stop at this class, so this runs the pop-up layout even
    // for a menu bar; CGUIMenu calls its own version again in its constructor.
    recalculateSize();
    if (getFocus && environment) environment->setFocus(this);
    // A pop-up and its sub-menus extend past the parent's rectangle and would be cut off if
    // clipped to it.
    setNotClipped(true);
}

CGUIContextMenu::~CGUIContextMenu() = default;

IGUIFont* CGUIContextMenu::menuFont() const {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    return skin ? skin->getFont(EGDF_MENU) : nullptr;
}

// Tells whether the skin's menu font has changed since the last call, and remembers the new one.
// Holding a reference to the old font keeps its address from being reused, so comparing pointers
// is enough.
bool CGUIContextMenu::refreshFont() {
    IGUIFont* font = menuFont();
    if (font == m_lastFont.get()) return false;
    m_lastFont = font;
    return true;
}

// A null text makes a separator, while an empty string makes an ordinary item with no caption.
// Returns the index of the new item, which stays right until an earlier item is removed.
std::uint32_t CGUIContextMenu::addItem(const wchar_t* text, std::int32_t commandId, bool enabled, bool hasSubMenu,
                                       bool checked) {
    SItem item;
    item.text = text ? text : L"";
    item.isSeparator = text == nullptr;
    item.enabled = enabled;
    item.checked = checked;
    item.commandId = commandId;
    if (hasSubMenu) {
        // The 100 by 100 size is only a start: the sub-menu's constructor lays it out if there is
        // a font, and the recalculateSize below places it. It does not allow the focus, so losing
        // it cannot take the sub-menu out of the tree.
        auto* menu = new CGUIContextMenu(m_environment, this, commandId, {0, 0, 100, 100}, false, false);
        item.subMenu = menu;
        // The item took its own reference in the line above, so the one from new can be given up.
        menu->drop();
        menu->setVisible(false);
    }
    m_items.push_back(std::move(item));
    recalculateSize();
    return static_cast<std::uint32_t>(m_items.size() - 1);
}

void CGUIContextMenu::addSeparator() {
    addItem(nullptr, -1, true, false, false);
}

const wchar_t* CGUIContextMenu::getItemText(std::uint32_t index) const {
    return index < m_items.size() ? m_items[index].text.c_str() : nullptr;
}

void CGUIContextMenu::setItemText(std::uint32_t index, const wchar_t* text) {
    if (index >= m_items.size()) return;
    // A null text only empties the caption here; unlike in addItem, it does not turn the item into
    // a separator.
    m_items[index].text = text ? text : L"";
    recalculateSize();
}

bool CGUIContextMenu::isItemEnabled(std::uint32_t index) const {
    return index < m_items.size() && m_items[index].enabled;
}

void CGUIContextMenu::setItemEnabled(std::uint32_t index, bool enabled) {
    if (index < m_items.size()) m_items[index].enabled = enabled;
}

void CGUIContextMenu::setItemChecked(std::uint32_t index, bool checked) {
    if (index < m_items.size()) m_items[index].checked = checked;
}

bool CGUIContextMenu::isItemChecked(std::uint32_t index) const {
    return index < m_items.size() && m_items[index].checked;
}

// Gives -1 for an index out of range, the same value that addSeparator stores, so -1 alone does
// not tell the two apart.
std::int32_t CGUIContextMenu::getItemCommandId(std::uint32_t index) const {
    return index < m_items.size() ? m_items[index].commandId : -1;
}

void CGUIContextMenu::setItemCommandId(std::uint32_t index, std::int32_t id) {
    if (index < m_items.size()) m_items[index].commandId = id;
}

CGUIContextMenu* CGUIContextMenu::getSubMenu(std::uint32_t index) const {
    return index < m_items.size() ? m_items[index].subMenu.get() : nullptr;
}

void CGUIContextMenu::setSubMenu(std::uint32_t index, IGUIContextMenu* subMenu) {
    auto* menu = dynamic_cast<CGUIContextMenu*>(subMenu);
    // A null subMenu is accepted and detaches the current one; a menu of some other class is
    // refused and the item stays unchanged.
    if (index >= m_items.size() || (subMenu && !menu)) return;
    m_items[index].subMenu = menu;
    if (menu) {
        menu->setVisible(false);
        // From now on the owner handles the focus. With this flag still set, the sub-menu would
        // remove itself on losing the focus.
        menu->m_allowFocus = false;
        // A sub-menu that already has the focus passes it to this menu, since mouse moves are
        // followed only by the menu that holds it.
        if (m_environment && m_environment->getFocus() == menu) m_environment->setFocus(this);
    }
    recalculateSize();
}

void CGUIContextMenu::removeItem(std::uint32_t index) {
    if (index >= m_items.size()) return;
    // Later items move down by one, so indices the caller kept for them are out of date.
    m_items.erase(m_items.begin() + index);
    recalculateSize();
}

void CGUIContextMenu::removeAllItems() {
    m_items.clear();
    recalculateSize();
}

// Passes the parent down through the whole chain of sub-menus. It is used only by a menu that has
// no parent of its own, as sendClick shows.
void CGUIContextMenu::setEventParent(IGUIElement* parent) {
    m_eventParent = parent;
    for (SItem& item : m_items)
        if (item.subMenu) item.subMenu->setEventParent(parent);
}

bool CGUIContextMenu::hasOpenSubMenu() const {
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const SItem& item) { return item.subMenu && item.subMenu->isVisible(); });
}

// Closes deeper levels as well, because setVisible on each sub-menu calls this function in turn.
void CGUIContextMenu::closeAllSubMenus() {
    for (SItem& item : m_items)
        if (item.subMenu) item.subMenu->setVisible(false);
}

void CGUIContextMenu::setVisible(bool visible) {
    // Showing and hiding both start afresh, with nothing lit and no sub-menu open.
    m_highlighted = -1;
    m_changeTime = m_environment->getTimer()->getTime();
    closeAllSubMenus();
    IGUIElement::setVisible(visible);
}

// The area for the text: the first 20 pixels are left free for the check mark, so a menu at x 100
// has its captions at 120.
core::recti CGUIContextMenu::getRect(const SItem& item, const core::recti& absolute) const {
    return {absolute.x0 + 20, absolute.y0 + item.posY, absolute.x1, absolute.y0 + item.posY + item.dim.height};
}

// The area that reacts to the mouse: the item's full row, including the check mark's margin.
core::recti CGUIContextMenu::getHRect(const SItem& item, const core::recti& absolute) const {
    return {absolute.x0, absolute.y0 + item.posY, absolute.x1, absolute.y0 + item.posY + item.dim.height};
}

// Stacks the items from top to bottom and sizes the menu to fit. Texts of 80 by 16 and 120 by 16
// with a separator between them get offsets 3, 29 and 19 respectively; the height is 45 + 5 = 50
// and the width 120 + 40 = 160. An empty menu becomes 100 by 10.
void CGUIContextMenu::recalculateSize() {
    IGUIFont* font = menuFont();
    // Nothing can be measured without a font, so the old layout stays; draw lays the menu out
    // again once refreshFont sees a new font.
    if (!font) return;
    std::int32_t width = 100;
    std::int32_t height = 3;
    for (SItem& item : m_items) {
        if (item.isSeparator) {
            item.dim = {100, 10};
        } else {
            item.dim = font->getDimension(item.text.c_str());
            item.dim.width += 40;
            width = std::max(width, item.dim.width);
        }
        item.posY = height;
        height += item.dim.height;
    }
    height = std::max(height + 5, 10);
    const core::recti& r = m_relativeRect;
    setRelativePosition({r.x0, r.y0, r.x0 + width, r.y0 + height});
    // Needs a second pass, since the width is known only after all the items are measured. Each
    // sub-menu keeps its size and overlaps this menu by 5: at width 160 it starts at x 155, level
    // with its item.
    for (SItem& item : m_items) {
        if (!item.subMenu) continue;
        const core::recti& sub = item.subMenu->getAbsolutePosition();
        item.subMenu->setRelativePosition(
            {width - 5, item.posY, width - 5 + sub.getWidth(), item.posY + sub.getHeight()});
    }
}

// Lights the item under the point and returns whether one was found here or in an open sub-menu.
// Sub-menus are opened only if canOpenSubMenu is set, but those of other items are closed in
// either case.
bool CGUIContextMenu::highlight(const core::position2di& p, bool canOpenSubMenu) {
    std::int32_t openItem = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        CGUIContextMenu* sub = m_items[i].subMenu.get();
        if (!sub || !sub->isVisible()) continue;
        // The open sub-menu is asked first because it overlaps this menu. If it takes the point,
        // the item that leads to it stays lit here too.
        if (sub->highlight(p, canOpenSubMenu)) {
            m_highlighted = static_cast<std::int32_t>(i);
            m_changeTime = m_environment->getTimer()->getTime();
            return true;
        }
        openItem = static_cast<std::int32_t>(i);
        break;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!getHRect(m_items[i], m_absoluteRect).isPointInside(p)) continue;
        m_highlighted = static_cast<std::int32_t>(i);
        m_changeTime = m_environment->getTimer()->getTime();
        // At most one branch stays open: every sub-menu but the one of the lit item is hidden.
        for (std::size_t j = 0; j < m_items.size(); ++j) {
            CGUIContextMenu* sub = m_items[j].subMenu.get();
            if (!sub) continue;
            if (j != i)
                sub->setVisible(false);
            else if (canOpenSubMenu)
                sub->setVisible(true);
        }
        return true;
    }
    // With the pointer on no item, the one whose sub-menu is open stays lit; if none is open this
    // is -1 and nothing is lit.
    m_highlighted = openItem;
    return false;
}

// Returns 0 if the click hit no item, 1 if an item was chosen, and 2 if it landed on something
// that cannot be chosen. onEvent gives up the focus on 0 and 1, which closes a pop-up, and keeps
// the menu open on 2.
std::uint32_t CGUIContextMenu::sendClick(const core::position2di& p) {
    for (SItem& item : m_items) {
        if (item.subMenu && item.subMenu->isVisible()) {
            const std::uint32_t result = item.subMenu->sendClick(p);
            // Any answer but 0 came from the sub-menu and is final; on 0 this menu tries the point
            // itself.
            if (result != 0) return result;
            break;
        }
    }
    if (!isPointInside(p)) return 0;
    // The highlight may be -1, or past the end after items were removed, as removing them does not
    // reset it.
    if (m_highlighted < 0 || m_highlighted >= static_cast<std::int32_t>(m_items.size())) return 0;
    const SItem& item = m_items[static_cast<std::size_t>(m_highlighted)];
    if (!item.enabled || item.isSeparator || item.subMenu) return 2;
    // The caller is the menu that holds the item, which may be a sub-menu, so a handler can ask it
    // for the chosen item.
    const SEvent event(SEvent::SGUIEvent{this, nullptr, EGEK_MENU_ITEM_CHOSEN});
    // The event parent is a fallback for a menu already out of the tree; only one of the two gets
    // the event.
    if (m_parent)
        m_parent->onEvent(event);
    else if (m_eventParent)
        m_eventParent->onEvent(event);
    return 1;
}

bool CGUIContextMenu::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    switch (event.kind) {
    case EEK_GUI:
        if (event.gui.guiEventKind == EGEK_FOCUS_LOST && event.gui.caller == this) {
            // Focus that moves to a sub-menu or another child is still inside this menu, so it
            // stays. Menus that may not take the focus stay as well; their owner hides them.
            if (isDescendantOf(event.gui.element, this) || !m_allowFocus) break;
            // Out of the tree, the sub-menus still report to where this menu did.
            setEventParent(m_parent);
            // Removal can drop the last other reference while this function is still running.
            const boost::intrusive_ptr<CGUIContextMenu> self(this);
            remove();
            return false;
        }
        if (event.gui.guiEventKind == EGEK_FOCUSED && event.gui.caller == this && !m_allowFocus) return true;
        break;
    case EEK_MOUSE: {
        const core::position2di p{event.mouse.x, event.mouse.y};
        switch (event.mouse.mouseEventKind) {
        case EMEK_LEFT_RELEASED: {
            // Both the choice handler and the loss of focus can remove the menu, yet hasFocus is
            // still asked after the click.
            const boost::intrusive_ptr<CGUIContextMenu> self(this);
            const std::uint32_t result = sendClick(p);
            if ((result == 0 || result == 1) && m_environment->hasFocus(this)) m_environment->removeFocus(this);
            return true;
        }
        case EMEK_MOVED:
            // Only the menu with the focus follows the mouse, and it passes the point on to its
            // open sub-menus through highlight.
            if (m_environment->hasFocus(this)) highlight(p, true);
            return true;
        // Taken so that the press goes no further; choosing happens on the release.
        case EMEK_LEFT_PRESSED: return true;
        default: break;
        }
        break;
    }
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIContextMenu::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    // A new font changes the item sizes, so the layout is redone before anything is painted from
    // it.
    if (refreshFont()) recalculateSize();
    IGUIFont* font = m_lastFont.get();
    IGUISpriteBank* sprites = skin->getSpriteBank();
    skin->draw3DMenuPane(this, m_absoluteRect, nullptr);
    const std::uint32_t now = m_environment->getTimer()->getTime();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const SItem& item = m_items[i];
        if (item.isSeparator) {
            // Two lines of one pixel each, dark above light, give an engraved look: with the menu
            // at y 100 and an offset of 19, they lie at 122 and 123.
            const std::int32_t y = m_absoluteRect.y0 + item.posY + 3;
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW),
                                  {m_absoluteRect.x0 + 5, y, m_absoluteRect.x1 - 5, y + 1});
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT),
                                  {m_absoluteRect.x0 + 5, y + 1, m_absoluteRect.x1 - 5, y + 2});
            continue;
        }
        const core::recti r = getRect(item, m_absoluteRect);
        const bool lit = static_cast<std::int32_t>(i) == m_highlighted;
        if (lit && item.enabled)
            skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT),
                                  {m_absoluteRect.x0 + 5, r.y0, m_absoluteRect.x1 - 5, r.y1});
        const video::SColor color = skin->getColor(!item.enabled ? EGDC_GRAY_TEXT
                                                   : lit         ? EGDC_HIGH_LIGHT_TEXT
                                                                 : EGDC_BUTTON_TEXT);
        if (font) font->draw(item.text.c_str(), r, color, false, true);
        if (!sprites) continue;
        // Only the lit item's icons move, counted from the last highlight. The others get 0 for
        // both times, so no time passes for them.
        const std::uint32_t start = lit ? m_changeTime : 0;
        const std::uint32_t current = lit ? now : 0;
        const std::int32_t midY = (r.y0 + r.y1) / 2;
        // The arrow is centred about 7 pixels inside the right edge: with x1 at 260, (520 - 15) /
        // 2 gives 252.
        if (item.subMenu)
            sprites->draw2DSprite(skin->getIcon(EGDI_CURSOR_RIGHT), {(2 * r.x1 - 15) / 2, midY}, nullptr, color, start,
                                  current, lit, true);
        // The check mark lies in the margin left of the text: with x0 at 120, (240 - 15) / 2 gives
        // 112, between the menu's edge at 100 and the caption.
        if (item.checked)
            sprites->draw2DSprite(skin->getIcon(EGDI_CHECK_BOX_CHECKED), {(2 * r.x0 - 15) / 2, midY}, nullptr, color,
                                  start, current, lit, true);
    }
    IGUIElement::draw();
}

void CGUIContextMenu::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addPosition2d("Position", m_pos);
    if (isMenu(m_parent)) {
        const auto* parent = static_cast<const CGUIContextMenu*>(m_parent);
        // Starts one past the last index, to mark a menu that belongs to no item of its parent.
        // With three items it writes 3, which setSubMenu ignores on loading into a parent that
        // also has three.
        std::int32_t index = static_cast<std::int32_t>(parent->m_items.size());
        for (std::size_t i = 0; i < parent->m_items.size(); ++i)
            if (parent->m_items[i].subMenu.get() == this) {
                index = static_cast<std::int32_t>(i);
                break;
            }
        out->addInt("ParentItem", index);
    }
    out->addInt("ItemCount", static_cast<std::int32_t>(m_items.size()));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        const SItem& item = m_items[i];
        out->addBool(attributes::numberedKey("IsSeparator", index).c_str(), item.isSeparator);
        // A separator has only its flag stored; the reader asks for nothing more either.
        if (item.isSeparator) continue;
        out->addString(attributes::numberedKey("Text", index).c_str(), item.text.c_str());
        out->addInt(attributes::numberedKey("CommandID", index).c_str(), item.commandId);
        out->addBool(attributes::numberedKey("Enabled", index).c_str(), item.enabled);
    }
}

void CGUIContextMenu::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    m_pos = in->getPosition2d("Position");
    if (isMenu(m_parent)) {
        auto* parent = static_cast<CGUIContextMenu*>(m_parent);
        const std::int32_t index = in->getInt("ParentItem");
        // Attaches this menu to its item, so the parent's items have to be in place already. A
        // negative index is skipped, as the cast would turn it into a huge number.
        if (index >= 0) parent->setSubMenu(static_cast<std::uint32_t>(index), this);
    }
    removeAllItems();
    // The count is read with MaxFileItems as its bound, which limits how many items one file can
    // create.
    const std::int32_t count = attributes::readBounded(*in, "ItemCount", MaxFileItems);
    for (std::int32_t i = 0; i < count; ++i) {
        if (in->getBool(attributes::numberedKey("IsSeparator", i).c_str())) {
            addSeparator();
        } else {
            // The text pointer is not null here, so even an empty caption loads as an ordinary
            // item. Sub-menus are not created at this point: they attach themselves through
            // ParentItem when their own attributes are read.
            addItem(in->getStringW(attributes::numberedKey("Text", i).c_str()).c_str(),
                    in->getInt(attributes::numberedKey("CommandID", i).c_str()),
                    in->getBool(attributes::numberedKey("Enabled", i).c_str()), false,
                    in->getBool(attributes::numberedKey("Checked", i).c_str()));
        }
    }
    recalculateSize();
}

// The menu bar

CGUIMenu::CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
    : CGUIContextMenu(environment, parent, id, rectangle, false, true) {
    m_type = EGUIET_MENU;
    // Undoes the base constructor's setting: the bar lies within its parent and can be clipped to
    // it.
    setNotClipped(false);
    recalculateSize();
}

// In the bar the items run from left to right, so posY holds a horizontal offset: with the bar at
// x 10, an offset of 50 and a width of 60, the entry spans 60 to 120.
core::recti CGUIMenu::getHRect(const SItem& item, const core::recti& absolute) const {
    return {absolute.x0 + item.posY, absolute.y0, absolute.x0 + item.posY + item.dim.width, absolute.y1};
}

// Captions are centred in their entry and there are no check marks, so no margin is taken off.
core::recti CGUIMenu::getRect(const SItem& item, const core::recti& absolute) const {
    return getHRect(item, absolute);
}

void CGUIMenu::updateAbsolutePosition() {
    // Must come before the base call, which works out the position: the bar then follows its
    // parent's width whenever the parent is resized.
    if (m_parent) m_desiredRect.x1 = m_parent->getAbsolutePosition().getWidth();
    IGUIElement::updateAbsolutePosition();
}

// Lays the items out in a row. Texts 30 and 40 wide become entries of 50 and 60 at offsets 0 and
// 50. A separator gets a width of 0 and takes no room.
void CGUIMenu::recalculateSize() {
    IGUIFont* font = menuFont();
    if (!font) {
        if (m_parent) {
            IGUISkin* skin = m_environment->getSkin();
            m_relativeRect = {0, 0, m_parent->getAbsolutePosition().x1, skin ? skin->getSize(EGDS_MENU_HEIGHT) : 0};
        }
        return;
    }
    // Measured from one letter, so the height does not depend on the captions; a font height of 16
    // gives 21.
    const std::int32_t height = font->getDimension(L"A").height + 5;
    std::int32_t x = 0;
    for (SItem& item : m_items) {
        if (item.isSeparator) {
            item.dim = {0, height};
        } else {
            item.dim = font->getDimension(item.text.c_str());
            item.dim.width += 20;
        }
        item.posY = x;
        x += item.dim.width;
    }
    // The bar spans its parent; only without one does it shrink to the sum of its entries.
    const std::int32_t width = m_parent ? m_parent->getAbsolutePosition().getWidth() : x;
    setRelativePosition({0, 0, width, height});
    for (SItem& item : m_items) {
        if (!item.subMenu) continue;
        const core::recti& sub = item.subMenu->getAbsolutePosition();
        // Sub-menus hang from the lower edge of the bar, each starting at the left edge of its
        // entry.
        item.subMenu->setRelativePosition(
            {item.posY, height, item.posY + sub.getWidth() - 5, height + sub.getHeight()});
    }
}

// Replaces the pop-up's handling, so the bar is not removed when the focus leaves it.
bool CGUIMenu::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    switch (event.kind) {
    case EEK_GUI:
        if (event.gui.guiEventKind == EGEK_FOCUS_LOST && event.gui.caller == this) {
            // While the focus stays within the bar's own menus they remain open; once it goes
            // elsewhere they are closed and nothing stays lit.
            if (!isDescendantOf(event.gui.element, this)) {
                closeAllSubMenus();
                m_highlighted = -1;
            }
        } else if (event.gui.guiEventKind == EGEK_FOCUSED && event.gui.caller == this) {
            if (m_parent) m_parent->bringToFront(this);
        }
        break;
    case EEK_MOUSE: {
        const core::position2di p{event.mouse.x, event.mouse.y};
        switch (event.mouse.mouseEventKind) {
        case EMEK_LEFT_RELEASED: {
            const boost::intrusive_ptr<CGUIMenu> self(this);
            if (!m_environment->hasFocus(this)) m_environment->setFocus(this);
            if (m_parent) m_parent->bringToFront(this);
            // Read before highlight, which may open a sub-menu itself; otherwise the first click
            // would open a menu and close it at once.
            bool wasOpen = hasOpenSubMenu();
            // A release outside the bar can only concern an open sub-menu, so it goes to
            // sendClick. A result of 2 keeps the focus and thus the menus.
            if (!m_absoluteClippingRect.isPointInside(p)) {
                const std::uint32_t result = sendClick(p);
                if ((result == 0 || result == 1) && m_environment->hasFocus(this)) m_environment->removeFocus(this);
                // The click belonged to a sub-menu, not to the bar, so it must not count as a
                // second click that closes the menus.
                wasOpen = false;
            }
            highlight(p, true);
            // Clicking the bar while a menu is open closes it: highlight has just lit the entry
            // under the pointer, and its sub-menu is hidden again.
            if (wasOpen) closeAllSubMenus();
            return true;
        }
        case EMEK_MOVED:
            // Moving along the bar switches between sub-menus only once one is open; before that
            // it just lights the entries.
            if (m_environment->hasFocus(this)) highlight(p, hasOpenSubMenu());
            return true;
        default: break;
        }
        break;
    }
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIMenu::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    if (refreshFont()) recalculateSize();
    IGUIFont* font = m_lastFont.get();
    skin->draw3DToolBar(this, m_absoluteRect, &m_absoluteClippingRect);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const SItem& item = m_items[i];
        // Separators have no width here, so there is nothing to paint.
        if (item.isSeparator) continue;
        const core::recti r = getRect(item, m_absoluteRect);
        const bool lit = static_cast<std::int32_t>(i) == m_highlighted;
        // A disabled entry gets no sunken pane when lit, and its text stays grey.
        if (lit && item.enabled)
            skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_DARK_SHADOW), true, true, r, &m_absoluteClippingRect);
        const video::SColor color = skin->getColor(!item.enabled ? EGDC_GRAY_TEXT
                                                   : lit         ? EGDC_HIGH_LIGHT_TEXT
                                                                 : EGDC_BUTTON_TEXT);
        if (font) font->draw(item.text.c_str(), r, color, true, true, &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

}  // namespace kelvor::gui
