// Context menus and the menu bar, the tool bar, tab controls and the table.

#include "GuiFixture.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUIContextMenu.h"
#include "kelvor/gui/widgets/CGUIEditBox.h"
#include "kelvor/gui/widgets/CGUITabControl.h"
#include "kelvor/gui/widgets/CGUIToolBar.h"
#include "kelvor/gui/widgets/lists/CGUITable.h"
#include "kelvor/io/CAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace kelvor;
using namespace kelvor::gui;
using guitest::EventLog;
using guitest::mouse;

namespace {}  // namespace

// Through the device: hovering opens a sub-menu, a click in it reports from the sub-menu and the whole menu leaves
// when the focus goes elsewhere.
TEST(ContextMenu, NestedMenusAnswerThroughTheDeviceWithTheExactEvents) {
    guitest::NullGui g;
    EventLog log;
    g.device->setEventReceiver(&log);
    CGUIContextMenu* menu = g.ui.addContextMenu({100, 100, 200, 200});
    EXPECT_EQ(menu->getAbsolutePosition(), (core::recti{100, 100, 200, 110}));  // empty: 100 by 10
    EXPECT_EQ(g.gui.getFocus(), menu);
    const boost::intrusive_ptr<CGUIContextMenu> held(menu);  // to look at it once it has left
    menu->addItem(L"Open", 1);
    menu->addSeparator();
    menu->addItem(L"Disabled", 2, false);
    const std::uint32_t more = menu->addItem(L"More \u2192", 3, true, true);
    CGUIContextMenu* sub = menu->getSubMenu(more);
    ASSERT_NE(sub, nullptr);
    sub->addItem(L"Deep \u65e5\u672c", 31);
    sub->addItem(L"Deeper", 32, true, false, true);
    EXPECT_FALSE(sub->isVisible());

    // The rows: "Open" from 3, the separator 10 high, "Disabled", "More".
    IGUIFont* font = g.gui.getSkin()->getFont(EGDF_MENU);
    const std::int32_t h = font->getDimension(L"A").height;
    const std::int32_t x = 150;
    const std::int32_t disabledY = 100 + 3 + h + 10 + h / 2;
    const std::int32_t moreY = 100 + 3 + 2 * h + 10 + h / 2;

    g.device->postEventFromUser(mouse(EMEK_MOVED, x, disabledY));
    EXPECT_EQ(menu->getSelectedItem(), 2);
    EXPECT_EQ(menu->sendClick({x, disabledY}), 2u);  // disabled: nothing
    g.device->postEventFromUser(mouse(EMEK_MOVED, x, moreY));
    EXPECT_EQ(menu->getSelectedItem(), 3);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->getAbsolutePosition().x0, menu->getAbsolutePosition().x1 - 5);
    const core::position2di deep{sub->getAbsolutePosition().x0 + 40, sub->getAbsolutePosition().y0 + 3 + h / 2};
    g.device->postEventFromUser(mouse(EMEK_MOVED, deep.x, deep.y));
    EXPECT_EQ(sub->getSelectedItem(), 0);
    EXPECT_EQ(menu->getSelectedItem(), 3);
    EXPECT_TRUE(log.events.empty());
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, deep.x, deep.y));
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_MENU_ITEM_CHOSEN, sub}}));
    EXPECT_EQ(sub->getItemCommandId(static_cast<std::uint32_t>(sub->getSelectedItem())), 31);

    // The focus went away with the choice: the menu has left the tree, and nothing else was said.
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(log.events.size(), 1u);
}

