/*
 * Keeps a vector of text rows and draws them as a scrolled list with one selected index. Adding,
 * removing or replacing rows and moving the element refresh the row and content height, from which
 * the scroll bar gets its range. Mouse and key input arrives in onEvent, which changes m_selected,
 * scrolls to that row and tells the parent through notify. draw reads the same selection, scroll
 * position and row height, so its row positions and the hit test in selectNew must stay in step.
 * m_selectionTime is shared too: it separates a second click from a first and starts the icon
 * animation of the lit row.
 */
#include "kelvor/gui/widgets/lists/CGUIListBox.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/widgets/CGUIScrollBar.h"
#include "kelvor/gui/widgets/WidgetAttributes.h"
#include "kelvor/gui/widgets/lists/ScrollSupport.h"
#include "kelvor/os/ITimer.h"
#include "platform/Numbers.h"

namespace kelvor::gui {

namespace {

/// Two clicks on one row, or two typed characters, closer than this belong together.
constexpr std::uint32_t RepeatInterval = 500;
/// Pixels that one notch of the wheel scrolls.
constexpr std::int32_t WheelStep = 10;

// Ties one colour kind to the attribute that says whether a row overrides it, the attribute
// holding that colour, and the skin colour used otherwise.
struct SColorLabels {
    const char* use;
    const char* color;
    EGUI_DEFAULT_COLOR fallback;
};
// Indexed directly by EGUI_LISTBOX_COLOR, so the rows must keep the order of that enumeration. The
// strings are the keys written to and read from GUI files; renaming one makes existing files lose
// that colour.
constexpr std::array<SColorLabels, EGUI_LBC_COUNT> ColorLabels = {{
    {"UseColText", "ColText", EGDC_BUTTON_TEXT},
    {"UseColTextHl", "ColTextHl", EGDC_HIGH_LIGHT_TEXT},
    {"UseColIcon", "ColIcon", EGDC_ICON},
    {"UseColIconHl", "ColIconHl", EGDC_ICON_HIGH_LIGHT},
}};

}  // namespace

CGUIListBox::CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                         const core::recti& rectangle, bool clip, bool drawBack, bool moveOverSelect)
    : IGUIListBox(environment, parent, id, rectangle), m_drawBack(drawBack), m_moveOverSelect(moveOverSelect) {
    // Without a skin the bar gets zero width. With a list 200 wide and a bar size of 16 it covers
    // x from 184 to 200, over the full height.
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    const std::int32_t s = skin ? skin->getSize(EGDS_SCROLLBAR_SIZE) : 0;
    const std::int32_t w = m_relativeRect.getWidth();
    const std::int32_t h = m_relativeRect.getHeight();
    m_scrollBar = addEmbeddedScrollBar(*this, environment, false, {w - s, 0, w, h}, !clip);
    m_scrollBar->setVisible(false);
    setNotClipped(!clip);
    setTabStop(true);
    setTabOrder(-1);
    // Runs last because it measures the row height and fits the bar, which must exist by then.
    updateAbsolutePosition();
}

CGUIListBox::~CGUIListBox() = default;

const wchar_t* CGUIListBox::getListItem(std::uint32_t index) const {
    return index < m_items.size() ? m_items[index].text.c_str() : nullptr;
}

std::int32_t CGUIListBox::getIcon(std::uint32_t index) const {
    return index < m_items.size() ? m_items[index].icon : -1;
}

// Null text becomes an empty row. Equal texts are allowed, since rows are known by index alone;
// the returned index holds until a row before it is inserted, removed or swapped.
std::uint32_t CGUIListBox::addItem(const wchar_t* text, std::int32_t icon) {
    ListItem item;
    item.text = text ? text : L"";
    item.icon = icon;
    m_items.push_back(item);
    recalculateItemHeight();
    recalculateItemWidth(icon);
    return static_cast<std::uint32_t>(m_items.size() - 1);
}

std::int32_t CGUIListBox::insertItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) {
    // An index equal to the count passes and appends; only a larger one gives -1.
    if (index > m_items.size()) return -1;
    ListItem item;
    item.text = text ? text : L"";
    item.icon = icon;
    m_items.insert(m_items.begin() + index, item);
    recalculateItemHeight();
    recalculateItemWidth(icon);
    return static_cast<std::int32_t>(index);
}

// The icon column can grow here but does not shrink when a wide icon is replaced by a narrow one.
void CGUIListBox::setItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) {
    if (index >= m_items.size()) return;
    m_items[index].text = text ? text : L"";
    m_items[index].icon = icon;
    recalculateItemHeight();
    recalculateItemWidth(icon);
}

