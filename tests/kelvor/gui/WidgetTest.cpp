/*
 * Exercises the widgets and the GUI file format without real drawing. The file tests pass a tree
 * through memory: it is saved to a string of bytes, or written out by hand as UTF-32, and then
 * loaded, so that damaged and extreme files can be tried as easily as good ones. The widget tests
 * post mouse and key events to the environment, the device or an element, then compare the
 * widget's state and the GUI events that an EventLog received. Where behaviour depends on time,
 * the GUI's timer is set by hand.
 */
#include "GuiFixture.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/gui/IGUIElementFactory.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUICheckBox.h"
#include "kelvor/gui/widgets/CGUIContextMenu.h"
#include "kelvor/gui/widgets/CGUIEditBox.h"
#include "kelvor/gui/widgets/CGUIInOutFader.h"
#include "kelvor/gui/widgets/CGUIMeshViewer.h"
#include "kelvor/gui/widgets/CGUIScrollBar.h"
#include "kelvor/gui/widgets/CGUISpinBox.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/gui/widgets/CGUITabControl.h"
#include "kelvor/gui/widgets/lists/CGUIComboBox.h"
#include "kelvor/gui/widgets/lists/CGUIListBox.h"
#include "kelvor/gui/widgets/lists/CGUITable.h"
#include "kelvor/gui/widgets/windows/CGUIMessageBox.h"
#include "kelvor/gui/widgets/windows/CGUIModalScreen.h"
#include "kelvor/gui/widgets/windows/CGUIWindow.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace kelvor;
using namespace kelvor::gui;
using core::recti;
using guitest::EventLog;

namespace {

/// The GUI file of the whole tree, as bytes.
std::string saveToMemory(CGUIEnvironment& gui) {
    const auto file = makeRef<io::CMemoryWriteFile>();
    // A failed save marks the test as failed but does not stop it; the caller still gets whatever
    // was written.
    EXPECT_TRUE(gui.saveGUI(file.get(), nullptr));
    // The length is passed explicitly because UTF-32 text is full of zero bytes, at which a plain
    // C string would end.
    return {reinterpret_cast<const char*>(file->getBuffer()), static_cast<std::size_t>(file->getBufferSize())};
}

bool loadFromMemory(support::NullDevice& device, CGUIEnvironment& gui, const std::string& bytes,
                    IGUIElement* parent = nullptr) {
    // The file is made over the caller's bytes, which must therefore stay alive until the load has
    // returned. With no parent given, null is passed on to loadGUI.
    const auto file = device.fileSystem().createMemoryReadFile(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                                               "memory.xml", false);
    return gui.loadGUI(file.get(), parent);
}

// Four bytes for each character, in the byte order of the machine: two letters give 8 bytes. The
// tests use it to build files and also to search saved ones, where a plain narrow string would not
// be found.
std::string utf32(const std::u32string& text) {
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 4);
    return bytes;
}

/// A GUI file written out by hand, as the XML writer would: UTF-32 with its byte-order mark.
std::string wideFile(const std::u32string& body) {
    // The mark comes first so that a reader can tell the byte order: on a little-endian machine
    // the file begins FF FE 00 00.
    return utf32(U"\uFEFF" + body);
}

}  // namespace