TEST(ContextMenu, TakesOnlyItsOwnKindAsASubMenu) {
    guitest::NullGui g;
    // Made without the focus, since a context menu leaves when it loses it.
    const auto makeMenu = [&](const core::recti& r) -> IGUIContextMenu* {
        auto* menu = new CGUIContextMenu(&g.gui, g.gui.getRootGUIElement(), -1, r, false);
        menu->drop();
        return menu;
    };
    IGUIContextMenu* menu = makeMenu({0, 0, 100, 100});
    menu->addItem(L"more", -1, true, true);
    IGUIContextMenu* own = makeMenu({0, 0, 50, 50});
    menu->setSubMenu(0, own);
    EXPECT_EQ(menu->getSubMenu(0), own);

    // A menu of another implementation has none of the layout and highlighting the menu needs of its sub-menus.
    struct OtherMenu final : IGUIContextMenu {
        using IGUIContextMenu::IGUIContextMenu;
        std::uint32_t getItemCount() const override { return 0; }
        std::uint32_t addItem(const wchar_t*, std::int32_t, bool, bool, bool) override { return 0; }
        void addSeparator() override {}
        const wchar_t* getItemText(std::uint32_t) const override { return nullptr; }
        void setItemText(std::uint32_t, const wchar_t*) override {}
        bool isItemEnabled(std::uint32_t) const override { return false; }
        void setItemEnabled(std::uint32_t, bool) override {}
        void setItemChecked(std::uint32_t, bool) override {}
        bool isItemChecked(std::uint32_t) const override { return false; }
        void removeItem(std::uint32_t) override {}
        void removeAllItems() override {}
        std::int32_t getSelectedItem() const override { return -1; }
        std::int32_t getItemCommandId(std::uint32_t) const override { return -1; }
        void setItemCommandId(std::uint32_t, std::int32_t) override {}
        IGUIContextMenu* getSubMenu(std::uint32_t) const override { return nullptr; }
        void setSubMenu(std::uint32_t, IGUIContextMenu*) override {}
    };
    auto* other = new OtherMenu(&g.gui, g.gui.getRootGUIElement(), -1, {0, 0, 10, 10});
    other->drop();
    menu->setSubMenu(0, other);
    EXPECT_EQ(menu->getSubMenu(0), own);
    menu->setSubMenu(0, nullptr);
    EXPECT_EQ(menu->getSubMenu(0), nullptr);
}

TEST(ContextMenu, KeepsItsItemsThroughAFileAndADisabledFirstItemStaysDisabled) {
    guitest::NullGui g;
    CGUIContextMenu* menu = g.ui.addContextMenu({10, 10, 100, 100});
    menu->setText(L"Menu");
    menu->addItem(L"First", 5, false, false, true);
    menu->addSeparator();
    menu->addItem(L"\u0422\u0440\u0435\u0442\u0438\u0439", 7, true);
    const auto attributes = makeRef<io::CAttributes>();
    menu->serializeAttributes(attributes.get());
    CGUIContextMenu* copy = g.ui.addContextMenu({0, 0, 10, 10});
    copy->deserializeAttributes(attributes.get());
    ASSERT_EQ(copy->getItemCount(), 3u);
    EXPECT_FALSE(copy->isItemEnabled(0));
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_STREQ(copy->getText(), L"Menu");
    EXPECT_STREQ(copy->getItemText(0), L"First");
    EXPECT_FALSE(copy->isItemChecked(0));  // check marks are not kept
    EXPECT_EQ(copy->getItemCommandId(0), 5);
    EXPECT_STREQ(copy->getItemText(1), L"");
    EXPECT_STREQ(copy->getItemText(2), L"\u0422\u0440\u0435\u0442\u0438\u0439");
    EXPECT_EQ(copy->getItemCommandId(2), 7);

    // A count from a broken file reads as none.
    attributes->setAttribute("ItemCount", 2000000000);
    copy->deserializeAttributes(attributes.get());
    EXPECT_EQ(copy->getItemCount(), 0u);
}

