/*
 * Runs a row of captions over a stack of pages of which the active one is visible. Tabs enter
 * m_tabs through the two addTab() methods, and a tab's number is its index there; slots may be
 * empty when a file's numbers leave gaps. Mouse releases pass from onEvent() to selectTab() and on
 * to setActiveTab(), which switches the pages and tells the parent. Drawing, hit testing and the
 * scroll check all measure captions with captionWidth(), so they must keep walking the row in the
 * same way. Changes of size, height or tabs end in recalculateScrollBar(), which shows or hides
 * the arrows.
 */
#include "kelvor/gui/widgets/CGUITabControl.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/WidgetAttributes.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace kelvor::gui {

namespace {

/// Tab-row height and scroll-button side without a skin.
constexpr std::int32_t DefaultTabHeight = 32;
constexpr std::int32_t DefaultButtonSize = 16;
constexpr std::int32_t DefaultTabMaxWidth = 40;

}  // namespace

CGUITab::CGUITab(std::int32_t number, IGUIEnvironment* environment, IGUIElement* parent, const core::recti& rectangle,
                 std::int32_t id)
    : IGUITab(environment, parent, id, rectangle), m_number(number) {
    // The skin's colour is read once, here. A later change of skin does not reach the tab;
    // setTextColor() does.
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    m_textColor = skin ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor{0, 0, 0, 255};
}

void CGUITab::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    if (skin && m_drawBackground)
        skin->draw2DRectangle(this, m_backgroundColor, m_absoluteRect, &m_absoluteClippingRect);
    IGUIElement::draw();
}

void CGUITab::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addInt("TabNumber", m_number);
    out->addBool("DrawBackground", m_drawBackground);
    out->addColor("BackColor", m_backgroundColor);
    out->addColor("TextColor", m_textColor);
}

void CGUITab::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    // A number from a file pads the control's list up to it: beyond the limit the tab goes to the end instead.
    const std::int32_t number = in->getInt("TabNumber");
    // 4096 is still taken as it stands, while 4097 becomes -1, which addTab() turns into the next
    // free index at the end.
    setNumber(number >= 0 && number <= CGUITabControl::MaxFileTabNumber ? number : -1);
    setDrawBackground(in->getBool("DrawBackground"));
    setBackgroundColor(in->getColor("BackColor"));
    setTextColor(in->getColor("TextColor"));
    // Being a child does not put the tab into the control's list; addTab() does, and it needs the
    // number set above. The type check is what makes the cast valid.
    if (m_parent && m_parent->getType() == EGUIET_TAB_CONTROL) {
        auto* control = static_cast<CGUITabControl*>(m_parent);
        control->addTab(this);
        if (isVisible()) control->setActiveTab(this);
    }
}

CGUITabControl::CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, const core::recti& rectangle,
                               bool fillBackground, bool border, std::int32_t id)
    : IGUITabControl(environment, parent, id, rectangle), m_border(border), m_fillBackground(fillBackground) {
    IGUISkin* skin = environment ? environment->getSkin() : nullptr;
    m_tabHeight = skin ? skin->getSize(EGDS_BUTTON_HEIGHT) + 2 : DefaultTabHeight;
    const video::SColor arrow = skin ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor{255, 255, 255, 255};
    if (environment) {
        // The "up" button scrolls left and the "down" button right, hence the icons. Each pair
        // carries the address of the member that receives its button.
        for (auto [button, icon] :
             {std::pair{&m_upButton, EGDI_CURSOR_LEFT}, std::pair{&m_downButton, EGDI_CURSOR_RIGHT}}) {
            CGUIButton* b = environment->addButton({0, 0, 10, 10}, this, -1);
            if (skin && skin->getSpriteBank()) {
                b->setSpriteBank(skin->getSpriteBank());
                const auto sprite = static_cast<std::int32_t>(skin->getIcon(icon));
                b->setSprite(EGBS_BUTTON_UP, sprite, arrow);
                b->setSprite(EGBS_BUTTON_DOWN, sprite, arrow);
            }
            // Both stay hidden until recalculateScrollBar() finds that the captions do not fit.
            b->setVisible(false);
            b->setSubElement(true);
            b->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
            b->setOverrideFont(environment->getBuiltInFont());
            *button = b;
        }
    }
    // Comes last because it places the buttons made above and works out m_tabMaxWidth from the tab
    // height.
    setTabVerticalAlignment(EGUIA_UPPERLEFT);
}

