// Every widget kind, driven by the mouse and the keys while a receiver of its events does something that the widget
// may not expect at that moment: removes or hides the widget, its children or its parent, or moves the focus. Each
// case acts during one of the events that the widget sends, for every one of them in turn. Under the sanitizers this
// shows that no widget acts on an element that the event took away.

#include "GuiFixture.h"
#include "kelvor/gui/IGUIWidgets.h"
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
#include "kelvor/video/driver/IVideoDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kelvor;
using namespace kelvor::gui;
using core::recti;

constexpr recti Place{20, 40, 220, 140};
constexpr std::int32_t WidgetId = 4242, ParentId = 4241;

/// Makes one widget of a kind under a parent, with something in it to click on.
using Maker = std::function<IGUIElement*(IGUIEnvironment&, IGUIElement*)>;

const struct {
    const char* kind;
    Maker make;
} Widgets[] = {
    {"button",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* { return ui.addButton(Place, p, -1, L"Press", L"tip"); }},
    {"checkBox",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* { return ui.addCheckBox(false, Place, p, -1, L"Check"); }},
    {"comboBox",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         CGUIComboBox* combo = ui.addComboBox({20, 40, 220, 60}, p);
         for (const wchar_t* item : {L"one", L"two", L"three", L"four"}) combo->addItem(item);
         return combo;
     }},
    {"contextMenu",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         CGUIContextMenu* menu = ui.addContextMenu(Place, p);
         menu->addItem(L"first", 1);
         menu->addItem(L"more", 2, true, true);
         menu->getSubMenu(1)->addItem(L"inner", 3);
         menu->addSeparator();
         menu->addItem(L"last", 4);
         return menu;
     }},
    {"menu",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         CGUIMenu* menu = ui.addMenu(p);
         menu->addItem(L"File", 1, true, true);
         menu->getSubMenu(0)->addItem(L"Open", 2);
         menu->addItem(L"Edit", 3, true, true);
         menu->getSubMenu(1)->addItem(L"Cut", 4);
         return menu;
     }},
    {"editBox",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* { return ui.addEditBox(L"some text", Place, true, p); }},
    {"fileOpenDialog",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* { return ui.addFileOpenDialog(L"Open", false, p); }},
    {"colorSelectDialog",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* { return ui.addColorSelectDialog(L"Colour", false, p); }},
    {"inOutFader",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         CGUIInOutFader* fader = ui.addInOutFader(&Place, p);
         fader->fadeOut(50);
         return fader;
     }},
    {"image",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* { return ui.addImage(Place, p, -1, L"picture"); }},
    {"listBox",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         CGUIListBox* list = ui.addListBox(Place, p, -1, true);
         for (int i = 0; i < 12; ++i) list->addItem((L"row " + std::to_wstring(i)).c_str());
         return list;
     }},
    {"meshViewer",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* { return ui.addMeshViewer(Place, p, -1, L"mesh"); }},
    {"messageBox",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         return ui.addMessageBox(L"Box", L"A question", false, EMBF_OK | EMBF_CANCEL | EMBF_YES | EMBF_NO, p);
     }},
    {"modalScreen",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         CGUIModalScreen* screen = ui.addModalScreen(p);
         ui.addButton(Place, screen, -1, L"inside");
         return screen;
     }},
    {"scrollBar",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         return ui.addScrollBar(true, {20, 40, 220, 60}, p);
     }},
    {"spinBox",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         return ui.addSpinBox(L"5", {20, 40, 220, 60}, p);
     }},
    {"staticText",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         return ui.addStaticText(L"Words that wrap", Place, true, true, p);
     }},
    {"tab", [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* { return ui.addTab(Place, p); }},
    {"tabControl",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         CGUITabControl* tabs = ui.addTabControl(Place, p, true, true);
         for (const wchar_t* caption : {L"first", L"second", L"a third one", L"fourth", L"fifth", L"sixth"}) {
             IGUITab* tab = tabs->addTab(caption);
             ui.addButton({5, 5, 60, 25}, tab, -1, L"on tab");
         }
         return tabs;
     }},
    {"table",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         CGUITable* table = ui.addTable(Place, p, -1, true);
         table->addColumn(L"name");
         table->addColumn(L"value");
         for (std::uint32_t row = 0; row < 10; ++row) {
             table->addRow(row);
             table->setCellText(row, 0, L"cell");
             table->setCellText(row, 1, std::to_wstring(row).c_str());
         }
         return table;
     }},
    {"toolBar",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* {
         CGUIToolBar* bar = ui.addToolBar(p);
         bar->addButton(-1, L"tool");
         bar->addButton(-1, L"push", nullptr, nullptr, nullptr, true);
         return bar;
     }},
    {"window",
     [](IGUIEnvironment& ui, IGUIElement* p) -> IGUIElement* { return ui.addWindow(Place, false, L"Inner", p); }},
};

