/*
 * Exercises the GUI environment on a fresh device: focus, tab order, tooltips, event forwarding,
 * lookup and the element factory. Elements that record their events are placed under the root,
 * mouse and key events are posted as if by a user, and the tests then read the environment's state
 * and what each element noted. The environment is itself the root element, so its child list holds
 * the top-level elements, tooltips included. The last two tests create controls by type name and
 * drive them through their interfaces alone.
 */
#include "GuiFixture.h"
#include "kelvor/gui/IGUIElementFactory.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUIWidgets.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/os/ITimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace kelvor;
using namespace kelvor::gui;
using core::recti;
using guitest::EventLog;

namespace {

/// An element that records the GUI events it gets and may refuse to give up or take the focus.
struct Probe final : IGUIElement {
    // The event kinds are kept in order of arrival, because the tests compare sequences as well as
    // occurrences. Both refusal flags start off, so a probe takes and gives up the focus freely
    // until a test says otherwise.
    Probe(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const recti& r)
        : IGUIElement(EGUIET_ELEMENT, environment, parent, id, r) {}
    bool onEvent(const SEvent& event) override {
        if (event.kind == EEK_GUI) {
            seen.push_back(event.gui.guiEventKind);
            // Returning true is how an element vetoes a focus change. The event is recorded before
            // the veto, so `seen` also shows changes that were refused.
            if (event.gui.guiEventKind == EGEK_FOCUS_LOST && keepFocus) return true;
            if (event.gui.guiEventKind == EGEK_FOCUSED && refuseFocus) return true;
        }
        // Mouse events are counted here and still passed to the base class, so the probe otherwise
        // behaves like an ordinary element.
        if (event.kind == EEK_MOUSE) ++mouseEvents;
        return IGUIElement::onEvent(event);
    }
    std::vector<E_GUI_EVENT_KIND> seen;
    int mouseEvents = 0;
    bool keepFocus = false;
    bool refuseFocus = false;
};

// A null parent means the root. The creation reference is dropped at once, so the parent owns the
// probe and the returned pointer is borrowed.
Probe* addProbe(IGUIEnvironment& gui, std::int32_t id, const recti& r, IGUIElement* parent = nullptr) {
    auto* probe = new Probe(&gui, parent ? parent : gui.getRootGUIElement(), id, r);
    probe->drop();
    return probe;
}

}  // namespace

TEST(GuiEnvironment, IsOneCountedObjectHeldByTheDevice) {
    guitest::NullGui g;
    IGUIEnvironment* asEnvironment = &g.gui;
    IGUIElement* asRoot = g.gui.getRootGUIElement();
    // The environment is reached through two base classes. Equal counts show that both lead to one
    // shared counter; with two counters, a drop through one base would not be seen by the other.
    EXPECT_EQ(asEnvironment->getReferenceCount(), asRoot->getReferenceCount());
    EXPECT_EQ(asRoot->getType(), EGUIET_ELEMENT);
    EXPECT_EQ(asRoot->getAbsolutePosition(), (recti{0, 0, 640, 480}));
    EXPECT_TRUE(asRoot->isTabGroup());
    EXPECT_EQ(g.gui.getRegisteredGUIElementFactoryCount(), 1u);
    EXPECT_EQ(g.gui.getSkin()->getType(), EGST_WINDOWS_METALLIC);
}

TEST(GuiEnvironment, LeftPressesMoveTheFocusAndTheRootStandsForNone) {
    guitest::NullGui g;
    Probe* a = addProbe(g.gui, 1, {10, 10, 50, 50});
    Probe* b = addProbe(g.gui, 2, {60, 10, 100, 50});
    // The press first makes `a` the hovered element, then focuses it and is then delivered to it.
    // That gives the two GUI events in this order and one mouse event.
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 20, 20));
    EXPECT_EQ(g.gui.getFocus(), a);
    EXPECT_EQ(a->seen, (std::vector<E_GUI_EVENT_KIND>{EGEK_HOVERED, EGEK_FOCUSED}));
    EXPECT_EQ(a->mouseEvents, 1);

    a->seen.clear();
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 20, 20));  // already focused: no focus events
    EXPECT_TRUE(a->seen.empty());
    EXPECT_EQ(a->mouseEvents, 2);

    // From here `a` answers true to the loss of focus. A press over `b` then changes nothing: `b`
    // is not focused and does not get the press either.
    a->keepFocus = true;
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 70, 20));
    EXPECT_EQ(g.gui.getFocus(), a);  // it kept the focus, and gets the press
    EXPECT_EQ(a->mouseEvents, 3);
    EXPECT_EQ(b->mouseEvents, 0);

    a->keepFocus = false;
    // The point (300, 300) lies over no probe, so the root is hit. The root is not kept as the
    // focus, and the result is a null focus.
    g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, 300, 300));
    EXPECT_EQ(g.gui.getFocus(), nullptr);
}