TEST(Menu, ACaptionOpensAndClosesItsDropDownAndTheDropDownFollowsThePointer) {
    guitest::NullGui g;
    EventLog log;
    g.device->setEventReceiver(&log);
    CGUIMenu* bar = g.ui.addMenu();
    const std::uint32_t file = bar->addItem(L"File", -1, true, true);
    const std::uint32_t edit = bar->addItem(L"Edit", -1, true, true);
    bar->getSubMenu(file)->addItem(L"Quit", 9);
    bar->getSubMenu(edit)->addItem(L"Undo", 10);
    IGUIFont* font = g.gui.getSkin()->getFont(EGDF_MENU);
    const std::int32_t fileWidth = font->getDimension(L"File").width + 20;
    EXPECT_EQ(bar->getAbsolutePosition(), (core::recti{0, 0, 640, font->getDimension(L"A").height + 5}));

    const std::int32_t y = 5;
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 5, y));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 5, y));
    EXPECT_TRUE(bar->getSubMenu(file)->isVisible());
    g.device->postEventFromUser(mouse(EMEK_MOVED, fileWidth + 5, y));
    EXPECT_FALSE(bar->getSubMenu(file)->isVisible());
    EXPECT_TRUE(bar->getSubMenu(edit)->isVisible());
    EXPECT_EQ(bar->getSubMenu(edit)->getAbsolutePosition().x0, fileWidth);
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, fileWidth + 5, y));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, fileWidth + 5, y));
    EXPECT_FALSE(bar->hasOpenSubMenu());  // the second click closed it

    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 5, y));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 5, y));
    CGUIContextMenu* drop = bar->getSubMenu(file);
    const core::position2di quit{drop->getAbsolutePosition().x0 + 40, drop->getAbsolutePosition().y0 + 3 + 4};
    g.device->postEventFromUser(mouse(EMEK_MOVED, quit.x, quit.y));
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, quit.x, quit.y));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, quit.x, quit.y));
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_MENU_ITEM_CHOSEN, drop}}));
    EXPECT_FALSE(g.gui.hasFocus(bar));
    EXPECT_FALSE(bar->hasOpenSubMenu());
}

TEST(ToolBar, StacksBelowOtherBarsAndPlacesImageButtonsInARow) {
    guitest::NullGui g;
    CGUIToolBar* first = g.ui.addToolBar();
    CGUIToolBar* second = g.ui.addToolBar();
    const std::int32_t height = g.gui.getSkin()->getSize(EGDS_MENU_HEIGHT);
    EXPECT_EQ(first->getAbsolutePosition(), (core::recti{0, 0, 640, height}));
    EXPECT_EQ(second->getAbsolutePosition(), (core::recti{0, height, 640, 2 * height}));
    CGUIButton* none = first->addButton(1, L"A");
    EXPECT_EQ(none->getRelativePosition().x0, 8);
    CGUIButton* next = first->addButton(2, L"B");
    EXPECT_EQ(next->getRelativePosition().x0, 3);  // after an empty one the row starts again
    EXPECT_TRUE(g.gui.postEventFromUser(mouse(EMEK_LEFT_PRESSED, 600, height + 2)));
}

TEST(TabControl, TabsAnswerThroughTheDeviceWithTheExactEvents) {
    guitest::NullGui g;
    EventLog log;
    g.device->setEventReceiver(&log);
    CGUITabControl* tabs = g.ui.addTabControl({10, 10, 310, 210}, nullptr, true, true, 4);
    CGUITab* one = tabs->addTab(L"One");
    CGUITab* two = tabs->addTab(L"\u4e8c");
    EXPECT_EQ(tabs->getActiveTab(), 0);
    EXPECT_TRUE(one->isVisible());
    EXPECT_FALSE(two->isVisible());

    IGUIFont* font = g.gui.getSkin()->getFont(EGDF_DEFAULT);
    const std::int32_t oneWidth = font->getDimension(L"One").width + 20;
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 12 + oneWidth + 5, 20));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 12 + oneWidth + 5, 20));
    EXPECT_EQ(tabs->getActiveTab(), 1);
    EXPECT_TRUE(two->isVisible());
    EXPECT_FALSE(one->isVisible());
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_TAB_CHANGED, tabs}}));
    EXPECT_TRUE(tabs->setActiveTab(1));
    EXPECT_FALSE(tabs->setActiveTab(7));
    EXPECT_EQ(log.events.size(), 1u);

    // Removing the active tab renumbers the rest and leaves the index as it was.
    tabs->removeChild(two);
    EXPECT_EQ(tabs->getTabCount(), 1);
    EXPECT_EQ(tabs->getActiveTab(), 1);
    EXPECT_EQ(one->getNumber(), 0);

    // Captions that do not fit bring the arrows, and scrolling right stops once the rest fit.
    for (int i = 0; i < 12; ++i) tabs->addTab(L"A long caption");
    EXPECT_TRUE(tabs->isScrollControlShown());
    for (int i = 0; i < 20; ++i)
        tabs->onEvent(SEvent(SEvent::SGUIEvent{tabs->getDownButton(), nullptr, EGEK_BUTTON_CLICKED}));
    EXPECT_GT(tabs->getCurrentScrollTabIndex(), 0);
    EXPECT_LT(tabs->getCurrentScrollTabIndex(), 12);
    tabs->setTabHeight(-5);
    EXPECT_EQ(tabs->getTabHeight(), 0);
}

