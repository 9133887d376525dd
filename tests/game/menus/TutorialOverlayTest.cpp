#include "game/app/Application.h"
#include "game/menus/field/UI_Tutorial.h"
#include "support/RecordingScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A screen that notes the touches it is given.
class TouchedScreen : public IMenuBase {
public:
    using IMenuBase::IMenuBase;
    void UpdateCursor(const Cursor& cursor, int) override {
        // An entry reads like "7@400,240 down": the screen, the point cut to whole pixels, and
        // whether a button is held.
        touches().push_back(std::to_string(s_nextId) + "@" + std::to_string(static_cast<int>(cursor.x)) + "," +
                            std::to_string(static_cast<int>(cursor.y)) + (cursor.buttons ? " down" : " up"));
    }
    // The menus create the screens through their makers, so the touches are kept in one list for
    // all of them rather than in each object.
    static std::vector<std::string>& touches() {
        static std::vector<std::string> list;
        return list;
    }
    static inline int s_nextId = 0;
};

// The number is part of the type, so each maker can build a screen that stamps its own number just
// before the touch is noted.
template <int Id>
class Touched final : public TouchedScreen {
public:
    using TouchedScreen::TouchedScreen;
    void UpdateCursor(const Cursor& cursor, int controller) override {
        s_nextId = Id;
        TouchedScreen::UpdateCursor(cursor, controller);
    }
};

class TutorialOverlay : public support::RecordingScreens {
protected:
    TutorialOverlay() {
        movie(MenuMgr::moviePath(MENU_TUTORIAL),
              {"init", "setPopup", "hidePopup", "setCursor", "hideCursor", "setCurosrTarget", "setFlashPoint",
               "hideFlashPoint", "setVisibleSkip", "setSkipXY", "setCursorStyle"});
        menus->setUIProcessEnable(MENU_TUTORIAL, true);
        // The list is static and would otherwise still hold the touches of an earlier test.
        TouchedScreen::touches().clear();
    }
    ~TutorialOverlay() override { MenuMgr::restoreScreenMakers(); }

    UI_Tutorial& overlay() { return *menus->getTutorial(); }
    // Taking the list also empties it, so each check sees only the touches since the one before.
    std::vector<std::string> touches() { return std::exchange(TouchedScreen::touches(), {}); }
};

TEST_F(TutorialOverlay, TheHandPressesEveryEnabledScreenButTheJoystickAndItselfWhileItDrags) {
    MenuMgr::registerScreen(MENU_JOYSTICK, [](const std::string& p) -> std::unique_ptr<IMenuBase> {
        return std::make_unique<Touched<0>>(p);
    });
    MenuMgr::registerScreen(
        MENU_INVEN, [](const std::string& p) -> std::unique_ptr<IMenuBase> { return std::make_unique<Touched<7>>(p); });
    MenuMgr::registerScreen(MENU_LEADER_CHANGE, [](const std::string& p) -> std::unique_ptr<IMenuBase> {
        return std::make_unique<Touched<12>>(p);
    });
    for (int id : {MENU_JOYSTICK, MENU_INVEN, MENU_LEADER_CHANGE}) menus->setUIProcessEnable(id, true);
    const Application& app = *Application::running();
    // The expected points depend on this size. The hand is placed on a field of 480 by 320, so
    // (240, 160) becomes 240 * 800 / 480 = 400 and 160 * 480 / 320 = 240.
    ASSERT_EQ(app.getWidth(), 800);
    ASSERT_EQ(app.getHeight(), 480);

    overlay().setCursor(true, 240, 160);
    overlay().CursorDragStart();
    EXPECT_EQ(touches(), (std::vector<std::string>{"7@400,240 down", "12@400,240 down"}));
    overlay().UpdateCursor(RenderQZ::Cursor{10, 10, 0, 1}, 0);
    EXPECT_EQ(touches(), (std::vector<std::string>{"7@400,240 down", "12@400,240 down"}))
        << "a real touch during the drag presses below at the hand";
    // Moving the hand presses nothing by itself; only the drop reports, at the new place: (120,
    // 80) becomes (200, 120).
    overlay().OnFSCommand("6", "120|80");
    overlay().CursorDrop();
    EXPECT_EQ(touches(), (std::vector<std::string>{"7@200,120 up", "12@200,120 up"}));
    overlay().UpdateCursor(RenderQZ::Cursor{10, 10, 0, 1}, 0);
    EXPECT_TRUE(touches().empty()) << "not dragging: the overlay alone";
}

TEST_F(TutorialOverlay, ItsPartsAreShownAndHiddenThroughTheMovie) {
    // Discards what was logged before, so that the comparison below starts with init.
    takeLog(overlay());
    overlay().init();
    overlay().setPopup(true, "Tap to attack");
    EXPECT_TRUE(overlay().getVisibleFlag(UI_Tutorial::PopupShown));
    overlay().setCursor(true, 30, 40);
    // The place given while hiding is ignored: the hand keeps (30, 40).
    overlay().setCursor(false, -100, -100);
    overlay().setCurosrTarget(50, 60, 10);
    overlay().setFlashPoint(true, 2, 70, 80);
    overlay().setFlashPoint(false, 0, 0, 0);
    overlay().setVisibleSkip(false, 2);
    EXPECT_EQ(takeLog(overlay()),
              "init();setPopup(Tap to attack,);setCursor(30,40);hideCursor();setCurosrTarget(50,60,10);"
              "setFlashPoint(2,70,80);hideFlashPoint();setVisibleSkip(false,,2);")
        << "texts 1082 and 1060 are empty without a table";
    EXPECT_EQ(overlay().getCursorX(), 30) << "hiding keeps the place";
    EXPECT_FALSE(overlay().getVisibleFlag(UI_Tutorial::CursorShown));
    EXPECT_FALSE(overlay().getVisibleFlag(0));
    EXPECT_FALSE(overlay().getVisibleFlag(5));
}

TEST_F(TutorialOverlay, CommandsAnswerAndMoveTheHandWithoutTheMovie) {
    overlay().setPopup(true, "x");
    takeLog(overlay());
    overlay().OnFSCommand("2", "");
    EXPECT_FALSE(overlay().getVisibleFlag(UI_Tutorial::PopupShown)) << "answered";
    // A place needs two whole numbers. With one missing or unreadable the hand stays where it was,
    // at (200, 100), while negative numbers are accepted.
    const std::pair<const char*, std::pair<int, int>> positions[] = {
        {"200|100", {200, 100}}, {"12", {200, 100}}, {"x|3", {200, 100}}, {"-5|7", {-5, 7}}};
    for (const auto& [argument, expected] : positions) {
        overlay().OnFSCommand("6", argument);
        EXPECT_EQ(std::make_pair(overlay().getCursorX(), overlay().getCursorY()), expected) << argument;
    }
    EXPECT_EQ(takeLog(overlay()), "") << "the movie is not called";
    overlay().OnFSCommand("1", "");
    // Command 1 only starts the closing; the overlay is checked as disabled after kCloseFrames
    // updates.
    for (int frame = 0; frame < MenuMgr::kCloseFrames; ++frame) menus->Update(16);
    EXPECT_FALSE(menus->isEnabled(MENU_TUTORIAL));
}

}  // namespace