void CGUIListBox::removeItem(std::uint32_t index) {
    if (index >= m_items.size()) return;
    const auto i = static_cast<std::int32_t>(index);
    // The selection is an index, so it has to follow its row: with row 5 selected, removing row 2
    // makes it 4, while removing row 5 itself leaves none selected. The parent is not told.
    if (m_selected == i) {
        m_selected = -1;
    } else if (m_selected > i) {
        --m_selected;
        m_selectionTime = m_environment->getTimer()->getTime();
    }
    m_items.erase(m_items.begin() + index);
    recalculateItemHeight();
}

void CGUIListBox::swapItems(std::uint32_t index1, std::uint32_t index2) {
    if (index1 >= m_items.size() || index2 >= m_items.size()) return;
    // Icons and colour overrides travel with the text. m_selected stays the same number, so the
    // highlight remains at its place and now covers the other row.
    std::swap(m_items[index1], m_items[index2]);
}

void CGUIListBox::clear() {
    m_items.clear();
    // This is the one place where the icon column becomes narrower; removing single rows keeps its
    // width.
    m_iconColumnWidth = 0;
    m_selected = -1;
    if (m_scrollBar) m_scrollBar->setPos(0);
    recalculateItemHeight();
}

// Set the bank before adding rows with icons: the icon column is measured as a row is added or
// replaced, and rows already present are not measured again.
void CGUIListBox::setSpriteBank(IGUISpriteBank* bank) {
    m_spriteBank = bank;
}

void CGUIListBox::setSelected(std::int32_t index) {
    m_selected = index >= 0 && index < static_cast<std::int32_t>(m_items.size()) ? index : -1;
    // Restarts the time even if the index stays the same, so a click on this row within
    // RepeatInterval counts as a second one.
    m_selectionTime = m_environment->getTimer()->getTime();
    recalculateScrollPos();
}

void CGUIListBox::setItemOverrideColor(std::uint32_t index, video::SColor color) {
    if (index >= m_items.size()) return;
    for (auto& kind : m_items[index].colors) kind = {true, color};
}

void CGUIListBox::setItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind, video::SColor color) {
    if (index >= m_items.size() || kind < 0 || kind >= EGUI_LBC_COUNT) return;
    m_items[index].colors[kind] = {true, color};
}

void CGUIListBox::clearItemOverrideColor(std::uint32_t index) {
    if (index >= m_items.size()) return;
    // Only the flag is dropped. The colour itself stays stored, and getItemOverrideColor still
    // returns it, so ask hasItemOverrideColor whether it applies.
    for (auto& kind : m_items[index].colors) kind.use = false;
}

void CGUIListBox::clearItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind) {
    if (index >= m_items.size() || kind < 0 || kind >= EGUI_LBC_COUNT) return;
    m_items[index].colors[kind].use = false;
}

bool CGUIListBox::hasItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind) const {
    return index < m_items.size() && kind >= 0 && kind < EGUI_LBC_COUNT && m_items[index].colors[kind].use;
}

video::SColor CGUIListBox::getItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind) const {
    if (index >= m_items.size() || kind < 0 || kind >= EGUI_LBC_COUNT) return {0, 0, 0, 0};
    return m_items[index].colors[kind].color;
}

video::SColor CGUIListBox::getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin || kind < 0 || kind >= EGUI_LBC_COUNT) return {0, 0, 0, 0};
    return skin->getColor(ColorLabels[kind].fallback);
}

video::SColor CGUIListBox::colorOf(const ListItem& item, EGUI_LISTBOX_COLOR kind) const {
    return item.colors[kind].use ? item.colors[kind].color : getItemDefaultColor(kind);
}

// The scroll range depends on the visible height, so it is fitted after the base class has
// computed the new absolute rectangle.
void CGUIListBox::updateAbsolutePosition() {
    IGUIElement::updateAbsolutePosition();
    recalculateItemHeight();
}

// Measures the font only when the skin hands out a different one, which makes the call cheap
// enough for each draw. The held reference keeps the old font's address from being reused, so
// comparing pointers is reliable. A font height of 12 gives rows of 16, and 10 rows a content
// height of 160. Without a font the row height is 0, which code dividing by it must check.
void CGUIListBox::recalculateItemHeight() {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    if (font != m_rowFont.get()) {
        m_rowFont = font;
        m_rowHeight = font ? font->getDimension(L"A").height + 4 : 0;
    }
    m_contentHeight = m_rowHeight * static_cast<std::int32_t>(m_items.size());
    if (m_scrollBar) fitScrollRange(*m_scrollBar, m_contentHeight, m_absoluteRect.getHeight());
}