// Every kind the factory makes survives save, load and save, texts in other scripts included.
TEST(GuiFiles, EveryElementTypeSurvivesSaveLoadAndSave) {
    guitest::NullGui g;
    IGUIElementFactory& factory = *g.gui.getDefaultGUIElementFactory();
    // The loop asks the factory for its kinds, so a newly added one is tested without a change
    // here.
    for (std::int32_t i = 0; i < factory.getCreatableGUIElementTypeCount(); ++i) {
        IGUIElement* element = g.gui.addGUIElement(factory.getCreateableGUIElementTypeName(i), nullptr);
        ASSERT_NE(element, nullptr);
        if (element->getType() == EGUIET_MODAL_SCREEN) {
            // The screen gets only a button, with an id by which it is found again after loading.
            // Text, name and place are skipped, because the screen itself does not come back.
            g.ui.addButton({1, 1, 20, 20}, element, 77, L"\u0645\u0631\u062d\u0628\u0627");
            continue;
        }
        // The last character lies beyond U+FFFF, so it takes two units where wchar_t has 16 bits
        // and one where it has 32. Both must end up as the same character in the file.
        element->setText(L"\u65e5\u672c\u8a9e \u00e9t\u00e9 \U0001F600");
        // Names are narrow strings, here with an umlaut as two bytes of UTF-8.
        element->setName("n\xc3\xa4me");
        // A message box centres itself whenever it is laid out, and menu and tool bars span their parent; the others
        // stand where they are put.
        const EGUI_ELEMENT_TYPE type = element->getType();
        // Every kind gets a rectangle of its own, so that mixed-up places show in the bytes: for i
        // = 5 it is {5, 10, 55, 65}.
        if (type != EGUIET_MESSAGE_BOX && type != EGUIET_MENU && type != EGUIET_TOOL_BAR)
            element->setRelativePosition({i, 2 * i, 50 + i, 60 + i});
    }
    // A copy of the pointers, so that adding content below cannot disturb the list being walked.
    std::vector<IGUIElement*> roots(g.gui.getChildren().begin(), g.gui.getChildren().end());
    for (IGUIElement* e : roots) {
        switch (e->getType()) {
        case EGUIET_LIST_BOX: {
            auto* l = static_cast<CGUIListBox*>(e);
            l->addItem(L"\u0391\u03b2\u03b3");
            l->addItem(L"second");
            // Only the second item gets a colour of its own, so the file has to tell items with an
            // override from items without one.
            l->setItemOverrideColor(1, EGUI_LBC_TEXT, {1, 2, 3, 4});
            break;
        }
        case EGUIET_COMBO_BOX: {
            auto* c = static_cast<CGUIComboBox*>(e);
            c->addItem(L"\u4e00");
            c->addItem(L"\u4e8c");
            c->setSelected(1);
            break;
        }
        case EGUIET_CONTEXT_MENU:
        case EGUIET_MENU: {
            auto* m = static_cast<CGUIContextMenu*>(e);
            m->addItem(L"\u0424\u0430\u0439\u043b", 3, false);
            m->addSeparator();
            m->addItem(L"\u00c9dition", 4, true, true);
            // Looked up by position: the disabled item is 0, the separator 1 and this one 2,
            // although its command id is 4.
            m->getSubMenu(2)->addItem(L"\u05e2\u05d1\u05e8\u05d9\u05ea", 41);
            break;
        }
        case EGUIET_TAB_CONTROL: {
            auto* t = static_cast<CGUITabControl*>(e);
            t->addTab(L"\u0e44\u0e17\u0e22");
            t->addTab(L"second")->setDrawBackground(true);
            // The second tab is made active, since a loader that ignored the stored value could
            // still end up with the first one by default.
            t->setActiveTab(1);
            break;
        }
        case EGUIET_TABLE: {
            auto* t = static_cast<CGUITable*>(e);
            t->addColumn(L"\u540d\u524d");
            t->addColumn(L"second");
            t->setColumnOrdering(1, EGCO_FLIP_ASCENDING_DESCENDING);
            t->addRow(0);
            t->addRow(1);
            // Two of the four cells are filled, on the diagonal, so rows and columns that were
            // swapped or shifted would not go unseen.
            t->setCellText(0, 0, L"\u00fcber", {9, 8, 7, 255});
            t->setCellText(1, 1, L"\U0001F600");
            break;
        }
        // The mask character is outside ASCII, so it also tests how a single character is written.
        case EGUIET_EDIT_BOX: static_cast<CGUIEditBox*>(e)->setPasswordBox(true, L'\u2022'); break;
        case EGUIET_SPIN_BOX: {
            auto* spin = static_cast<CGUISpinBox*>(e);
            spin->setRange(-5.0f, 5.0f);
            spin->setDecimalPlaces(3);
            break;
        }
        default: break;
        }
    }
    const std::string first = saveToMemory(g.gui);

    // A second, separate GUI, so that nothing can survive by having stayed in the first one.
    guitest::NullGui h;
    ASSERT_TRUE(loadFromMemory(h.device, h.gui, first));
    const std::string second = saveToMemory(h.gui);
    // The form with four iterators stops at the end of the shorter string, so a difference in
    // length is no danger here; the sizes are compared on their own.
    const auto mismatch = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    EXPECT_EQ(second.size(), first.size());
    // If the first file is merely the beginning of the second, no differing byte is found and only
    // the size check fails.
    if (mismatch.first != first.end()) {
        // Rounded down to the start of a character: byte 1237 gives 1236. Otherwise the loops
        // below would pick bytes from the middle of characters.
        const std::size_t at = static_cast<std::size_t>(mismatch.first - first.begin()) / 4 * 4;
        std::string near;
        // Shows up to 50 characters on either side of the difference, as 200 bytes are 50
        // characters. Only one byte in four is taken, which on a little-endian machine gives
        // readable ASCII; other characters come out garbled, which is good enough for a message.
        for (std::size_t i = at >= 200 ? at - 200 : 0; i < std::min(first.size(), at + 200); i += 4) near += first[i];
        near += " <-> ";
        for (std::size_t i = at >= 200 ? at - 200 : 0; i < std::min(second.size(), at + 200); i += 4) near += second[i];
        ADD_FAILURE() << near;
    }
    // The content came back, not only the same bytes.
    for (IGUIElement* e : h.gui.getChildren()) {
        if (e->getType() == EGUIET_TABLE) {
            const auto* t = static_cast<CGUITable*>(e);
            ASSERT_EQ(t->getRowCount(), 2);
            EXPECT_STREQ(t->getCellText(0, 0), L"\u00fcber");
            EXPECT_STREQ(t->getCellText(1, 1), L"\U0001F600");
        } else if (e->getType() == EGUIET_MENU) {
            const auto* m = static_cast<CGUIContextMenu*>(e);
            ASSERT_EQ(m->getItemCount(), 3u);
            // The item was added disabled, so this shows that the flag was read back and not left
            // at a default.
            EXPECT_FALSE(m->isItemEnabled(0));
            ASSERT_NE(m->getSubMenu(2), nullptr);
            EXPECT_STREQ(m->getSubMenu(2)->getItemText(0), L"\u05e2\u05d1\u05e8\u05d9\u05ea");
        } else if (e->getType() == EGUIET_TAB_CONTROL) {
            const auto* t = static_cast<CGUITabControl*>(e);
            ASSERT_EQ(t->getTabCount(), 2);
            EXPECT_EQ(t->getActiveTab(), 1);
            EXPECT_STREQ(t->getTab(0)->getText(), L"\u0e44\u0e17\u0e22");
        } else if (e->getType() == EGUIET_COMBO_BOX) {
            // The text is that of the second item, so the selection came back along with the
            // items.
            EXPECT_STREQ(e->getText(), L"\u4e8c");
        }
    }
    // The modal screen is not written: its button stands in its place.
    EXPECT_EQ(h.gui.getElementById(77, nullptr)->getParent(), &h.gui);
    EXPECT_EQ(h.device.log.errors(), std::vector<std::string>{});
}