TEST(GuiEnvironment, AnElementRefusingTheFocusLeavesTheOldOneTold) {
    guitest::NullGui g;
    Probe* a = addProbe(g.gui, 1, {10, 10, 50, 50});
    Probe* b = addProbe(g.gui, 2, {60, 10, 100, 50});
    ASSERT_TRUE(g.gui.setFocus(a));
    b->refuseFocus = true;
    // The old element is told of its loss before the new one is asked. When `b` refuses, `a`
    // remains the focus although its last event says that it lost it, so a focus-lost event does
    // not prove that the focus has moved.
    EXPECT_FALSE(g.gui.setFocus(b));
    EXPECT_EQ(g.gui.getFocus(), a);
    EXPECT_EQ(a->seen.back(), EGEK_FOCUS_LOST);
    // The argument does not have to be the focused element: `a` holds the focus here, and naming
    // `b` clears it.
    EXPECT_TRUE(g.gui.removeFocus(b));  // another element's removal clears the focus all the same
    EXPECT_EQ(g.gui.getFocus(), nullptr);
}

// Tab visits the tab stops in ascending order and wraps around; shift goes the other way.
TEST(GuiEnvironment, TabFollowsTheTabOrderOfRandomStops) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        guitest::NullGui g;
        std::vector<Probe*> stops;
        std::vector<int> orders(8);
        // The orders are the distinct values 0, 3, up to 21, shuffled. Being distinct, they leave
        // only one correct sequence; the gaps show that neighbours are found by comparison and not
        // by adding one.
        for (int i = 0; i < 8; ++i) orders[static_cast<std::size_t>(i)] = i * 3;
        std::shuffle(orders.begin(), orders.end(), random);
        for (int i = 0; i < 8; ++i) {
            // For the first probe the left side of `&&` is false, so the modulo by the size of the
            // empty `stops` is never evaluated. Later probes go under the root or under an earlier
            // probe, which shows that nesting does not change the tab sequence.
            IGUIElement* parent = i > 0 && random() % 2 ? stops[random() % stops.size()] : nullptr;
            Probe* p = addProbe(g.gui, i, {i * 10, 0, i * 10 + 5, 5}, parent);
            p->setTabStop(true);
            p->setTabOrder(orders[static_cast<std::size_t>(i)]);
            stops.push_back(p);
        }
        std::vector<Probe*> expected = stops;
        std::sort(expected.begin(), expected.end(),
                  [](const Probe* l, const Probe* r) { return l->getTabOrder() < r->getTabOrder(); });
        // Ten steps over eight stops go round the end: steps 8 and 9 land on `expected[0]` and
        // `expected[1]`.
        for (int step = 0; step < 10; ++step) {
            EXPECT_TRUE(g.gui.postEventFromUser(guitest::key(EKC_TAB)));
            EXPECT_EQ(g.gui.getFocus(), expected[static_cast<std::size_t>(step % 8)]) << "round " << round;
        }
        // The focus is on `expected[1]` after the ten steps, so one step back with shift must give
        // `expected[0]`.
        g.gui.postEventFromUser(guitest::key(EKC_TAB, true, true));
        EXPECT_EQ(g.gui.getFocus(), expected[0]);
    }
}