// Follows the icon to its sprite, the sprite to its first frame and that frame to its rectangle,
// checking each index on the way. A broken link leaves the width as it was; later frames of an
// animated sprite are not measured.
void CGUIListBox::recalculateItemWidth(std::int32_t icon) {
    if (!m_spriteBank || icon < 0) return;
    const auto& sprites = m_spriteBank->getSprites();
    if (static_cast<std::size_t>(icon) >= sprites.size() || sprites[static_cast<std::size_t>(icon)].frames.empty())
        return;
    const std::uint32_t rect = sprites[static_cast<std::size_t>(icon)].frames[0].rectNumber;
    if (rect >= m_spriteBank->getPositions().size()) return;
    m_iconColumnWidth = std::max(m_iconColumnWidth, m_spriteBank->getPositions()[rect].getWidth());
}

void CGUIListBox::recalculateScrollPos() {
    if (!m_autoScroll || !m_scrollBar) return;
    // With no selection the target is the end of the content, just below the last row: 10 rows of
    // 20 give 200.
    const std::int32_t rowTop = m_selected == -1 ? m_contentHeight : m_selected * m_rowHeight;
    const std::int32_t scroll = m_scrollBar->getPos();
    m_scrollBar->setPos(scrollToShow(scroll, rowTop, m_rowHeight, m_absoluteRect.getHeight()));
}

void CGUIListBox::notify(E_GUI_EVENT_KIND kind) {
    if (m_parent) m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, kind}));
}

// Turns a screen height into a row, the reverse of the placement in draw. With the list top at
// 100, a scroll of 30 and rows of 20, y = 115 gives (30 + 115 - 100 - 1) / 20 = 2. A point below
// the last row selects the last one. Hovering selects without telling the parent.
void CGUIListBox::selectNew(std::int32_t y, bool onlyHover) {
    const std::uint32_t now = m_environment->getTimer()->getTime();
    const std::int32_t old = m_selected;
    if (m_rowHeight != 0) {
        m_selected = (m_scrollBar->getPos() + y - m_absoluteRect.y0 - 1) / m_rowHeight;
        if (m_selected < 0)
            m_selected = 0;
        else if (m_selected >= static_cast<std::int32_t>(m_items.size()))
            m_selected = static_cast<std::int32_t>(m_items.size()) - 1;
    }
    recalculateScrollPos();
    // Compares with the time of the previous selection, so m_selectionTime may be renewed only
    // afterwards. If a row was selected at 1000, releasing on it again at 1400 activates it, while
    // at 1600 it is reported as changed although the index is the same. Writing the member after
    // notify relies on the reference held by onEvent.
    if (!onlyHover)
        notify(m_selected == old && now < m_selectionTime + RepeatInterval ? EGEK_LIST_BOX_ACTIVATED
                                                                           : EGEK_LIST_BOX_CHANGED);
    m_selectionTime = now;
}