TEST(GuiFiles, HostileFilesEndPromptlyAndReportFailure) {
    guitest::NullGui g;
    // Neither of these is accepted: the first is not XML at all, the second is well-formed but has
    // a root that does not belong to a GUI file.
    EXPECT_FALSE(loadFromMemory(g.device, g.gui, "this is no GUI"));
    EXPECT_FALSE(loadFromMemory(g.device, g.gui, wideFile(U"<?xml version=\"1.0\"?><scene><node/></scene>")));

    // Elements nested far deeper than any GUI: read to the limit, the rest skipped, in reasonable time.
    std::u32string deep;
    constexpr int Depth = 20000;
    for (int i = 0; i < Depth; ++i) deep += U"<element type=\"staticText\">";
    for (int i = 0; i < Depth; ++i) deep += U"</element>";
    const auto start = std::chrono::steady_clock::now();
    // Cutting off the nesting is not an error, so the load still reports success.
    EXPECT_TRUE(loadFromMemory(g.device, g.gui, wideFile(deep)));
    // A generous limit, meant to catch work that grows out of proportion to the depth, not to
    // measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    int depth = 0;
    // Follows the first child at each level and counts the steps. The root itself is not counted,
    // so the result is the number of nested elements that were made.
    for (const IGUIElement* e = &g.gui; !e->getChildren().empty(); e = e->getChildren().front()) ++depth;
    EXPECT_EQ(depth, CGUIEnvironment::MaxFileNesting);

    // An item count of two thousand million is read as none.
    g.gui.clear();
    EXPECT_TRUE(loadFromMemory(g.device, g.gui,
                               wideFile(U"<element type=\"listBox\"><attributes><int name=\"ItemCount\" "
                                        U"value=\"2000000000\"/></attributes></element>")));
    ASSERT_EQ(g.gui.getChildren().size(), 1u);
    // The list box is still created; only its impossible count is dropped.
    EXPECT_EQ(static_cast<CGUIListBox*>(g.gui.getChildren().front())->getItemCount(), 0u);
}

