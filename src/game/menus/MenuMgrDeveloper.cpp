// The developer's hidden ways in: tap orders and corner taps that open the level select or the debug overlay, and keys
// that show screens out of turn.

#include "game/data/TextNumbers.h"
#include "game/menus/MenuMgr.h"

#include "game/data/ApplicationPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/menus/battle/UI_ChapterResult.h"
#include "game/menus/field/UI_Cheat.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_Overlays.h"
#include "platform/AppLog.h"

#include <algorithm>
#include <array>

namespace {

/// The four tap areas, laid out once on the 800 by 480 display for which the orders were made.
struct TapArea {
    int left;
    int top;
    int width;
    int height;
};
constexpr std::array<TapArea, 4> cheatArea{
    {{350, 0, 100, 100}, {350, 380, 100, 100}, {0, 380, 100, 100}, {700, 380, 100, 100}}};
constexpr int kNoArea = -1;
constexpr int kCornerSize = 99;
constexpr int kCornerTapsToOpen = 6;
constexpr int kScaledDisplay = 1024;

// Gives the index into cheatArea, or kNoArea for a miss. All four edges are exclusive: the first
// area takes x 351 to 449 and y 1 to 99, so a tap at exactly x 350 misses.
int areaOf(int x, int y) {
    for (std::size_t i = 0; i < cheatArea.size(); ++i) {
        const TapArea& area = cheatArea[i];
        if (x > area.left && x < area.left + area.width && y > area.top && y < area.top + area.height)
            return static_cast<int>(i);
    }
    return kNoArea;
}

}  // namespace

// Follows one order tap by tap and is true only on the tap that completes it. A wrong area or a
// miss drops all progress, and that tap is not tried again as a new first step. The position goes
// back to 0 as soon as it reaches the order's length, which keeps the index in range.
bool MenuMgr::TapOrder::take(int area) {
    if (area == kNoArea || area != order[static_cast<std::size_t>(position)]) {
        position = 0;
        return false;
    }
    recorded[static_cast<std::size_t>(position++)] = area;
    if (position < static_cast<int>(order.size())) return false;
    const bool complete = recorded == order;
    std::fill(recorded.begin(), recorded.end(), -1);
    position = 0;
    return complete;
}

void MenuMgr::runHiddenTapModes(int x, int y) {
    const IDrawingSize& app = ports::get<IDrawingSize>();
    if (std::max(app.getWidth(), app.getHeight()) == kScaledDisplay) {
        // Multiplying before dividing keeps the integer result: x 512 becomes 240, where dividing
        // first would give 0. The corner test below uses the scaled values too, so on this display
        // the corner reaches to x 213 and y 239.
        x = x * 480 / 1024;
        y = y * 320 / 768;
    }
    const int area = areaOf(x, y);
    // Both orders are given every tap, misses included, so each keeps its own progress.
    if (cheatArr.take(area)) openLevelSelect();
    if (cheatArr2.take(area)) {
        if (GameState::HasInstance()) GameState::GetInstance()->switchDebugDisplay();
        if (DebugDialog* overlay = Get_DebugDialog()) overlay->drawDebug(0, debugOverlayText().c_str(), 10, 10, true);
    }

    // The corner lies outside all four areas, so a corner tap resets both orders and a tap in an
    // area resets the corner count.
    if (x <= kCornerSize && y <= kCornerSize) {
        appPrint("corner tap %d", count_tap + 1);
        if (++count_tap == kCornerTapsToOpen) {
            count_tap = 0;
            openLevelSelect();
        }
    } else {
        count_tap = 0;
    }
}

void MenuMgr::openLevelSelect() {
    if (UI_Cheat* levelSelect = getCheat())
        levelSelect->init();
    else
        setUIProcessEnable(MENU_CHEAT, true);
}

std::string MenuMgr::debugOverlayText() const {
    std::string text;
    // Stops at the first id that is not enabled: with 0, 1 and 3 on and 2 off, only 0 and 1 are
    // listed.
    for (int id = 0; id < MENU_COUNT && isEnabled(id); ++id) {
        text += static_cast<char>('0' + id);
        text += ',';
        text += '\1';
        text += ' ';
    }
    return text;
}

void MenuMgr::runDebugKey(std::uint32_t keyCode) {
    constexpr std::uint32_t kDialogTextKey = 73;
    constexpr std::uint32_t kOldFilm = 74;
    constexpr std::uint32_t kChapterResult = 75;
    constexpr int kShownChapter = 6;
    constexpr std::uint32_t kMapTitleKey = 76;
    constexpr std::uint32_t kOtherDialogTextKey = 79;
    constexpr std::uint32_t kLastDialogTextKey = 80;
    const auto showDialogText = [this](std::int64_t textId) {
        // The dialog is loaded on first use and still checked afterwards, so a load that leaves no
        // dialog shows nothing.
        if (!getScreen(MENU_DIALOG)) LoadSwf(MENU_DIALOG);
        if (UI_Dialog* box = Get_Dialog()) {
            box->initPage(CTextManager::GetInstance()->GetStr(textId));
            box->setShow(true);
        }
    };
    if (keyCode == kDialogTextKey) showDialogText(text_ids::kDeveloperDialog);
    if (keyCode == kOtherDialogTextKey || keyCode == kLastDialogTextKey)
        showDialogText(text_ids::kDeveloperDialogOther);
    if (keyCode == kChapterResult) {
        if (!getScreen(MENU_CHAPTER_RESULT)) LoadSwf(MENU_CHAPTER_RESULT);
        if (UI_ChapterResult* result = getChapterResult()) result->init(kShownChapter);
    }
    UI_MapTitle* title = Get_MapTitle();
    // Only the two keys below need the map title. The return has to stay after the dialog and
    // chapter keys, which work without one.
    if (!title) return;
    if (keyCode == kOldFilm) title->setOldEffect(true);
    if (keyCode == kMapTitleKey) title->showMapTitle(text_ids::kEndingTexts.first);
}
