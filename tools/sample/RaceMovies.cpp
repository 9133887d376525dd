#include "tools/sample/MenuWidgets.h"

#include <algorithm>
#include <cstdlib>
#include <string>

// The movies of the riding race's HUD and of the tutorials' overlay. The race HUD counts down, shows the time, the
// flags, the speed and the steering, and ends with the result table; the overlay shows a hint, a hand that moves
// over the layout of 480 by 320 in which the tutorial scripts point, a flashing marker and a skip button.

namespace sample {
namespace menus {
namespace {

/// Frames of the countdown, ready and set: two seconds at the movies' thirty frames a second; and how long go stays.
constexpr int kCountdownFrames = 60;
constexpr int kGoFrames = 20;
/// The banner's width, which holds the longest of its words on one line: the time-out's, in either language.
constexpr int kBannerWidth = 560;

/// The boost button's size and the point of the tutorials' layout of 480 by 320 at which its middle stands: the
/// race's tutorial frames it there, and its marker is 180 by 70.
constexpr int kBoostWidth = 140;
constexpr int kBoostHeight = 64;
constexpr int kBoostLayoutX = 420;
constexpr int kBoostLayoutY = 272;

/// The places of the race HUD's parts on a screen of the size. The boost button stands where the tutorial's point
/// falls on this screen, as the tutorial overlay scales it, so that the marker frames it at every size.
struct RaceLayout {
    int width;
    int height;
    int boostX() const { return kBoostLayoutX * width / 480 - kBoostWidth / 2; }
    int boostY() const { return kBoostLayoutY * height / 320 - kBoostHeight / 2; }
};

std::string number(int value) {
    return std::to_string(value);
}

bool buildRace(const Context& context) {
    bool ok = true;
    for (const Size& size : kSizes) {
        const RaceLayout at{size.width, size.height};
        Tags tags = {labelFont(),
                     rectangle(1, 220, 44, kPanel),
                     label(2, 220, 34, "text", kLight, 26),
                     rectangle(3, 200, 24, kShade),
                     rectangle(4, 200, 24, kGold),
                     rectangle(5, 360, 260, kPanel),
                     label(6, 360, 30, "line", kLight, 18),
                     label(7, kBannerWidth, 80, "text", kGold, 64),
                     rectangle(8, 12, 30, kLight)};
        addButtonWidget(tags, 20, 21, 22, 23, 140, 80);
        addButtonWidget(tags, 24, 25, 26, 27, 110, 40);
        addButtonWidget(tags, 40, 41, 42, 43, kBoostWidth, kBoostHeight);
        // A panel with one line of text: the time, the flags.
        tags.push_back(swf::defineSprite(
            30, {swf::place({.id = 1}), swf::place({.depth = 2, .id = 2, .matrix = Matrix::atPixel(0, 6)}),
                 swf::showFrame()}));
        // The speed bar: its ground and its gold part, scaled to the speed.
        tags.push_back(swf::defineSprite(31, {swf::place({.id = 4, .name = "fill"}), swf::showFrame()}));
        tags.push_back(swf::defineSprite(
            32, {swf::place({.id = 3}), swf::place({.depth = 2, .id = 31, .name = "bar"}), swf::showFrame()}));
        // The steering: a bar with a marker that slides from left (1) to right (100).
        tags.push_back(swf::defineSprite(
            33, {swf::place({.id = 3}), swf::place({.depth = 2, .id = 8, .name = "mark"}), swf::showFrame()}));
        // The result table: a heading, six lines and the leave button, which stands on the table below the lines in
        // use. Each line is a clip of its own, so that its text is that clip's variable.
        tags.push_back(swf::defineSprite(36, {swf::place({.id = 6}), swf::showFrame()}));
        Tags result = {swf::place({.id = 5})};
        for (int line = 0; line < 6; ++line)
            result.push_back(swf::place({.depth = 2 + line,
                                         .id = 36,
                                         .name = "line" + number(line),
                                         .matrix = Matrix::atPixel(0, 16 + 34 * line)}));
        result.push_back(swf::place({.depth = 10, .id = 23, .name = "btn_leave", .matrix = Matrix::atPixel(110, 170)}));
        result.push_back(swf::showFrame());
        tags.push_back(swf::defineSprite(34, result));
        tags.push_back(swf::defineSprite(35, {swf::place({.id = 7}), swf::showFrame()}));

        const auto place = [&](int depth, int id, const char* name, int x, int y) {
            tags.push_back(swf::place({.depth = depth, .id = id, .name = name, .matrix = Matrix::atPixel(x, y)}));
        };
        place(1, 30, "time", size.width / 2 - 110, 12);
        place(2, 30, "flags", 16, 12);
        place(3, 32, "speed", 16, size.height - 70);
        place(4, 33, "handle", 16, size.height - 36);
        place(5, 43, "btn_boost", at.boostX(), at.boostY());
        place(6, 27, "btn_pause", size.width - 126, 12);
        place(7, 35, "banner", size.width / 2 - kBannerWidth / 2, size.height / 2 - 60);
        place(8, 34, "result", size.width / 2 - 180, size.height / 2 - 130);

        const std::string script =
            "var texts = [];\n"
            "var counting = -1;\nvar going = 0;\n"
            // Past the finish nothing is raced: the boost stays away, whatever shows the race's HUD again (a pause
            // left over the ceremony), until the next race.
            "var finished = false;\n"
            "result._visible = false;\nbanner._visible = false;\n"
            "function showRacing(on) { time._visible = on; flags._visible = on; speed._visible = on;\n"
            "    handle._visible = on; btn_boost._visible = on && !finished; btn_pause._visible = on; }\n"
            "function init() { finished = false; showRacing(true); result._visible = false; banner._visible = false;\n"
            "    time.text = \"\"; flags.text = \"\"; speed.bar.fill._xscale = 0; handle.mark._x = 94; }\n"
            // Ready, set, go, finish, time, best, reward, the result's time and its button, the new record and the
            // time-out texts.
            // The banner says one of them, by its place among them, so that a language chosen while it shows (over
            // the pause that BACK gives) says it in its words.
            "var said = 0;\n"
            "function say(text) { said = text; banner.text = texts[text]; }\n"
            "function setStr(a, b, c, d, e, f, g, h, i, j, k) { texts = [a, b, c, d, e, f, g, h, i, j, k];\n"
            "    btn_leave.caption = i; btn_boost.caption = \">>\"; btn_pause.caption = \"||\";\n"
            "    if (banner._visible) banner.text = texts[said]; }\n"
            // The word for the flags is the movie's own, as no text of the table names them; 1 is French.
            "var flagWord = \"Flags\";\n"
            "function setLanguage(language) { flagWord = language == 1 ? \"Drapeaux\" : \"Flags\"; }\n"
            "function setExit() { showRacing(false); result._visible = false; banner._visible = false; }\n"
            "function startCountdown() { counting = " +
            number(kCountdownFrames) +
            "; banner._visible = true; say(0); }\n"
            "function displayTime(text) { time.text = text; }\n"
            "function displayFlag(passed, total) { flags.text = flagWord + \" \" + passed + \"/\" + total; }\n"
            // The race ends here at the goal or when its time runs out: the banner says which.
            "function displayFinish(inTime) { finished = true; btn_boost._visible = false; banner._visible = true;\n"
            "    say(inTime == false ? 10 : 3); }\n"
            "function two(n) { return n < 10 ? \"0\" + n : \"\" + n; }\n"
            "function clock(m, s, h) { return (m > 0 ? m + \":\" : \"\") + two(s) + \".\" + two(h); }\n"
            "function setResult(reward, name, record, inTime, tm, ts, th, bm, bs, bh, lm, ls, lh) {\n"
            "    banner._visible = false; showRacing(false); result._visible = true;\n"
            "    result.line0.line = inTime ? (record ? texts[9] : texts[3]) : texts[10];\n"
            // The time run stands over the course's limit, as the clock at the top showed them.
            "    result.line1.line = texts[4] + \" \" + clock(tm, ts, th) + \" / \" + clock(lm, ls, lh);\n"
            "    result.line2.line = texts[5] + \" \" + (bh < 0 ? \"-\" : clock(bm, bs, bh));\n"
            "    result.line3.line = reward < 0 ? \"\" : texts[6] + \" \" + name;\n"
            "    result.line4.line = \"\";\n"
            "    result.line5.line = \"\";\n"
            "}\n"
            "function setSpeed(value) { speed.bar.fill._xscale = value > 100 ? 100 : value; }\n"
            "function setHandle(value) { handle.mark._x = (value - 1) * 188 / 99; }\n"
            "function setPause(paused) { showRacing(!paused); }\n"
            "function hideAll() { showRacing(false); }\n" +
            restsUp("btn_boost") + restsUp("btn_pause") + restsUp("result.btn_leave") +
            "btn_boost.on_clicked = function() { fscommand(\"2\", \"\"); };\n"
            "btn_pause.on_clicked = function() { fscommand(\"5\", \"\"); };\n"
            "result.btn_leave.on_clicked = function() { fscommand(\"4\", \"\"); };\n"
            "var btn_leave = result.btn_leave;\n"
            // Ready, set, and the race starts on go, which stays a moment longer.
            "_root.onEnterFrame = function() {\n"
            "    if (going > 0) { going--; if (going == 0) banner._visible = false; }\n"
            "    if (counting < 0) return;\n"
            "    counting--;\n"
            "    if (counting > " +
            number(kCountdownFrames / 2) +
            ") say(0);\n"
            "    else if (counting > 0) say(1);\n"
            "    else { counting = -1; say(2); going = " +
            number(kGoFrames) +
            "; fscommand(\"3\", \"\"); }\n"
            "};\n";
        ok = writeMovie(context, "race", size, tags, script) && ok;
    }
    return ok;
}

bool buildTutorial(const Context& context) {
    bool ok = true;
    for (const Size& size : kSizes) {
        // The popup is framed in gold, so that it stands out from the panels of the screen below; the skip button
        // stands in its lower right corner, where it covers nothing that the popup does not. The marker is a ring, so
        // that what it points at still shows.
        constexpr int kPopupWidth = 440;
        constexpr int kPopupHeight = 150;
        constexpr int kPopupTop = 70;
        // The marker frames what it points at whole, and no other button beside it. The battle's command buttons
        // stand beside the point that the scripts give for them in the layout of 480 by 320, by more at the widest
        // screen, and above or below it by a few pixels; their column leaves a gap between two buttons that a
        // taller screen widens, and the ring takes all but two pixels of it. As wide as the buttons and what the
        // point strays from their middle on either side, it stays clear of the tabs beside the one it frames.
        // The stray is rounded up, so that the ring's edge never falls a fraction of a pixel inside the button's.
        const int strayBy480 =
            std::abs(kCommandPoint * size.width - 480 * (size.width - kCommandRight - kCommandWidth / 2));
        const int stray = (strayBy480 + 479) / 480;
        const int ringWidth = kCommandWidth + 2 * stray;
        const int ringHeight = kCommandHeight + commandGap(size.height) - 2;
        // Below the column, where no button stands under another, the ring stands taller: the race's boost is taller
        // than the battle's commands.
        constexpr int kLowRingHeight = 70;
        const int lowStretch = 100 * std::max(kLowRingHeight, ringHeight) / ringHeight;
        const int columnFoot = (20 + 4 * kCommandStep) * size.height / 480 + kCommandHeight;
        constexpr int kRingEdge = 4;
        Tags tags = {labelFont(),
                     rectangle(1, kPopupWidth, kPopupHeight, kPanel),
                     paragraph(2, kPopupWidth - 20, 96, "text", kLight),
                     rectangle(3, 24, 24, kLight),
                     rectangle(4, ringWidth, kRingEdge, kLight),
                     rectangle(5, kPopupWidth + 8, kPopupHeight + 8, kGold),
                     rectangle(6, kRingEdge, ringHeight, kLight)};
        addButtonWidget(tags, 10, 11, 12, 13, 120, 36);
        addButtonWidget(tags, 14, 15, 16, 17, 110, 36);
        tags.push_back(swf::defineSprite(
            20, {swf::place({.id = 5, .matrix = Matrix::atPixel(-4, -4)}), swf::place({.depth = 2, .id = 1}),
                 swf::place({.depth = 3, .id = 2, .matrix = Matrix::atPixel(10, 8)}),
                 swf::place({.depth = 4, .id = 13, .name = "btn_ok", .matrix = Matrix::atPixel(160, 106)}),
                 swf::showFrame()}));
        // The hand's tip is its top left corner.
        tags.push_back(swf::defineSprite(21, {swf::place({.id = 3}), swf::showFrame()}));
        const int halfWidth = ringWidth / 2;
        const int halfHeight = ringHeight / 2;
        tags.push_back(swf::defineSprite(
            22, {swf::place({.id = 4, .matrix = Matrix::atPixel(-halfWidth, -halfHeight)}),
                 swf::place({.depth = 2, .id = 4, .matrix = Matrix::atPixel(-halfWidth, halfHeight - kRingEdge)}),
                 swf::place({.depth = 3, .id = 6, .matrix = Matrix::atPixel(-halfWidth, -halfHeight)}),
                 swf::place({.depth = 4, .id = 6, .matrix = Matrix::atPixel(halfWidth - kRingEdge, -halfHeight)}),
                 swf::showFrame()}));
        // While the popup shows, a veil dims the screen below, so that the popup reads as a question over it and
        // not as a part of it; the marker and the hand stand over the veil.
        tags.push_back(rectangle(7, size.width, size.height, Color{0, 0, 0, 150}));
        tags.push_back(swf::place({.depth = 1, .id = 7, .name = "veil"}));
        tags.push_back(swf::place({.depth = 2, .id = 22, .name = "flash"}));
        const int popupLeft = size.width / 2 - kPopupWidth / 2;
        tags.push_back(
            swf::place({.depth = 3, .id = 20, .name = "popup", .matrix = Matrix::atPixel(popupLeft, kPopupTop)}));
        tags.push_back(swf::place({.depth = 4,
                                   .id = 17,
                                   .name = "btn_skip",
                                   .matrix = Matrix::atPixel(popupLeft + kPopupWidth - 122, kPopupTop + 106)}));
        tags.push_back(swf::place({.depth = 5, .id = 21, .name = "hand"}));
        // The scripts' points are in the layout of 480 by 320; the movie is drawn at the screen's size.
        const std::string sx = number(size.width) + " / 480";
        const std::string sy = number(size.height) + " / 320";
        const std::string script =
            "var goalX = 0; var goalY = 0; var step = 0; var cursorX = 240; var cursorY = 160; var blink = 0;\n"
            "function hideAll() { popup._visible = false; veil._visible = false; hand._visible = false;\n"
            "    flash._visible = false;\n"
            "    btn_skip._visible = false; step = 0; }\n"
            "hideAll();\n"
            "function placeHand() { hand._x = cursorX * " +
            sx + "; hand._y = cursorY * " + sy +
            "; }\n"
            "function init() { hideAll(); }\n"
            "function setPopup(text, ok) { popup.text = text; popup.btn_ok.caption = ok; popup._visible = true;"
            " veil._visible = true; }\n"
            "function hidePopup() { popup._visible = false; veil._visible = false; }\n"
            "function setCursor(x, y) { cursorX = x; cursorY = y; step = 0; placeHand(); hand._visible = true; }\n"
            "function hideCursor() { hand._visible = false; step = 0; }\n"
            "function setCurosrTarget(x, y, speed) { goalX = x; goalY = y; step = speed; }\n"
            "function setFlashPoint(kind, x, y) { flash._x = x * " +
            sx + "; flash._y = y * " + sy + "; flash._yscale = flash._y > " + number(columnFoot) + " ? " +
            number(lowStretch) +
            " : 100; flash._visible = true; }\n"
            "function hideFlashPoint() { flash._visible = false; }\n"
            "function setVisibleSkip(visible, text, mode) { btn_skip.caption = text; btn_skip._visible = visible; }\n"
            "function setSkipXY(x, y) { btn_skip._x = x * " +
            sx + "; btn_skip._y = y * " + sy +
            "; }\n"
            "function setCursorStyle(style) {}\n"
            "function toward(from, to) { if (from < to) return from + step > to ? to : from + step;\n"
            "    return from - step < to ? to : from - step; }\n" +
            restsUp("popup.btn_ok") + restsUp("btn_skip") +
            "popup.btn_ok.on_clicked = function() { hidePopup(); fscommand(\"2\", \"\"); };\n"
            "btn_skip.on_clicked = function() { fscommand(\"7\", \"\"); };\n"
            // The hand moves by its speed each frame, reports where it is, and says so when it arrives.
            "_root.onEnterFrame = function() {\n"
            "    blink = (blink + 1) % 30; flash._alpha = blink < 15 ? 100 : 40;\n"
            "    if (step <= 0) return;\n"
            "    cursorX = toward(cursorX, goalX); cursorY = toward(cursorY, goalY); placeHand();\n"
            "    fscommand(\"6\", cursorX + \"|\" + cursorY);\n"
            "    if (cursorX == goalX && cursorY == goalY) { step = 0; fscommand(\"5\", \"\"); }\n"
            "};\n";
        ok = writeMovie(context, "tutorial", size, tags, script) && ok;
    }
    return ok;
}

}  // namespace

bool buildRaceMovies(const Context& context) {
    const bool race = buildRace(context);
    return buildTutorial(context) && race;
}

}  // namespace menus
}  // namespace sample