CGUITabControl::~CGUITabControl() = default;

CGUITab* CGUITabControl::addTab(const wchar_t* caption, std::int32_t id) {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return nullptr;
    const std::int32_t w = m_absoluteRect.getWidth();
    const std::int32_t h = m_absoluteRect.getHeight();
    // The page leaves room for the caption row and a margin of one pixel. A control of 200 by 100
    // with a tab height of 32 gives {1, 32, 199, 99} with the row on top and {1, 1, 199, 68} with
    // it below.
    const core::recti r = m_verticalAlignment == EGUIA_UPPERLEFT ? core::recti{1, m_tabHeight, w - 1, h - 1}
                                                                 : core::recti{1, 1, w - 1, h - m_tabHeight};
    auto* tab = new CGUITab(getTabCount(), m_environment, this, r, id);
    tab->setText(caption);
    tab->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    tab->setVisible(false);
    m_tabs.emplace_back(tab, false);
    // The first tab becomes active at once. The index is set directly, without setActiveTab(), so
    // the parent gets no EGEK_TAB_CHANGED for it.
    if (m_activeTab == -1) {
        m_activeTab = 0;
        tab->setVisible(true);
    }
    recalculateScrollBar();
    return tab;
}

// Puts the tab at the index its number names, padding the list or moving the present occupant when
// needed. Null and a tab already listed change nothing.
void CGUITabControl::addTab(CGUITab* tab) {
    if (!tab) return;
    if (std::any_of(m_tabs.begin(), m_tabs.end(), [tab](const auto& t) { return t.get() == tab; })) return;
    const boost::intrusive_ptr<CGUITab> held(tab);
    if (tab->getNumber() == -1) tab->setNumber(getTabCount());
    const auto number = static_cast<std::size_t>(tab->getNumber());
    // Number 5 in a list of three grows it to six and leaves slots 3 and 4 empty, which is why
    // other loops test a slot before using it.
    if (m_tabs.size() <= number) m_tabs.resize(number + 1);
    // The occupant moves to the end and takes its new index as number: with three tabs and a
    // newcomer numbered 1, the old tab 1 becomes tab 3.
    if (m_tabs[number]) {
        m_tabs.push_back(m_tabs[number]);
        m_tabs.back()->setNumber(getTabCount() - 1);
    }
    m_tabs[number] = held;
    // Setting the index first makes setActiveTab() below see no change, so it only puts the
    // visibility right and sends no event.
    if (m_activeTab == -1) m_activeTab = tab->getNumber();
    if (tab->getNumber() == m_activeTab) setActiveTab(m_activeTab);
}

// An empty slot within the range gives null too, so a valid index alone does not promise a tab.
CGUITab* CGUITabControl::getTab(std::int32_t index) const {
    return index >= 0 && index < getTabCount() ? m_tabs[static_cast<std::size_t>(index)].get() : nullptr;
}

// Refuses an index outside the list and leaves everything as it was. The visibility is set again
// even for the tab already active, which addTab() relies on. An empty slot can be activated; then
// no page shows.
bool CGUITabControl::setActiveTab(std::int32_t index) {
    if (index < 0 || index >= getTabCount()) return false;
    const bool changed = index != m_activeTab;
    m_activeTab = index;
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i]) m_tabs[i]->setVisible(static_cast<std::int32_t>(i) == index);
    // Sent after the index and the pages are switched, so a handler that asks getActiveTab() gets
    // the new tab.
    if (changed && m_parent) m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, EGEK_TAB_CHANGED}));
    return true;
}

bool CGUITabControl::setActiveTab(IGUIElement* tab) {
    // The test of tab keeps a null argument from matching an empty slot.
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        if (tab && m_tabs[i].get() == tab) return setActiveTab(static_cast<std::int32_t>(i));
    return false;
}