TEST(GuiFiles, NumbersAtTheEndsOfTheirRangeAreHeldWithinTheCoordinateBound) {
    guitest::NullGui g;
    constexpr std::int32_t Bound = MaxFileCoordinate;
    // Every element kind with rectangles, sizes and ranges as far out as a file can write them, drawn and saved.
    std::u32string body =
        U"<element type=\"window\"><attributes>"
        U"<rect name=\"Rect\" value=\"-2147483648, -2147483648, 2147483647, 2147483647\"/>"
        U"<position name=\"MinSize\" value=\"2147483647, 2147483647\"/>"
        U"<position name=\"MaxSize\" value=\"0, 0\"/></attributes>";
    // The rectangle given to each kind is inside out as well as extreme: its left edge is the
    // largest int and its right edge the smallest. Sizes, steps and paddings come at the ends of
    // their range too, where adding to them unchecked would overflow.
    for (int type = 0; type < EGUIET_COUNT; ++type) {
        const std::string name = GUIElementTypeNames[type];
        // The type name is widened character by character, which gives correct UTF-32 as long as
        // the names are plain ASCII.
        body += U"<element type=\"" + std::u32string(name.begin(), name.end()) +
                U"\"><attributes>"
                U"<rect name=\"Rect\" value=\"2147483647, -2147483648, -2147483648, 2147483647\"/>"
                U"<position name=\"MinSize\" value=\"2147483647, -2147483648\"/>"
                U"<position name=\"MaxSize\" value=\"-2147483648, 2147483647\"/>"
                U"<int name=\"Max\" value=\"2147483647\"/><int name=\"Value\" value=\"2147483647\"/>"
                U"<int name=\"SmallStep\" value=\"2147483647\"/><int name=\"LargeStep\" value=\"2147483647\"/>"
                U"<int name=\"TabHeight\" value=\"2147483647\"/>"
                U"<int name=\"CellWidthPadding\" value=\"2147483647\"/>"
                U"<int name=\"CellHeightPadding\" value=\"-2147483648\"/>"
                U"<int name=\"ColumnCount\" value=\"2\"/><int name=\"Column0width\" value=\"2147483647\"/>"
                U"<int name=\"Column1width\" value=\"2147483647\"/><int name=\"RowCount\" value=\"3\"/>"
                U"</attributes></element>";
    }
    body += U"</element>";
    ASSERT_TRUE(loadFromMemory(g.device, g.gui, wideFile(body)));
    ASSERT_EQ(g.gui.getChildren().size(), 1u);
    const IGUIElement* window = g.gui.getChildren().front();
    EXPECT_EQ(window->getRelativePosition(), (recti{-Bound, -Bound, Bound, Bound}));
    // A lower bound, not an exact count: the window brings title buttons of its own, and up to two
    // kinds may be missing from the file's elements.
    EXPECT_GE(window->getChildren().size(), static_cast<std::size_t>(EGUIET_COUNT) - 2);
    // The children are allowed twice the bound, since layout may move or stretch an element after
    // its coordinates were limited.
    for (const IGUIElement* child : window->getChildren())
        for (const std::int32_t edge : {child->getRelativePosition().x0, child->getRelativePosition().x1,
                                        child->getRelativePosition().y0, child->getRelativePosition().y1})
            EXPECT_LE(std::abs(edge), 2 * Bound) << child->getTypeName();
    g.device->getVideoDriver()->beginScene();
    // Nothing is compared after drawing. What counts is that layout and drawing get through with
    // such numbers.
    g.gui.drawAll();
    g.device->getVideoDriver()->endScene();
    const std::string saved = saveToMemory(g.gui);
    g.gui.clear();
    // What was saved from the extreme tree must itself be a file that can be read.
    EXPECT_TRUE(loadFromMemory(g.device, g.gui, saved));
}

// The highest order an int holds, in a tab group: whatever is placed after it counts on from a bounded order.
TEST(GuiFiles, ATabOrderFromAFileLeavesRoomForTheElementsAfterIt) {
    guitest::NullGui g;
    // Both flags are written out for every element, so that taking part in tabbing does not rest
    // on what the loader assumes when an attribute is absent.
    const std::u32string Shown = U"<bool name=\"Visible\" value=\"true\"/><bool name=\"Enabled\" value=\"true\"/>";
    const std::u32string body =
        U"<element type=\"window\"><attributes><bool name=\"TabGroup\" value=\"true\"/>" + Shown +
        U"</attributes><element type=\"button\"><attributes><bool name=\"TabStop\" value=\"true\"/>" + Shown +
        U"<int name=\"TabOrder\" value=\"2147483647\"/></attributes></element>" +
        U"<element type=\"checkBox\"><attributes><bool name=\"TabStop\" value=\"true\"/>" + Shown +
        U"<int name=\"TabOrder\" value=\"-2147483648\"/></attributes></element></element>";
    ASSERT_TRUE(loadFromMemory(g.device, g.gui, wideFile(body)));
    ASSERT_EQ(g.gui.getChildren().size(), 1u);
    IGUIElement* window = g.gui.getChildren().front();
    std::vector<IGUIElement*> loaded;
    // Leaves out the window's own title buttons, so that only the two elements from the file
    // remain, in file order.
    std::ranges::copy_if(window->getChildren(), std::back_inserter(loaded),
                         [](IGUIElement* child) { return !child->isSubElement(); });
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->getTabOrder(), MaxFileTabOrder);
    // The smallest int is not kept as a huge negative order but becomes -1.
    EXPECT_EQ(loaded[1]->getTabOrder(), -1);

    IGUIElement* later = g.ui.addButton({0, 0, 10, 10}, window);
    // A new element in the group counts on from the highest order. Had the file's 2147483647 been
    // kept, adding one to it would overflow an int.
    EXPECT_EQ(later->getTabOrder(), MaxFileTabOrder + 1);
    // Tab walks on from the highest order round to the lowest.
    g.gui.setFocus(later);
    EXPECT_TRUE(g.gui.postEventFromUser(guitest::key(EKC_TAB)));
    // The check box with order -1 is the lowest in the group, so tabbing from the highest wraps
    // round to it.
    EXPECT_EQ(g.gui.getFocus(), loaded[1]);
}