bool CGUIListBox::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    // The parent may remove the list box while it hears of a selection.
    const boost::intrusive_ptr<CGUIListBox> self(this);
    const auto count = static_cast<std::int32_t>(m_items.size());
    switch (event.kind) {
    case EEK_KEY:
        if (event.key.pressedDown) {
            // Whole rows that fit: a height of 110 with rows of 20 gives a page of 5.
            const std::int32_t page = m_rowHeight != 0 ? m_absoluteRect.getHeight() / m_rowHeight : 0;
            std::int32_t next = m_selected;
            bool moved = true;
            switch (event.key.keyCode) {
            case EKC_UP: next = m_selected - 1; break;
            case EKC_DOWN: next = m_selected + 1; break;
            case EKC_HOME: next = 0; break;
            case EKC_END: next = count - 1; break;
            case EKC_PAGE_DOWN: next = m_selected + page; break;
            case EKC_PAGE_UP: next = m_selected - page; break;
            default: moved = false; break;
            }
            if (moved) {
                const std::int32_t old = m_selected;
                // Steps past either end stop there instead of wrapping: among 10 rows, page down
                // from row 7 with a page of 5 asks for 12 and gets 9.
                if (next >= count)
                    next = count - 1;
                else if (next < 0)
                    next = 0;
                m_selected = next;
                recalculateScrollPos();
                // While the mouse is selecting, the release reports the result, so keys stay
                // silent. The key is consumed even when the selection could not move.
                if (m_selected != old && m_parent && !m_mouseSelecting && !m_moveOverSelect)
                    notify(EGEK_LIST_BOX_CHANGED);
                return true;
            }
            // Leaves the outer switch, so a key without a character goes on to the base class.
            if (event.key.character == 0) break;
            const std::uint32_t now = m_environment->getTimer()->getTime();
            const std::wstring typed(1, event.key.character);
            // Unsigned subtraction gives the right distance even when the timer wraps past zero.
            if (now - m_lastSearchKeyTime < RepeatInterval) {
                // Repeating one letter keeps the search text at that letter, so typing "s" twice
                // steps to the next row with "s", while "s" and then "t" searches for "st".
                if (m_searchText != typed) m_searchText += event.key.character;
            } else {
                m_searchText = typed;
            }
            m_lastSearchKeyTime = now;
            const auto matches = [this](std::int32_t i) {
                const std::wstring& text = m_items[static_cast<std::size_t>(i)].text;
                return text.size() >= m_searchText.size() &&
                       core::wcsicmp(text.substr(0, m_searchText.size()), m_searchText) == 0;
            };
            // A longer text that still fits the selected row stays there: on "Stone", going from
            // "s" to "st" must not jump to a later "Storm". A single letter skips this test so
            // that it can step on.
            if (m_selected >= 0 && m_selected < count && m_searchText.size() > 1 && matches(m_selected)) return true;
            std::int32_t hit = -1;
            // Searches below the selection first, then from the top down to and including it. With
            // 5 rows and row 2 selected the order is 3, 4, 0, 1, 2; with none selected the first
            // loop covers the whole list.
            for (std::int32_t i = m_selected + 1; i < count && hit < 0; ++i)
                if (matches(i)) hit = i;
            for (std::int32_t i = 0; i <= m_selected && i < count && hit < 0; ++i)
                if (matches(i)) hit = i;
            if (hit >= 0) {
                if (m_parent && hit != m_selected && !m_mouseSelecting && !m_moveOverSelect) {
                    // Set before notify so that the parent reads the new row from getSelected. The
                    // setSelected that follows scrolls to it and checks the index again, since the
                    // parent may have removed rows meanwhile.
                    m_selected = hit;
                    notify(EGEK_LIST_BOX_CHANGED);
                }
                setSelected(hit);
            }
            return true;
        }
        // Reached only when a key is released, as the branch for pressed keys either returns or
        // leaves the switch.
        if (event.key.keyCode == EKC_SPACE || event.key.keyCode == EKC_RETURN) {
            notify(EGEK_LIST_BOX_ACTIVATED);
            return true;
        }
        break;
    case EEK_MOUSE: {
        const core::position2di point{event.mouse.x, event.mouse.y};
        switch (event.mouse.mouseEventKind) {
        // Pressing only starts the selection; the row is chosen on release, and a release outside
        // the list keeps the current one and sends nothing.
        case EMEK_LEFT_PRESSED: m_mouseSelecting = true; return true;
        case EMEK_LEFT_RELEASED:
            m_mouseSelecting = false;
            if (isPointInside(point)) selectNew(point.y, false);
            return true;
        case EMEK_MOVED:
            if ((m_mouseSelecting || m_moveOverSelect) && isPointInside(point)) {
                selectNew(point.y, true);
                return true;
            }
            break;
        case EMEK_WHEEL:
            // A positive wheel value moves towards the top: one notch at position 30 leads to 20.
            m_scrollBar->setPos(m_scrollBar->getPos() - WheelStep * platform::toInt(event.mouse.wheel));
            return true;
        default: break;
        }
        break;
    }
    case EEK_GUI:
        // The release may go elsewhere once the focus is gone; without this, later mouse moves
        // would go on selecting.
        if (event.gui.guiEventKind == EGEK_FOCUS_LOST && event.gui.caller == this) m_mouseSelecting = false;
        if (event.gui.guiEventKind == EGEK_SCROLL_BAR_CHANGED && event.gui.caller == m_scrollBar.get()) return true;
        break;
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIListBox::draw() {
    if (!m_visible) return;
    // Picks up a changed skin font before the rows are laid out.
    recalculateItemHeight();
    IGUISkin* skin = m_environment->getSkin();
    if (skin) {
        const std::int32_t barSize = skin->getSize(EGDS_SCROLLBAR_SIZE);
        const bool barShown = m_scrollBar->isVisible();
        core::recti clientClip{m_absoluteRect.x0 + 1, m_absoluteRect.y0 + 1,
                               barShown ? m_absoluteRect.x1 - barSize : m_absoluteRect.x1, m_absoluteRect.y1 - 1};
        clientClip.clipAgainst(m_absoluteClippingRect);
        skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, m_drawBack, m_absoluteRect, &clientClip);

        const std::int32_t scroll = m_scrollBar->getPos();
        // Row 0 starts above the frame by the scroll amount. With the top at 100, a scroll of 30
        // and rows of 20, row 0 spans 70 to 90 and is skipped, while row 1 spans 90 to 110 and is
        // cut by the clip rectangle.
        core::recti row{m_absoluteRect.x0 + 1, m_absoluteRect.y0 - scroll,
                        barShown ? m_absoluteRect.x1 - barSize : m_absoluteRect.x1,
                        m_absoluteRect.y0 + m_rowHeight - scroll};
        const bool highlight =
            m_highlightAlways || m_environment->hasFocus(this) || m_environment->hasFocus(m_scrollBar.get());
        IGUIFont* font = m_rowFont.get();
        const std::uint32_t now = m_environment->getTimer()->getTime();
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const ListItem& item = m_items[i];
            if (row.y1 >= m_absoluteRect.y0 && row.y0 <= m_absoluteRect.y1) {
                const bool selected = static_cast<std::int32_t>(i) == m_selected;
                const bool lit = selected && highlight;
                if (lit) skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), row, &clientClip);
                if (font) {
                    core::recti textRect = row;
                    textRect.x0 += 3;
                    if (m_spriteBank && item.icon >= 0) {
                        // The centre of the icon column, so narrower icons sit in the middle of
                        // it.
                        const core::position2di iconAt{textRect.x0 + m_iconColumnWidth / 2,
                                                       row.y0 + row.getHeight() / 2};
                        m_spriteBank->draw2DSprite(static_cast<std::uint32_t>(item.icon), iconAt, &clientClip,
                                                   colorOf(item, lit ? EGUI_LBC_ICON_HIGHLIGHT : EGUI_LBC_ICON),
                                                   lit ? m_selectionTime : 0, selected ? now : 0, false, true);
                    }
                    // Rows without an icon are indented just as far, which keeps the texts
                    // aligned: a column of 16 puts them 22 pixels from the row's left edge.
                    textRect.x0 += m_iconColumnWidth + 3;
                    font->draw(item.text.c_str(), textRect,
                               colorOf(item, lit ? EGUI_LBC_TEXT_HIGHLIGHT : EGUI_LBC_TEXT), false, true, &clientClip);
                }
            }
            // Moves on for skipped rows too, since the position of each row builds on the one
            // before.
            row.y0 += m_rowHeight;
            row.y1 += m_rowHeight;
        }
    }
    IGUIElement::draw();
}