TEST(TabControl, ATabFromAFileDisplacesTheOccupantAndAHugeNumberIsRefused) {
    guitest::NullGui g;
    CGUITabControl* tabs = g.ui.addTabControl({0, 0, 300, 200});
    CGUITab* first = tabs->addTab(L"first");
    CGUITab* loose = g.ui.addTab({0, 0, 10, 10}, tabs);
    const auto attributes = makeRef<io::CAttributes>();
    loose->serializeAttributes(attributes.get());
    attributes->setAttribute("TabNumber", 0);
    attributes->setAttribute("Visible", false);
    loose->deserializeAttributes(attributes.get());
    EXPECT_EQ(tabs->getTab(0), loose);
    EXPECT_EQ(tabs->getTab(1), first);
    EXPECT_EQ(first->getNumber(), 1);

    CGUITab* far = g.ui.addTab({0, 0, 10, 10}, tabs);
    attributes->setAttribute("TabNumber", 2000000000);
    far->deserializeAttributes(attributes.get());
    EXPECT_EQ(tabs->getTabCount(), 3);
    EXPECT_EQ(tabs->getTab(2), far);
}

// Sorting by a column, ascending and descending, is a stable sort of the rows by that column's text.
TEST(Table, SortingEqualsAStableSort) {
    guitest::NullGui g;
    CGUITable* table = g.ui.addTable({0, 0, 300, 300});
    table->addColumn(L"Key");
    table->addColumn(L"Tag");
    std::mt19937 random(149);
    for (int run = 0; run < 20; ++run) {
        table->clearRows();
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            std::wstring text;
            for (std::uint32_t k = random() % 3; k > 0; --k) text += static_cast<wchar_t>(L'a' + random() % 3);
            if (random() % 5 == 0) text += L'\u00e9';
            rows.emplace_back(text, std::to_wstring(i));
            table->addRow(static_cast<std::uint32_t>(i));
            table->setCellText(static_cast<std::uint32_t>(i), 0, text.c_str());
            table->setCellText(static_cast<std::uint32_t>(i), 1, rows.back().second.c_str());
        }
        const bool descending = run % 2 == 1;
        auto expected = rows;
        std::stable_sort(expected.begin(), expected.end(), [descending](const auto& a, const auto& b) {
            return descending ? b.first < a.first : a.first < b.first;
        });
        table->orderRows(0, descending ? EGOM_DESCENDING : EGOM_ASCENDING);
        for (int i = 0; i < count; ++i) {
            const auto u = static_cast<std::uint32_t>(i);
            ASSERT_EQ(table->getCellText(u, 0), expected[u].first) << run;
            ASSERT_EQ(table->getCellText(u, 1), expected[u].second) << run;
        }
    }
    // A column that is not there sorts nothing.
    const std::wstring firstTag = table->getRowCount() ? table->getCellText(0, 1) : L"";
    table->orderRows(5, EGOM_ASCENDING);
    table->orderRows(-7, EGOM_DESCENDING);
    if (table->getRowCount()) {
        EXPECT_EQ(table->getCellText(0, 1), firstTag);
    }
}