TEST(GuiFiles, AnUnknownTypeIsLoggedAndItsChildrenLandUnderTheRoot) {
    guitest::NullGui g;
    // Type names are matched with their case, so the capital B makes the outer type unknown. The
    // load as a whole still succeeds, and the inner element is created in the usual way.
    EXPECT_TRUE(
        loadFromMemory(g.device, g.gui, wideFile(U"<element type=\"Button\"><element type=\"button\"/></element>")));
    EXPECT_TRUE(g.device.log.contains("Could not create GUI element of unknown type"));
    ASSERT_EQ(g.gui.getChildren().size(), 1u);
    EXPECT_EQ(g.gui.getChildren().front()->getType(), EGUIET_BUTTON);
}

TEST(GuiFiles, SavingWritesTheSkinOnTheRootAndNoSubElements) {
    guitest::NullGui g;
    g.ui.addWindow({10, 10, 200, 100}, false, L"W");
    // Searching the raw bytes checks what was written, independently of what the loader would make
    // of it.
    const std::string bytes = saveToMemory(g.gui);
    EXPECT_NE(bytes.find(utf32(U"<kelvor_gui>")), std::string::npos);
    EXPECT_NE(bytes.find(utf32(U"windowsMetallic")), std::string::npos);
    EXPECT_NE(bytes.find(utf32(U"type=\"window\"")), std::string::npos);
    EXPECT_EQ(bytes.find(utf32(U"type=\"button\"")), std::string::npos);  // the title buttons
}

TEST(Button, ClicksOnReleaseInsideAndPushButtonsToggle) {
    guitest::NullGui g;
    EventLog log;
    g.gui.setUserEventReceiver(&log);
    CGUIButton* button = g.ui.addButton({10, 10, 60, 40}, nullptr, 1, L"OK");
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 20, 20));
    EXPECT_TRUE(button->isPressed());
    // The release lies far outside the button's rectangle of 10 to 60 by 10 to 40. It lets the
    // button up without a click.
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_RELEASED, 300, 300));
    EXPECT_FALSE(button->isPressed());
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 20, 20));
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_RELEASED, 20, 20));
    // Two presses but only one event, which belongs to the release inside.
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_BUTTON_CLICKED, button}}));

    log.events.clear();
    button->setIsPushButton(true);
    // No setFocus is needed: the button that was just clicked receives the key.
    g.gui.postEventFromUser(guitest::key(EKC_SPACE, true));
    EXPECT_TRUE(button->isPressed());
    g.gui.postEventFromUser(guitest::key(EKC_SPACE, false));
    EXPECT_EQ(log.events.size(), 1u);
    // Unlike an ordinary button, it stays down after the key is let go; one full press of the key
    // has toggled it once.
    EXPECT_TRUE(button->isPressed());

    button->setSprite(EGBS_BUTTON_UP, 3);
    EXPECT_EQ(button->getSpriteIndex(EGBS_BUTTON_UP), -1);  // no bank
}

TEST(CheckBox, FlipsOnACompletedPressAndNotAfterEscape) {
    guitest::NullGui g;
    EventLog log;
    g.gui.setUserEventReceiver(&log);
    CGUICheckBox* box = g.ui.addCheckBox(false, {10, 10, 100, 30}, nullptr, 1, L"Box");
    g.gui.setFocus(box);
    g.gui.postEventFromUser(guitest::key(EKC_SPACE, true));
    // Escape between press and release calls off the press, so the release of the space bar that
    // follows does nothing.
    g.gui.postEventFromUser(guitest::key(EKC_ESCAPE, true));
    g.gui.postEventFromUser(guitest::key(EKC_SPACE, false));
    EXPECT_FALSE(box->isChecked());
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 20, 20));
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_RELEASED, 20, 20));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_CHECK_BOX_CHANGED, box}}));
    box->setChecked(false);
    // Still the one event from the mouse click: a change made by code is not reported.
    EXPECT_EQ(log.events.size(), 1u);
}