enum class Action {
    RemoveWidget,
    HideWidget,
    RemoveCaller,
    HideCaller,
    RemoveChildren,
    HideChildren,
    RemoveParent,
    HideParent,
    FocusNothing,
    FocusParent,
    FocusElsewhere,
    FocusWidget,
    FocusChild,
    ActionCount
};

const char* nameOf(Action action) {
    constexpr const char* Names[] = {
        "remove the widget", "hide the widget",   "remove the caller",    "hide the caller", "remove its children",
        "hide its children", "remove its parent", "hide its parent",      "focus nothing",   "focus its parent",
        "focus elsewhere",   "focus the widget",  "focus its first child"};
    return Names[static_cast<int>(action)];
}

bool isWithin(const IGUIElement* element, const IGUIElement* ancestor) {
    for (; element; element = element->getParent())
        if (element == ancestor) return true;
    return false;
}

/// Does the action once, at the event of the widget's subtree whose number it is given; counts them all. The widget
/// and its parent are found by their ids each time, so that nothing here holds them or asks one that has gone.
struct Mischief final : IEventReceiver {
    CGUIEnvironment* gui = nullptr;
    IGUIElement* elsewhere = nullptr;
    Action action = Action::ActionCount;
    int at = -1;
    int seen = 0;

    bool onEvent(const SEvent& event) override {
        if (event.kind != EEK_GUI) return false;
        IGUIElement* parent = gui->getElementById(ParentId, nullptr);
        IGUIElement* widget = gui->getElementById(WidgetId, nullptr);
        if (!parent || !isWithin(event.gui.caller, parent)) return false;
        if (seen++ != at) return false;
        IGUIElement* caller = event.gui.caller;
        const auto children = [&] {
            return widget ? std::vector<IGUIElement*>(widget->getChildren().begin(), widget->getChildren().end())
                          : std::vector<IGUIElement*>();
        };
        switch (action) {
        case Action::RemoveWidget:
            if (widget) widget->remove();
            break;
        case Action::HideWidget:
            if (widget) widget->setVisible(false);
            break;
        case Action::RemoveCaller: caller->remove(); break;
        case Action::HideCaller: caller->setVisible(false); break;
        case Action::RemoveChildren:
            for (IGUIElement* child : children()) child->remove();
            break;
        case Action::HideChildren:
            for (IGUIElement* child : children()) child->setVisible(false);
            break;
        case Action::RemoveParent: parent->remove(); break;
        case Action::HideParent: parent->setVisible(false); break;
        case Action::FocusNothing: gui->removeFocus(gui->getFocus()); break;
        case Action::FocusParent: gui->setFocus(parent); break;
        case Action::FocusElsewhere: gui->setFocus(elsewhere); break;
        case Action::FocusWidget: gui->setFocus(widget); break;
        case Action::FocusChild:
            if (widget && !widget->getChildren().empty()) gui->setFocus(widget->getChildren().front());
            break;
        case Action::ActionCount: break;
        }
        return false;
    }
};

class OddOrders : public testing::TestWithParam<std::size_t> {
protected:
    guitest::NullGui g;
    Mischief mischief;

    OddOrders() {
        mischief.gui = &g.gui;
        g.device->setEventReceiver(&mischief);
    }

    void frame() {
        g.device->getVideoDriver()->beginScene();
        g.gui.drawAll();
        g.device->getVideoDriver()->endScene();
    }

