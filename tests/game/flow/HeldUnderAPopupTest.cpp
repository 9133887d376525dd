#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CPlayer.h"
#include "game/flow/GameSetUp.h"
#include "support/PlayRules.h"

#include <cmath>

// What the player still holds as a popup of the field comes (the stick, a drag of the view, a button, a key): the
// popup takes it as it takes every new touch, and the field waits with it until it is answered.

namespace {

using namespace menus_played;
using kelvor::core::vector3df;

constexpr int kThumb = 0;
constexpr int kOtherThumb = 1;
constexpr int kDragFinger = 2;
/// The stick's centre at 854 x 480, and a push on it to the left, where the town's street runs on.
constexpr int kStickX = 126;
constexpr int kStickY = 372;
constexpr int kPush = 50;
/// A leader walking as a popup comes slides on a little as he comes to rest, as he does when the stick is let go.
constexpr float kComingToRest = 100;

vector3df feet() {
    return state().getLeader()->CMovement::m_position;
}

float across(const vector3df& a, const vector3df& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

vector3df viewAsTurned() {
    return state().cameraSet().follow->GetGoalDirection();
}

void answered(bool) {}
void told() {}

/// A popup of the field HUD as the game shows it, and the button that answers it.
struct Popup {
    const char* name;
    void (*show)();
    const char* answer;
};

const Popup kPopups[] = {
    {"information", [] { scripted::runScript("VQ.ShowGetItemText('A key lies in the grass.')"); }, "info.btn_ok"},
    {"notice", [] { menus().Get_GetItem()->setsinglePopup(&told, "A key lies in the grass.", "OK"); }, "single.btn_ok"},
    {"question", [] { menus().Get_GetItem()->setPopup(&answered, "A key lies in the grass.", "Yes", "No"); },
     "yesNo.btn_no"},
};

class HeldUnderAPopup : public MenusAsPlayed, public ::testing::WithParamInterface<Popup> {
protected:
    void SetUp() override {
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        support::takeAsTableTexts({"A key lies in the grass.", "OK", "Yes", "No"});
    }

    /// A tap of a finger on a button of the field HUD, as the screen draws it.
    bool tapWith(int finger, const char* path) {
        for (const support::ShownElement& element : support::shownElements({MENU_GET_ITEM})) {
            if (element.path != path) continue;
            const int x = (element.left + element.right) / 2, y = (element.top + element.bottom) / 2;
            game.press(x, y, finger);
            game.frame();
            game.release(x, y, finger);
            game.frame();
            return true;
        }
        return false;
    }

    /// The frames with the thumb held on the stick pushed to the left, trembling a little as a thumb does.
    void holdTheStick(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            game.move(kStickX - kPush + frame % 3 - 1, kStickY, kThumb);
            game.frame();
        }
    }
};

// The thumb on the stick as the popup comes: the leader comes to rest under it however the thumb goes on, the other
// thumb's tap answers it, and the stick still held walks him on.
TEST_P(HeldUnderAPopup, TheStickHeldAsItComesWalksTheLeaderOnlyOnceItIsAnswered) {
    game.press(kStickX, kStickY, kThumb);
    game.frame();
    holdTheStick(20);
    const vector3df walking = feet();
    GetParam().show();
    holdTheStick(10);
    const vector3df rests = feet();
    EXPECT_LT(across(walking, rests), kComingToRest) << "he comes to rest under the popup";
    holdTheStick(60);
    EXPECT_LT(across(rests, feet()), 1) << "and stays";
    const vector3df under = feet();
    ASSERT_TRUE(tapWith(kOtherThumb, GetParam().answer));
    EXPECT_FALSE(menus().Get_GetItem()->popupShown());
    holdTheStick(30);
    EXPECT_GT(across(under, feet()), 300) << "the stick still held walks him on";
    game.release(kStickX - kPush, kStickY, kThumb);
    game.runFrames(10);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// A finger dragging the view as the popup comes turns it no way while the popup waits, however far it goes; answered
// by the back key with the finger still down, the drag goes on from where the finger is then.
TEST_P(HeldUnderAPopup, ADragHeldAsItComesTurnsTheViewOnlyFromWhereTheFingerIsOnceItIsAnswered) {
    constexpr int kY = 150;
    constexpr int kStep = 5;
    game.press(600, kY, kDragFinger);
    game.frame();
    game.move(620, kY, kDragFinger);
    game.frame();
    const vector3df turned = viewAsTurned();
    GetParam().show();
    for (int x = 630; x <= 720; x += 10) {
        game.move(x, kY, kDragFinger);
        game.frame();
    }
    EXPECT_LT((viewAsTurned() - turned).getLength(), 1e-4f) << "the view waits with the field";
    game.back();
    game.runFrames(10);
    ASSERT_FALSE(menus().Get_GetItem()->popupShown());
    // Two steps of the finger, each of which turns the view by as much.
    vector3df before = viewAsTurned();
    game.move(720 + kStep, kY, kDragFinger);
    game.frame();
    const float first = (viewAsTurned() - before).getLength();
    before = viewAsTurned();
    game.move(720 + 2 * kStep, kY, kDragFinger);
    game.frame();
    const float second = (viewAsTurned() - before).getLength();
    EXPECT_GT(second, 0.01f) << "the finger still drags the view";
    EXPECT_LE(first, second + 0.01f) << "the first step after the answer turns it by its own length at most";
    game.release(720 + 2 * kStep, kY, kDragFinger);
    game.runFrames(10);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// A finger held on one of the field's buttons as the popup comes, and lifted while it waits: the lift is the
// popup's, and the button does nothing, then or after the answer.
TEST_P(HeldUnderAPopup, AButtonHeldAsItComesDoesNothingWhenLiftedUnderIt) {
    struct Button {
        const char* path;
        bool (*acted)();
    };
    const Button buttons[] = {
        {"btn_pause", [] { return inGameMenuShown(); }},
        {"btn_action", [] { return state().dialog().shown; }},
    };
    for (const Button& button : buttons) {
        const support::ShownElement* held = nullptr;
        const std::vector<support::ShownElement> shown = support::shownElements({MENU_GET_ITEM});
        for (const support::ShownElement& element : shown)
            if (element.path == button.path) held = &element;
        ASSERT_NE(held, nullptr) << button.path << "; " << Hands::where();
        const int x = (held->left + held->right) / 2, y = (held->top + held->bottom) / 2;
        game.press(x, y, kThumb);
        game.runFrames(20);
        GetParam().show();
        game.runFrames(5);
        game.release(x, y, kThumb);
        game.runFrames(20);
        EXPECT_FALSE(button.acted()) << button.path << " under the popup";
        EXPECT_TRUE(menus().Get_GetItem()->popupShown()) << button.path;
        ASSERT_TRUE(tapWith(kOtherThumb, GetParam().answer)) << button.path;
        game.runFrames(30);
        EXPECT_FALSE(button.acted()) << button.path << " after the answer";
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Popups, HeldUnderAPopup, ::testing::ValuesIn(kPopups),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys that walk the leader, held as a notice comes, walk him no more than the stick does under it.
TEST_F(MenusAsPlayed, DirectionKeysHeldAsANoticeComesWalkTheLeaderOnlyOnceItIsAnswered) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    support::takeAsTableTexts({"A key lies in the grass."});
    state().setUp().keys({.left = true});
    game.runFrames(20);
    const vector3df walking = feet();
    scripted::runScript("VQ.ShowGetItemText('A key lies in the grass.')");
    game.runFrames(10);
    const vector3df rests = feet();
    EXPECT_LT(across(walking, rests), kComingToRest);
    game.runFrames(60);
    EXPECT_LT(across(rests, feet()), 1) << "the keys still held walk him no further";
    game.back();
    game.runFrames(30);
    EXPECT_GT(across(rests, feet()), 300) << "and on once it is answered";
    state().setUp().keys({});
    game.runFrames(10);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

}  // namespace