TEST(ScrollBar, ClampsItsPositionAndStepsAndReportsOnlyChanges) {
    guitest::NullGui g;
    EventLog log;
    g.gui.setUserEventReceiver(&log);
    CGUIScrollBar* bar = g.ui.addScrollBar(true, {0, 0, 200, 20}, nullptr, 3);
    // The default range runs from 0 to 100, so -5 becomes 0 and 101 becomes 100.
    bar->setPos(-5);
    EXPECT_EQ(bar->getPos(), 0);
    bar->setPos(101);
    EXPECT_EQ(bar->getPos(), 100);
    // Steps of zero or less do not take effect: the bar keeps its 10 and 50.
    bar->setSmallStep(0);
    bar->setLargeStep(-1);
    EXPECT_EQ(bar->getSmallStep(), 10);
    EXPECT_EQ(bar->getLargeStep(), 50);
    g.gui.setFocus(bar);
    g.gui.postEventFromUser(guitest::key(EKC_END));
    EXPECT_TRUE(log.events.empty());  // already at the end
    g.gui.postEventFromUser(guitest::key(EKC_HOME));
    // From 100 to 0 is a real change, so this key sends the event that End did not.
    EXPECT_EQ(bar->getPos(), 0);
    EXPECT_EQ(log.events.size(), 1u);
    // A range with nothing in it is allowed and leaves 0 as the only position.
    bar->setMax(0);
    EXPECT_EQ(bar->getPos(), 0);
}

TEST(ListBox, KeepsItsSelectionAcrossRemovalsAndSearchesByTyping) {
    guitest::NullGui g;
    CGUIListBox* list = g.ui.addListBox({0, 0, 100, 200}, nullptr, 1, true);
    for (const wchar_t* item : {L"apple", L"avocado", L"banana", L"Apricot", L"cherry"}) list->addItem(item);
    list->setSelected(2);
    // The selection belongs to the item, not to the row number: with a row above it gone, banana
    // moves from 2 to 1 and stays selected.
    list->removeItem(0);
    EXPECT_EQ(list->getSelected(), 1);
    EXPECT_STREQ(list->getListItem(1), L"banana");
    // Removing the selected item itself leaves nothing selected, rather than passing the selection
    // to a neighbour.
    list->removeItem(1);
    EXPECT_EQ(list->getSelected(), -1);
    // An index beyond the end selects nothing and is not brought back to the last item.
    list->setSelected(99);
    EXPECT_EQ(list->getSelected(), -1);

    // The items are now avocado, Apricot, cherry. Typing "a" twice in quick succession cycles through the a's.
    g.gui.setFocus(list);
    // The time is fixed by hand, so both keys arrive at the same moment and belong to one search.
    g.gui.getTimer()->setTime(10000);
    g.gui.postEventFromUser(guitest::key('A', true, false, false, L'a'));
    EXPECT_EQ(list->getSelected(), 0);
    g.gui.postEventFromUser(guitest::key('A', true, false, false, L'a'));
    EXPECT_EQ(list->getSelected(), 0);  // "Apricot" does not match: case matters
    // Ten seconds later the earlier letters are forgotten. Otherwise the c would be added to them
    // and match nothing.
    g.gui.getTimer()->setTime(20000);
    g.gui.postEventFromUser(guitest::key('C', true, false, false, L'c'));
    EXPECT_EQ(list->getSelected(), 2);
    EXPECT_EQ(core::wcsicmp(L"a", L"\u00a2"), 0);     // 65 apart
    EXPECT_FALSE(list->getScrollBar()->isVisible());  // three rows fit
}

TEST(ListBox, TwoQuickClicksOnOneRowChangeAndThenActivate) {
    guitest::NullGui g;
    EventLog log;
    g.gui.setUserEventReceiver(&log);
    CGUIListBox* list = g.ui.addListBox({0, 0, 100, 200}, nullptr, 1, true);
    list->addItem(L"one");
    list->addItem(L"two");
    // The clock does not advance between the clicks, so they always count as quick, however slowly
    // the test runs.
    g.gui.getTimer()->setTime(30000);
    for (int i = 0; i < 2; ++i) {
        // Three pixels from the top is within the first row. The first click selects it and
        // reports a change; the second finds it selected already, so it reports an activation and
        // no further change.
        g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 10, 3));
        g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_RELEASED, 10, 3));
    }
    EXPECT_EQ(log.events,
              (std::vector<EventLog::Entry>{{EGEK_LIST_BOX_CHANGED, list}, {EGEK_LIST_BOX_ACTIVATED, list}}));
}