// Negative heights become 0. The arrow buttons are not moved here; setTabVerticalAlignment()
// places them and also replaces the width set here.
void CGUITabControl::setTabHeight(std::int32_t height) {
    m_tabHeight = std::max(height, 0);
    m_tabMaxWidth = 2 * m_tabHeight;
    recalculateScrollBar();
}

void CGUITabControl::setTabExtraWidth(std::int32_t width) {
    m_tabExtraWidth = std::max(width, 0);
    recalculateScrollBar();
}

// Places the arrow buttons in the caption row and reserves m_tabMaxWidth pixels at the right for
// them. Any alignment other than EGUIA_UPPERLEFT puts the row at the bottom.
void CGUITabControl::setTabVerticalAlignment(EGUI_ALIGNMENT alignment) {
    m_verticalAlignment = alignment;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    std::int32_t s = DefaultButtonSize;
    m_tabMaxWidth = DefaultTabMaxWidth;
    if (skin) {
        // The buttons are square and no taller than the row. A skin width of 16 and a tab height
        // of 32 give s = 16 and a reserve of 40, enough for two buttons and the pixel between
        // them.
        s = std::min(skin->getSize(EGDS_WINDOW_BUTTON_WIDTH), m_tabHeight);
        m_tabMaxWidth = platform::toInt(static_cast<float>(s) * 2.5f);
    }
    const std::int32_t b = -(s / 2);
    std::int32_t y;
    EGUI_ALIGNMENT vertical;
    if (alignment == EGUIA_UPPERLEFT) {
        // Centres the button in the row: with a tab height of 32 and s = 16, y is 16 - 8 = 8. At
        // the bottom of a control 100 high it is 100 - 16 - 8 = 76.
        y = m_tabHeight / 2 + b;
        vertical = EGUIA_UPPERLEFT;
    } else {
        y = m_relativeRect.getHeight() - m_tabHeight / 2 + b;
        vertical = EGUIA_LOWERRIGHT;
    }
    // Measured in the control's own coordinates, as the buttons are its children. A width of 200
    // and a reserve of 40 put the left button at 159 to 175 and the right one at 176 to 192.
    const std::int32_t x = m_relativeRect.getWidth() - m_tabMaxWidth - 1;
    if (m_upButton) {
        m_upButton->setRelativePosition({x, y, x + s, y + s});
        m_upButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, vertical, vertical);
        m_downButton->setRelativePosition({x + s + 1, y, x + 2 * s + 1, y + s});
        m_downButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, vertical, vertical);
    }
    recalculateScrollBar();
}