TEST(GuiEnvironment, SetTabOrderPlacesAnElementAfterTheLastOfItsGroup) {
    guitest::NullGui g;
    Probe* a = addProbe(g.gui, 1, {0, 0, 5, 5});
    a->setTabStop(true);
    a->setTabOrder(4);
    Probe* b = addProbe(g.gui, 2, {0, 0, 5, 5});
    b->setTabStop(true);
    // An order of -1 asks for the next free place: the highest order in the group is 4, so `b`
    // gets 5.
    b->setTabOrder(-1);
    EXPECT_EQ(b->getTabOrder(), 5);
    // Control with no other tab group gives the root, which clears the focus.
    g.gui.setFocus(a);
    g.gui.postEventFromUser(guitest::key(EKC_TAB, true, false, true));
    EXPECT_EQ(g.gui.getFocus(), nullptr);
}

TEST(GuiEnvironment, ATooltipOpensAfterTheDelayAndClosesOnTheNextElement) {
    guitest::NullGui g;
    Probe* a = addProbe(g.gui, 1, {100, 100, 150, 150});
    Probe* b = addProbe(g.gui, 2, {200, 100, 250, 150});
    a->setToolTipText(L"Help");
    // The timer is set before the pointer moves, so the start of hovering is known and the delay
    // can be checked to the millisecond: nothing after 999, the tooltip after 1000.
    g.gui.getTimer()->setTime(50000);
    g.gui.postEventFromUser(guitest::mouse(EMEK_MOVED, 120, 120));
    g.gui.OnPostRender(50000 + 999);
    // The environment is the root, so an open tooltip appears among its own children as a static
    // text. No other static text is created here, which makes the count exact.
    const auto toolTips = [&] {
        return std::count_if(g.gui.getChildren().begin(), g.gui.getChildren().end(),
                             [](IGUIElement* e) { return e->getType() == EGUIET_STATIC_TEXT; });
    };
    EXPECT_EQ(toolTips(), 0);
    g.gui.OnPostRender(50000 + 1000);
    // This is an assertion because the next lines read the last child as the tooltip, which would
    // be meaningless if none had opened.
    ASSERT_EQ(toolTips(), 1);
    const IGUIElement* tip = g.gui.getChildren().back();
    EXPECT_TRUE(tip->isSubElement());
    EXPECT_STREQ(tip->getText(), L"Help");
    EXPECT_LT(tip->getAbsolutePosition().y0, 120 - 10);  // above the pointer
    // The point (220, 120) lies over `b`, which has no tooltip text, so the old tooltip closes and
    // no other takes its place.
    g.gui.postEventFromUser(guitest::mouse(EMEK_MOVED, 220, 120));
    EXPECT_EQ(toolTips(), 0);
    (void)b;
}

TEST(GuiEnvironment, RaisedEventsReachTheUserReceiverAndInputDoesNot) {
    guitest::NullGui g;
    EventLog log;
    g.gui.setUserEventReceiver(&log);
    Probe* a = addProbe(g.gui, 1, {0, 0, 10, 10});
    // Of the three events only this one reaches the receiver. The mouse move is input and not a
    // raised GUI event, and the third names the environment itself as its caller, so the log holds
    // a single entry.
    a->onEvent(SEvent(SEvent::SGUIEvent{a, nullptr, EGEK_BUTTON_CLICKED}));
    g.gui.onEvent(guitest::mouse(EMEK_MOVED, 1, 1));
    g.gui.onEvent(SEvent(SEvent::SGUIEvent{&g.gui, nullptr, EGEK_BUTTON_CLICKED}));
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_BUTTON_CLICKED, a}}));
}

TEST(GuiEnvironment, FindsElementsByIdAndNameParentsFirst) {
    guitest::NullGui g;
    Probe* a = addProbe(g.gui, 5, {0, 0, 10, 10});
    Probe* inner = addProbe(g.gui, 6, {0, 0, 10, 10}, a);
    inner->setName("inner");
    Probe* b = addProbe(g.gui, 6, {0, 0, 10, 10});
    // Two elements share the id 6. The search goes down into `a` before it moves on to the next
    // sibling, so the nested `inner` is found ahead of the top-level `b`.
    EXPECT_EQ(g.gui.getElementById(6, nullptr), inner);
    // The starting element is itself part of the search, so starting from `b` returns `b`.
    EXPECT_EQ(g.gui.getElementById(6, b), b);
    EXPECT_EQ(g.gui.getElementByName("inner", nullptr), inner);
    // Names are compared with regard to case.
    EXPECT_EQ(g.gui.getElementByName("Inner", nullptr), nullptr);
    g.gui.clear();
    EXPECT_TRUE(g.gui.getChildren().empty());
}