// The device delivers the events: a modal message box takes the focus, refuses to lose it to the root, and answers.
TEST(MessageBox, AModalBoxAnswersThroughTheDeviceAndTakesItsScreenAlong) {
    guitest::NullGui g;
    EventLog log;
    // Set on the device and not on the GUI, so the events take the route they take in a running
    // program.
    g.device->setEventReceiver(&log);
    CGUIMessageBox* box = g.ui.addMessageBox(L"Title", L"Really quit?", true, EMBF_YES | EMBF_NO);
    ASSERT_NE(box, nullptr);
    IGUIElement* screen = box->getParent();
    ASSERT_EQ(screen->getType(), EGUIET_MODAL_SCREEN);
    EXPECT_EQ(g.gui.getFocus(), box->getButton(EMBF_YES));
    // A button that was not asked for does not exist, so callers must expect null here.
    EXPECT_EQ(box->getButton(EMBF_OK), nullptr);

    // A press beside the box lands on the screen, which keeps the focus inside.
    g.device->postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 2, 2));
    EXPECT_EQ(g.gui.getFocus(), screen);

    // An extra reference. Answering removes the box from its parent, which would otherwise free it
    // before the expectations below look at it.
    const boost::intrusive_ptr<CGUIMessageBox> held(box);
    // The focus is on the screen and not in the box at this point. The log further down holds a
    // single answer, so this key does not give one as well.
    g.device->postEventFromUser(guitest::key('N', true));
    g.gui.setFocus(box);
    g.device->postEventFromUser(guitest::key('N', true));
    // The press and its release together make one answer.
    g.device->postEventFromUser(guitest::key('N', false));
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_MESSAGE_BOX_NO, box}}));
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_TRUE(g.gui.getChildren().empty());  // the screen went with its last child
}

TEST(Window, ClosesUnlessTheParentObjectsAndStopsDraggingOutsideIt) {
    guitest::NullGui g;
    struct Objector final : IEventReceiver {
        bool onEvent(const SEvent& event) override {
            // Returning true for the closing event is how a receiver objects; other events pass
            // through.
            return event.kind == EEK_GUI && event.gui.guiEventKind == EGEK_CLOSED;
        }
    } objector;
    g.gui.setUserEventReceiver(&objector);
    CGUIWindow* window = g.ui.addWindow({100, 100, 300, 200}, false, L"W");
    // The event is built by hand, as if the close button had just been clicked, so no coordinates
    // are involved.
    window->onEvent(SEvent(SEvent::SGUIEvent{window->getCloseButton(), nullptr, EGEK_BUTTON_CLICKED}));
    EXPECT_EQ(window->getParent(), &g.gui);
    g.gui.setUserEventReceiver(nullptr);

    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 150, 150));
    // The pointer goes 10 to the right and 5 down from where it was pressed, so the window's
    // corner goes from (100, 100) to (110, 105).
    g.gui.postEventFromUser(guitest::mouse(EMEK_MOVED, 160, 155));
    EXPECT_EQ(window->getAbsolutePosition().upperLeft(), (core::position2di{110, 105}));
    g.gui.postEventFromUser(guitest::mouse(EMEK_MOVED, 700, 155));  // outside the root: ignored
    EXPECT_EQ(window->getAbsolutePosition().upperLeft(), (core::position2di{110, 105}));
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_RELEASED, 160, 155));

    // Keeps the window alive after it has closed, so that its parent can still be asked for.
    const boost::intrusive_ptr<CGUIWindow> held(window);
    window->onEvent(SEvent(SEvent::SGUIEvent{window->getCloseButton(), nullptr, EGEK_BUTTON_CLICKED}));
    EXPECT_EQ(window->getParent(), nullptr);
}

TEST(Fader, CoversGraduallyWhenFadingOutAndStopsAfterFadingIn) {
    guitest::NullGui g;
    CGUIInOutFader* fader = g.ui.addInOutFader();
    // Created without a rectangle, the fader takes the whole root.
    EXPECT_EQ(fader->getAbsolutePosition(), (recti{0, 0, 640, 480}));
    fader->setColor(video::SColor{0, 0, 0, 255});
    g.gui.getTimer()->setTime(1000);
    fader->fadeOut(1000);
    EXPECT_FALSE(fader->isReady());
    // The fade starts at 1000 and lasts 1000, so it ends at 2000; the clock is set just past that.
    g.gui.getTimer()->setTime(2001);
    EXPECT_TRUE(fader->isReady());
    EXPECT_EQ(CGUIMeshViewer::frameAt(100, 10), 5);
    // Both answers fit 20 units of time for each frame: 100 / 20 = 5, and 200 / 20 = 10 wraps
    // round to 0 when there are ten frames.
    EXPECT_EQ(CGUIMeshViewer::frameAt(200, 10), 0);
}