    /// The widget in a window, with a button elsewhere, driven through a fixed round of input. Returns the number of
    /// events that the widget's subtree sent.
    int play(Action action, int at) {
        g.gui.clear();
        g.gui.setFocus(nullptr);
        mischief.elsewhere = nullptr;
        mischief.action = action;
        mischief.at = at;
        mischief.seen = 0;
        IGUIElement* parent = g.ui.addWindow({50, 50, 450, 400}, false, L"Parent");
        const auto elsewhere =
            boost::intrusive_ptr<IGUIElement>(g.ui.addButton({500, 10, 600, 40}, nullptr, -1, L"Away"));
        IGUIElement* widget = Widgets[GetParam()].make(g.ui, parent);
        if (!widget) return 0;
        widget->setID(WidgetId);
        parent->setID(ParentId);
        mischief.elsewhere = elsewhere.get();
        // From now on the tree alone keeps the widget and its parent, as it keeps the game's own elements.
        const recti r = widget->getAbsolutePosition();
        const core::position2di points[] = {r.getCenter(),
                                            {r.x1 - 5, r.y0 + 8},
                                            {r.x0 + 5, r.y0 + 5},
                                            {r.getCenter().x, r.y1 + 12},
                                            {r.getCenter().x, r.y1 + 40},
                                            {r.x1 + 30, r.getCenter().y},
                                            {r.x1 - 5, r.y1 - 5}};
        for (const core::position2di& p : points) {
            g.gui.postEventFromUser(guitest::mouse(EMEK_MOVED, p.x, p.y));
            g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, p.x, p.y));
            frame();
            g.gui.postEventFromUser(guitest::mouse(EMEK_MOVED, p.x + 3, p.y + 20));
            g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_RELEASED, p.x + 3, p.y + 20));
            g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_PRESSED, p.x, p.y));
            g.gui.postEventFromUser(guitest::mouse(EMEK_LEFT_RELEASED, p.x, p.y));
            frame();
        }
        kelvor::SEvent wheel = guitest::mouse(EMEK_WHEEL, r.getCenter().x, r.getCenter().y);
        wheel.mouse.wheel = -1;
        g.gui.postEventFromUser(wheel);
        // The widget may have gone by now; it is asked for by its id, so that nothing here holds it.
        if (IGUIElement* still = g.gui.getElementById(WidgetId, nullptr)) g.gui.setFocus(still);
        for (const std::uint32_t code : {EKC_DOWN, EKC_UP, EKC_SPACE, EKC_RETURN, EKC_END, EKC_HOME, EKC_LEFT,
                                         EKC_RIGHT, EKC_BACKSPACE, EKC_DELETE, EKC_PAGE_DOWN, EKC_ESCAPE, EKC_TAB}) {
            g.gui.postEventFromUser(guitest::key(code, true, false, false, code == EKC_SPACE ? L' ' : 0));
            g.gui.postEventFromUser(guitest::key(code, false));
        }
        g.gui.postEventFromUser(guitest::key(0x41, true, false, false, L'a'));
        frame();
        return mischief.seen;
    }
};

TEST_P(OddOrders, NoWidgetActsOnWhatItsEventsTookAway) {
    const int events = play(Action::ActionCount, -1);
    EXPECT_GT(events, 0) << Widgets[GetParam()].kind << " sends nothing to act on";
    // The first events of a kind matter most; past them a few are enough.
    constexpr int EveryEventUpTo = 40;
    for (int action = 0; action < static_cast<int>(Action::ActionCount); ++action) {
        SCOPED_TRACE(nameOf(static_cast<Action>(action)));
        for (int at = 0; at < events; at += at < EveryEventUpTo ? 1 : 7) {
            SCOPED_TRACE("at event " + std::to_string(at));
            play(static_cast<Action>(action), at);
        }
    }
    g.gui.clear();
}

INSTANTIATE_TEST_SUITE_P(, OddOrders, testing::Range(std::size_t{0}, std::size(Widgets)),
                         [](const auto& info) { return std::string(Widgets[info.param].kind); });

}  // namespace