TEST(Table, CutsTextsToTheirCellsAndSortsByHeaderClicks) {
    guitest::NullGui g;
    EventLog log;
    g.device->setEventReceiver(&log);
    CGUITable* table = g.ui.addTable({0, 0, 400, 300});
    table->addColumn(L"Name");
    table->setColumnWidth(0, 60);
    table->addRow(0);
    table->addRow(1);
    table->addRow(5);  // past the end: nothing
    EXPECT_EQ(table->getRowCount(), 2);
    IGUIFont* font = g.gui.getSkin()->getFont(EGDF_DEFAULT);
    table->setCellText(0, 0, L"A rather long name for a narrow column");
    const std::wstring cut = table->getBrokenCellText(0, 0);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), L"...");
    EXPECT_LE(font->getDimension(cut.c_str()).width, 60 - 2 * 5);
    table->setCellText(1, 0, L"ab\ncd");
    EXPECT_STREQ(table->getBrokenCellText(1, 0), L"ab...");

    table->setColumnOrdering(0, EGCO_FLIP_ASCENDING_DESCENDING);
    const std::int32_t headerY = table->getItemHeight() / 2;
    for (int click = 0; click < 2; ++click) {
        g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 20, headerY));
        g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 20, headerY));
        EXPECT_EQ(table->getActiveColumnOrdering(), click == 0 ? EGOM_ASCENDING : EGOM_DESCENDING);
    }
    EXPECT_STREQ(table->getCellText(0, 0), L"ab\ncd");
    EXPECT_TRUE(log.events.empty());  // the column was active from the start

    table->setColumnOrdering(0, EGCO_CUSTOM);
    table->setActiveColumn(0, true);
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_TABLE_HEADER_CHOSEN, table}}));

    // A click on a row selects it, a second one on the same row activates it.
    log.events.clear();
    const std::int32_t rowY = table->getItemHeight() + 2 + table->getItemHeight() + 2;
    for (int click = 0; click < 2; ++click) {
        g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 20, rowY));
        g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 20, rowY));
    }
    EXPECT_EQ(table->getSelected(), 1);
    EXPECT_EQ(log.events,
              (std::vector<EventLog::Entry>{{EGEK_TABLE_CHANGED, table}, {EGEK_TABLE_ROW_ACTIVATED, table}}));
    table->removeRow(2);
    EXPECT_EQ(table->getRowCount(), 2);
}

TEST(Table, AClickThatItsScrollBarLeavesGoesBackToTheTableOnce) {
    guitest::NullGui g;
    CGUITable* table = g.ui.addTable({0, 0, 200, 100});
    table->addColumn(L"Name");
    for (std::uint32_t row = 0; row < 20; ++row) table->addRow(row);
    g.gui.drawAll();
    const IGUIElement* bar = nullptr;
    for (const IGUIElement* child : table->getChildren())
        if (child->getType() == EGUIET_SCROLL_BAR && child->isVisible()) bar = child;
    ASSERT_NE(bar, nullptr) << "twenty rows need a vertical bar";
    const core::position2di onBar = bar->getAbsolutePosition().getCenter();

    const std::int32_t rowY = table->getItemHeight() + 2 + table->getItemHeight() / 2;
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 20, rowY));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 20, rowY));
    ASSERT_TRUE(g.gui.hasFocus(table));
    const std::int32_t selected = table->getSelected();
    ASSERT_GE(selected, 0);
    // A release over the bar, which is not being dragged: the bar hands it back to the table, which takes it as a
    // release on itself instead of offering it to the bar again.
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, onBar.x, onBar.y));
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, onBar.x, onBar.y));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, onBar.x, onBar.y));
    // And the table goes on taking clicks on its rows.
    const std::int32_t nextRowY = rowY + table->getItemHeight();
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 20, nextRowY));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 20, nextRowY));
    EXPECT_GE(table->getSelected(), 0);
    EXPECT_NE(table->getSelected(), selected);
}