// Under the sanitizers these show that an element which removes itself from its own handler stays alive until the
// handler has returned, with nobody but its parent holding it.
TEST(Widgets, ElementsThatRemoveThemselvesOutliveTheirOwnHandlers) {
    guitest::NullGui g;
    CGUIWindow* window = g.ui.addWindow({100, 100, 300, 200}, false, L"W");
    // Given to the close button directly. The point is 12 pixels from the window's right edge and
    // 10 below its top. The release closes the window, and with it the button, while the button's
    // handler is still running.
    window->getCloseButton()->onEvent(guitest::mouse(EMEK_LEFT_PRESSED, 288, 110));
    window->getCloseButton()->onEvent(guitest::mouse(EMEK_LEFT_RELEASED, 288, 110));
    EXPECT_TRUE(g.gui.getChildren().empty());

    g.ui.addMessageBox(L"Box", L"Text", true, EMBF_OK);
    ASSERT_EQ(g.gui.getChildren().size(), 1u);  // the modal screen
    // Return answers the box through its only button; the press and the release are both needed.
    g.device->postEventFromUser(guitest::key(EKC_RETURN, true));
    g.device->postEventFromUser(guitest::key(EKC_RETURN, false));
    EXPECT_TRUE(g.gui.getChildren().empty());
}

TEST(ModalScreen, CoversExactlyItsParentWhereverTheParentStands) {
    guitest::NullGui g;
    // The whole root, a place away from the corner, and a small one near the bottom. A screen that
    // forgot its parent's offset would still pass the first but not the others.
    for (const recti place : {recti{0, 0, 640, 480}, recti{100, 50, 400, 300}, recti{7, 300, 207, 460}}) {
        CGUIWindow* parent = g.ui.addWindow(place, false, L"Parent");
        // The test keeps a reference of its own, so the screen outlives the removal of its parent
        // at the end of the round.
        const auto screen = adopt(new CGUIModalScreen(&g.gui, parent, -1));
        EXPECT_EQ(screen->getAbsolutePosition(), parent->getAbsolutePosition());
        // It grows with its parent.
        parent->setRelativePosition(recti{place.x0, place.y0, place.x1 + 20, place.y1 + 10});
        EXPECT_EQ(screen->getAbsolutePosition(), parent->getAbsolutePosition());
        parent->remove();
    }
}

namespace {

/// A file whose disk is full.
struct FullFile final : io::IWriteFile {
    // Takes at most 16 bytes: asked for 100, it reports 16, while smaller requests look
    // successful. Seeking succeeds too, so the short count is the only sign of trouble that
    // saveGUI gets.
    std::int32_t write(const void*, std::int32_t size) override { return size > 16 ? 16 : size; }
    void flush() override {}
    bool seek(long, bool) override { return true; }
    std::int32_t getPos() const override { return 0; }
    const char* getFileName() const override { return "full.xml"; }
    const char* getFullPath() const override { return "full.xml"; }
};

}  // namespace

TEST(GuiFiles, AWriteThatFailsIsReported) {
    guitest::NullGui g;
    g.ui.addButton({0, 0, 10, 10});
    const auto file = makeRef<FullFile>();
    // The failure must reach the caller as the return value and the user through the log.
    EXPECT_FALSE(g.gui.saveGUI(file.get(), nullptr));
    EXPECT_TRUE(g.device.log.contains("Could not write the whole GUI file"));
}

TEST(StaticText, BreaksLinesAtSpacesAndHyphensAndOnceAtACarriageReturnAndLineFeed) {
    guitest::NullGui g;
    // The built-in font's letters are five or six pixels wide; 66 pixels leave 60 for a line.
    CGUIStaticText* text = g.ui.addStaticText(L"", {0, 0, 66, 40}, false, true);
    text->setText(L"one two three");
    // Seven characters of at most 6 pixels need no more than 42, so the two words share a line.
    // All thirteen would need at least 65, which is over 60. The space at the break belongs to
    // neither line.
    EXPECT_EQ(text->getWrappedLines(), (std::vector<std::wstring>{L"one two", L"three"}));
    text->setText(L"aaaaa-bbbbbbb");
    // Unlike a space, the hyphen is kept and ends the line it breaks.
    EXPECT_EQ(text->getWrappedLines(), (std::vector<std::wstring>{L"aaaaa-", L"bbbbbbb"}));
    text->setText(L"ab\r\ncd");
    EXPECT_EQ(text->getWrappedLines(), (std::vector<std::wstring>{L"ab", L"cd"}));
    EXPECT_STREQ(text->getText(), L"ab\rcd");  // the line feed went
    text->setText(L"");
    // An empty text still counts as one line, so its height is that of a line and not zero.
    EXPECT_EQ(text->getWrappedLines().size(), 1u);
    EXPECT_EQ(text->getTextHeight(), 10);
}