// Called for other children as well as tabs; only a listed tab changes the list. The test of child
// keeps null from erasing empty slots.
void CGUITabControl::removeChild(IGUIElement* child) {
    bool removed = false;
    for (auto it = m_tabs.begin(); it != m_tabs.end();) {
        if (child && it->get() == child) {
            it = m_tabs.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // Closes the numbering after the gap: removing tab 1 of four turns tabs 2 and 3 into 1 and 2,
    // so a number stays equal to its index.
    if (removed)
        for (std::size_t i = 0; i < m_tabs.size(); ++i)
            if (m_tabs[i]) m_tabs[i]->setNumber(static_cast<std::int32_t>(i));
    IGUIElement::removeChild(child);
    recalculateScrollBar();
}

void CGUITabControl::updateAbsolutePosition() {
    IGUIElement::updateAbsolutePosition();
    // A new width can change whether the captions fit.
    recalculateScrollBar();
}

// An empty slot is measured as an empty caption and still gets the extra width, so it keeps a
// place in the row. Without a font only the extra width counts.
std::int32_t CGUITabControl::captionWidth(const CGUITab* tab) const {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    const std::int32_t text = font ? font->getDimension(tab ? tab->getText() : L"").width : 0;
    return text + m_tabExtraWidth;
}

// Adds up the captions from startIndex and reports whether they run past the right edge, or past
// the space kept for the arrows. In a control from 0 to 200, three captions of 80 end at 82, 162
// and 242, so they overflow. With 40 reserved the limit is 160 and the second one already does.
bool CGUITabControl::needScrollControl(std::int32_t startIndex, bool withScrollControl) const {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin || m_tabs.empty() || !skin->getFont(EGDF_DEFAULT)) return false;
    // An index just past the end is taken as the last tab; one further out gives false below.
    if (startIndex >= getTabCount()) --startIndex;
    if (startIndex < 0) startIndex = 0;
    if (startIndex >= getTabCount()) return false;
    std::int32_t pos = m_absoluteRect.x0 + 2;
    const std::int32_t limit = withScrollControl ? m_absoluteRect.x1 - m_tabMaxWidth : m_absoluteRect.x1;
    for (std::int32_t i = startIndex; i < getTabCount(); ++i) {
        pos += captionWidth(m_tabs[static_cast<std::size_t>(i)].get());
        if (pos > limit) return true;
    }
    return false;
}

void CGUITabControl::recalculateScrollBar() {
    if (!m_upButton || !m_downButton) return;
    // Once the row is scrolled the arrows stay, even if the rest now fits; otherwise there would
    // be no way back to the first captions.
    m_scrollControl = needScrollControl(0, false) || m_currentScrollTabIndex > 0;
    m_upButton->setVisible(m_scrollControl);
    m_downButton->setVisible(m_scrollControl);
    bringToFront(m_upButton.get());
    bringToFront(m_downButton.get());
}

void CGUITabControl::scrollLeft() {
    if (m_currentScrollTabIndex > 0) --m_currentScrollTabIndex;
    recalculateScrollBar();
}

void CGUITabControl::scrollRight() {
    // Stops as soon as the captions from the current one on fit beside the arrows, and at the
    // latest on the last tab.
    if (m_currentScrollTabIndex < getTabCount() - 1 && needScrollControl(m_currentScrollTabIndex, true))
        ++m_currentScrollTabIndex;
    recalculateScrollBar();
}

// Finds the caption under the point and activates its tab; false lets the event go on to the base
// class.
bool CGUITabControl::selectTab(const core::position2di& p) {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return false;
    core::recti row = m_absoluteRect;
    if (m_verticalAlignment == EGUIA_UPPERLEFT) {
        row.y0 = m_absoluteRect.y0 + 2;
        row.y1 = m_absoluteRect.y0 + m_tabHeight + 2;
    } else {
        row.y0 = m_absoluteRect.y1 - m_tabHeight;
        row.y1 = m_absoluteRect.y1;
    }
    if (!row.isPointInside(p)) return false;
    std::int32_t pos = m_absoluteRect.x0 + 2;
    // Starts at the first caption scrolled into view and at the same left edge as draw(), so a
    // click hits what is shown there.
    for (std::int32_t i = m_currentScrollTabIndex; i < getTabCount(); ++i) {
        if (m_scrollControl && pos > m_absoluteRect.x1) return false;
        const std::int32_t right = pos + captionWidth(m_tabs[static_cast<std::size_t>(i)].get());
        // Neighbours share their border pixel and the left one wins: with captions from 2 to 82
        // and 82 to 162, x = 82 picks the first.
        if (p.x >= pos && p.x <= right) {
            setActiveTab(i);
            return true;
        }
        pos = right;
    }
    return false;
}

bool CGUITabControl::onEvent(const SEvent& event) {
    if (isEnabled()) {
        // The press is claimed without effect; the tab changes on the release.
        if (event.kind == EEK_MOUSE && event.mouse.mouseEventKind == EMEK_LEFT_PRESSED) return true;
        if (event.kind == EEK_MOUSE && event.mouse.mouseEventKind == EMEK_LEFT_RELEASED &&
            selectTab({event.mouse.x, event.mouse.y}))
            return true;
        if (event.kind == EEK_GUI && event.gui.guiEventKind == EGEK_BUTTON_CLICKED) {
            if (event.gui.caller == m_upButton.get()) {
                scrollLeft();
                return true;
            }
            if (event.gui.caller == m_downButton.get()) {
                scrollRight();
                return true;
            }
        }
    }
    return IGUIElement::onEvent(event);
}

void CGUITabControl::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    if (m_tabs.empty())
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), m_absoluteRect, &m_absoluteClippingRect);
    IGUIFont* font = skin->getFont(EGDF_DEFAULT);
    if (!font) return;
    const bool top = m_verticalAlignment == EGUIA_UPPERLEFT;
    core::recti frame = m_absoluteRect;
    if (top) {
        frame.y0 = m_absoluteRect.y0 + 2;
        frame.y1 = m_absoluteRect.y0 + m_tabHeight + 2;
    } else {
        frame.y0 = m_absoluteRect.y1 - m_tabHeight - 1;
        frame.y1 = m_absoluteRect.y1 - 2;
    }
    const core::recti* clip = &m_absoluteClippingRect;
    std::int32_t pos = m_absoluteRect.x0 + 2;
    const CGUITab* active = nullptr;
    std::int32_t activeLeft = 0;
    std::int32_t activeRight = 0;
    // Kept apart from the pointer, since the active index can name an empty slot: its button is
    // then drawn without a caption.
    bool met = false;
    for (std::int32_t i = m_currentScrollTabIndex; i < getTabCount(); ++i) {
        const CGUITab* tab = m_tabs[static_cast<std::size_t>(i)].get();
        core::recti r = frame;
        r.x0 = pos;
        r.x1 = pos + captionWidth(tab);
        pos = r.x1;
        // The active caption only has its place noted here. It is drawn after the others because
        // its larger rectangle overlaps them by two pixels on each side.
        if (i == m_activeTab) {
            met = true;
            active = tab;
            activeLeft = r.x0;
            activeRight = r.x1;
            continue;
        }
        skin->draw3DTabButton(this, false, r, clip, m_verticalAlignment);
        if (tab) font->draw(tab->getText(), r, tab->getTextColor(), true, true, clip);
    }
    // The line between row and body lies on the row's last pixel at the top, or just above the row
    // at the bottom. With the control's top at 0 and a tab height of 32 the row spans 2 to 34 and
    // the line is at 33.
    const std::int32_t lineY = top ? frame.y1 - 1 : frame.y0 - 1;
    const video::SColor lineColor = skin->getColor(top ? EGDC_3D_HIGH_LIGHT : EGDC_3D_DARK_SHADOW);
    if (met) {
        core::recti r = frame;
        r.x0 = activeLeft - 2;
        r.x1 = activeRight + 2;
        if (top)
            r.y0 -= 2;
        else
            r.y1 += 2;
        skin->draw3DTabButton(this, true, r, clip, m_verticalAlignment);
        if (active) font->draw(active->getText(), r, active->getTextColor(), true, true, clip);
        // Two pieces leave the line open at the active caption, so that tab joins its page.
        skin->draw2DRectangle(this, lineColor, {m_absoluteRect.x0, lineY, activeLeft - 1, lineY + 1}, clip);
        skin->draw2DRectangle(this, lineColor, {activeRight, lineY, m_absoluteRect.x1, lineY + 1}, clip);
    } else {
        // The active tab is scrolled out to the left or there is none, so the line runs unbroken.
        skin->draw2DRectangle(this, lineColor, {m_absoluteRect.x0, lineY, m_absoluteRect.x1, lineY + 1}, clip);
    }
    skin->draw3DTabBody(this, m_border, m_fillBackground, m_absoluteRect, clip, m_tabHeight, m_verticalAlignment);
    IGUIElement::draw();
}

void CGUITabControl::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addInt("ActiveTab", m_activeTab);
    out->addBool("Border", m_border);
    out->addBool("FillBackground", m_fillBackground);
    out->addInt("TabHeight", m_tabHeight);
    out->addEnum("TabVerticalAlignment", m_verticalAlignment, GUIAlignmentNames);
}

void CGUITabControl::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    m_border = in->getBool("Border");
    m_fillBackground = in->getBool("FillBackground");
    // Forgets the old choice. If the file's index is refused below, the next tab added becomes the
    // active one.
    m_activeTab = -1;
    setTabHeight(boundFileCoordinate(in->getInt("TabHeight")));
    IGUIElement::deserializeAttributes(in, options);
    setActiveTab(in->getInt("ActiveTab"));
    // Must follow the height, from which it places the arrow buttons, and it replaces the reserve
    // that setTabHeight() set.
    setTabVerticalAlignment(
        attributes::readEnum(*in, "TabVerticalAlignment", GUIAlignmentNames, EGUIA_COUNT, m_verticalAlignment));
}

}  // namespace kelvor::gui