TEST(Table, AFileReadsRowsOnlyWhileRowsTimesColumnsStayWithinTheCellBound) {
    struct Case {
        std::int32_t columns, rows, read;
    };
    const Case cases[] = {{CGUITable::MaxFileColumns, CGUITable::MaxFileRows, 0},  // 16 million cells
                          {256, 256, 256},
                          {256, 257, 0},
                          {1, CGUITable::MaxFileRows, CGUITable::MaxFileRows},
                          {0, 1000, 1000}};
    for (const auto& [columns, rows, read] : cases) {
        guitest::NullGui g;
        CGUITable* table = g.ui.addTable({0, 0, 400, 300});
        const auto attributes = makeRef<io::CAttributes>();
        table->serializeAttributes(attributes.get());
        attributes->setAttribute("ColumnCount", columns);
        attributes->setAttribute("RowCount", rows);
        table->deserializeAttributes(attributes.get());
        EXPECT_EQ(table->getColumnCount(), columns) << columns << " x " << rows;
        EXPECT_EQ(table->getRowCount(), read) << columns << " x " << rows;
        EXPECT_EQ(g.device.log.contains("no rows read"), read == 0) << columns << " x " << rows;
    }
}

TEST(Table, AColumnBorderIsGrabbedBesideItAndStopsAtItsCaption) {
    guitest::NullGui g;
    CGUITable* table = g.ui.addTable({0, 0, 400, 300});
    table->addColumn(L"Caption");
    table->addColumn(L"Next");
    IGUIFont* font = g.gui.getSkin()->getFont(EGDF_DEFAULT);
    const auto width = static_cast<std::int32_t>(table->getColumnWidth(0));
    const std::int32_t border = 1 + width;
    const std::int32_t y = table->getItemHeight() / 2;
    g.gui.postEventFromUser(mouse(EMEK_LEFT_PRESSED, border - 3, y));
    g.gui.postEventFromUser(mouse(EMEK_MOVED, border + 17, y));
    EXPECT_EQ(table->getColumnWidth(0), static_cast<std::uint32_t>(width + 20));
    g.gui.postEventFromUser(mouse(EMEK_MOVED, border - 200, y));
    g.gui.postEventFromUser(mouse(EMEK_LEFT_RELEASED, border - 200, y));
    EXPECT_EQ(table->getColumnWidth(0), static_cast<std::uint32_t>(font->getDimension(L"Caption").width + 2 * 5));
}

// The box adds 3 pixels to the click; the font counts a pixel on a letter's last column as that letter's.
TEST(EditBox, AClickJustBeforeACharacterLandsInFrontOfIt) {
    guitest::NullGui g;
    auto* box = g.ui.addEditBox(L"abcdef", {0, 0, 200, 20}, false);
    box->setTextAlignment(EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    IGUIFont* font = g.gui.getSkin()->getFont(EGDF_DEFAULT);
    const std::int32_t c = font->getDimension(L"abc").width;
    g.gui.postEventFromUser(mouse(EMEK_LEFT_PRESSED, c - 2, 5));
    g.gui.postEventFromUser(mouse(EMEK_LEFT_RELEASED, c - 2, 5));
    EXPECT_EQ(box->getCursorPos(), 3);
    g.gui.postEventFromUser(mouse(EMEK_LEFT_PRESSED, c - 4, 5));
    g.gui.postEventFromUser(mouse(EMEK_LEFT_RELEASED, c - 4, 5));
    EXPECT_EQ(box->getCursorPos(), 2);
    g.gui.postEventFromUser(mouse(EMEK_LEFT_PRESSED, 1, 5));
    g.gui.postEventFromUser(mouse(EMEK_MOVED, 500, 5));
    g.gui.postEventFromUser(mouse(EMEK_LEFT_RELEASED, 500, 5));
    EXPECT_EQ(box->getSelectionAnchor(), 0);
    EXPECT_EQ(box->getSelectionEnd(), 6);
    EXPECT_EQ(box->getCursorPos(), 6);
}