// Colours are written only where an override is in use, but its flag is written for each kind.
// Icons and the selection are not stored, so loaded rows have icon -1 and none is selected.
void CGUIListBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addBool("DrawBack", m_drawBack);
    out->addBool("MoveOverSelect", m_moveOverSelect);
    out->addBool("AutoScroll", m_autoScroll);
    out->addInt("ItemCount", static_cast<std::int32_t>(m_items.size()));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        out->addString(attributes::indexedKey("text", index).c_str(), m_items[i].text.c_str());
        for (std::int32_t kind = 0; kind < EGUI_LBC_COUNT; ++kind) {
            const ListItem::SOverride& color = m_items[i].colors[static_cast<std::size_t>(kind)];
            out->addBool(attributes::indexedKey(ColorLabels[static_cast<std::size_t>(kind)].use, index).c_str(),
                         color.use);
            if (color.use)
                out->addColor(attributes::indexedKey(ColorLabels[static_cast<std::size_t>(kind)].color, index).c_str(),
                              color.color);
        }
    }
}

void CGUIListBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    // Old rows go first, so the indices returned by addItem below match those in the attribute
    // keys.
    clear();
    m_drawBack = in->getBool("DrawBack");
    m_moveOverSelect = in->getBool("MoveOverSelect");
    m_autoScroll = in->getBool("AutoScroll");
    IGUIElement::deserializeAttributes(in, options);
    const std::int32_t count = attributes::readBounded(*in, "ItemCount", MaxFileItems);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t item = addItem(in->getStringW(attributes::indexedKey("text", i).c_str()).c_str());
        for (std::int32_t kind = 0; kind < EGUI_LBC_COUNT; ++kind) {
            const SColorLabels& labels = ColorLabels[static_cast<std::size_t>(kind)];
            if (in->getBool(attributes::indexedKey(labels.use, i).c_str()))
                setItemOverrideColor(item, static_cast<EGUI_LISTBOX_COLOR>(kind),
                                     in->getColor(attributes::indexedKey(labels.color, i).c_str()));
        }
    }
}

}  // namespace kelvor::gui