TEST(GuiFactory, MakesByExactTypeNameAndReportsTheUnknown) {
    guitest::NullGui g;
    IGUIElementFactory& factory = *g.gui.getDefaultGUIElementFactory();
    // An index equal to the count is one past the end and yields the plain element type instead of
    // a type the factory can make.
    EXPECT_EQ(factory.getCreateableGUIElementType(factory.getCreatableGUIElementTypeCount()), EGUIET_ELEMENT);
    for (std::int32_t i = 0; i < factory.getCreatableGUIElementTypeCount(); ++i) {
        const char* name = factory.getCreateableGUIElementTypeName(i);
        IGUIElement* element = g.gui.addGUIElement(name, nullptr);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_STREQ(element->getTypeName(), name);
        EXPECT_EQ(element->getID(), -1);
    }
    // The name must match exactly; a near miss gives null and does not fall back to some default
    // element.
    EXPECT_EQ(g.gui.addGUIElement("StaticText", nullptr), nullptr);
}

// Code that knows a control only by its interface drives it: a setting made through the interface reads back the
// way the control's rule gives it.
TEST(GuiFactory, EveryControlAnswersThroughItsInterface) {
    guitest::NullGui g;
    using Check = bool (*)(IGUIElement*);
    // Each entry pairs a type with a check that first casts to the interface and returns false if
    // the cast fails, so a wrong class shows up as a failed expectation and not as a crash. The
    // lambdas capture nothing, which is what lets them convert to plain function pointers.
    const std::pair<EGUI_ELEMENT_TYPE, Check> checks[] = {
        {EGUIET_BUTTON,
         [](IGUIElement* e) {
             auto* b = dynamic_cast<IGUIButton*>(e);
             if (!b) return false;
             b->setIsPushButton(true);
             b->setPressed(true);
             return b->isPushButton() && b->isPressed();
         }},
        {EGUIET_CHECK_BOX,
         [](IGUIElement* e) {
             auto* c = dynamic_cast<IGUICheckBox*>(e);
             // The comma operator makes the setting and then yields the value read back; `&&`
             // skips both when the cast gave null.
             return c && (c->setChecked(true), c->isChecked());
         }},
        {EGUIET_COMBO_BOX,
         [](IGUIElement* e) {
             auto* c = dynamic_cast<IGUIComboBox*>(e);
             if (!c) return false;
             c->addItem(L"one");
             c->addItem(L"two");
             c->setSelected(1);
             return c->getItemCount() == 2 && std::wstring(c->getItem(c->getSelected())) == L"two";
         }},
        {EGUIET_CONTEXT_MENU,
         [](IGUIElement* e) {
             auto* m = dynamic_cast<IGUIContextMenu*>(e);
             if (!m) return false;
             m->addItem(L"open", 7);
             return m->getItemCommandId(0) == 7 && m->getSubMenu(0) == nullptr;
         }},
        {EGUIET_MENU, [](IGUIElement* e) { return dynamic_cast<IGUIContextMenu*>(e) != nullptr; }},
        {EGUIET_EDIT_BOX,
         [](IGUIElement* e) {
             auto* b = dynamic_cast<IGUIEditBox*>(e);
             if (!b) return false;
             b->setText(L"abcdef");
             // Lowering the limit also shortens text that is already there: six characters become
             // the first three.
             b->setMax(3);
             return b->getMax() == 3 && std::wstring(b->getText()) == L"abc";
         }},
        {EGUIET_FILE_OPEN_DIALOG,
         [](IGUIElement* e) {
             auto* d = dynamic_cast<IGUIFileOpenDialog*>(e);
             return d && std::wstring(d->getFileName()).empty();
         }},
        {EGUIET_COLOR_SELECT_DIALOG, [](IGUIElement* e) { return dynamic_cast<IGUIColorSelectDialog*>(e) != nullptr; }},
        {EGUIET_IN_OUT_FADER,
         [](IGUIElement* e) {
             auto* f = dynamic_cast<IGUIInOutFader*>(e);
             if (!f) return false;
             f->fadeOut(1000);
             return !f->isReady();
         }},
        {EGUIET_IMAGE,
         [](IGUIElement* e) {
             auto* i = dynamic_cast<IGUIImage*>(e);
             return i && (i->setScaleImage(true), i->isImageScaled());
         }},
        {EGUIET_LIST_BOX,
         [](IGUIElement* e) {
             auto* l = dynamic_cast<IGUIListBox*>(e);
             if (!l) return false;
             l->addItem(L"b");
             // Inserting at index 0 moves the existing "b" down, so the list reads "a", "b".
             l->insertItem(0, L"a", -1);
             return l->getItemCount() == 2 && std::wstring(l->getListItem(0)) == L"a";
         }},
        {EGUIET_MESH_VIEWER,
         [](IGUIElement* e) {
             auto* v = dynamic_cast<IGUIMeshViewer*>(e);
             return v && v->getMesh() == nullptr;
         }},
        {EGUIET_MESSAGE_BOX, [](IGUIElement* e) { return dynamic_cast<IGUIWindow*>(e) != nullptr; }},
        {EGUIET_MODAL_SCREEN, [](IGUIElement* e) { return e != nullptr; }},
        {EGUIET_SCROLL_BAR,
         [](IGUIElement* e) {
             auto* s = dynamic_cast<IGUIScrollBar*>(e);
             if (!s) return false;
             s->setMax(5);
             // A position above the maximum is held at the maximum: 9 becomes 5. The maximum has
             // to be set first for this to apply.
             s->setPos(9);
             return s->getPos() == 5;
         }},
        {EGUIET_SPIN_BOX,
         [](IGUIElement* e) {
             auto* s = dynamic_cast<IGUISpinBox*>(e);
             if (!s) return false;
             s->setRange(0, 10);
             s->setDecimalPlaces(0);
             // The value is limited to the range, so 12 becomes 10, and the inner edit box shows
             // the limited value. With zero decimal places the text is "10", without a fraction.
             s->setValue(12);
             return s->getValue() == 10 && std::wstring(s->getEditBox()->getText()) == L"10";
         }},
        {EGUIET_STATIC_TEXT,
         [](IGUIElement* e) {
             auto* t = dynamic_cast<IGUIStaticText*>(e);
             return t && (t->setWordWrap(true), t->isWordWrapEnabled());
         }},
        {EGUIET_TAB,
         [](IGUIElement* e) {
             auto* t = dynamic_cast<IGUITab*>(e);
             return t && (t->setDrawBackground(true), t->isDrawingBackground());
         }},
        {EGUIET_TAB_CONTROL,
         [](IGUIElement* e) {
             auto* c = dynamic_cast<IGUITabControl*>(e);
             if (!c) return false;
             IGUITab* first = c->addTab(L"first");
             c->addTab(L"second");
             return c->getTabCount() == 2 && c->getTab(0) == first && c->setActiveTab(1) && c->getActiveTab() == 1;
         }},
        {EGUIET_TABLE,
         [](IGUIElement* e) {
             auto* t = dynamic_cast<IGUITable*>(e);
             if (!t) return false;
             t->addColumn(L"name");
             t->addRow(0);
             t->setCellText(0, 0, L"cell");
             return std::wstring(t->getCellText(0, 0)) == L"cell";
         }},
        {EGUIET_TOOL_BAR,
         [](IGUIElement* e) {
             auto* t = dynamic_cast<IGUIToolBar*>(e);
             IGUIButton* button = t ? t->addButton(3) : nullptr;
             return button && button->getParent() == e;
         }},
        {EGUIET_WINDOW,
         [](IGUIElement* e) {
             auto* w = dynamic_cast<IGUIWindow*>(e);
             return w && w->getCloseButton() && w->getCloseButton()->getParent() == e;
         }},
    };
    // A control type added to the enumeration without an entry above fails here. Only the number
    // of entries is compared, so an entry listed twice could hide a missing one.
    ASSERT_EQ(std::size(checks), static_cast<std::size_t>(EGUIET_COUNT));  // every kind but the root
    for (const auto& [type, check] : checks) {
        IGUIElement* element = g.gui.addGUIElement(GUIElementTypeNames[type], nullptr);
        ASSERT_NE(element, nullptr) << GUIElementTypeNames[type];
        EXPECT_EQ(element->getType(), type);
        EXPECT_TRUE(check(element)) << GUIElementTypeNames[type];
    }
}
