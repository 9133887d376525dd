#include "tools/sample/MenuWidgets.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

// The movies of the screens of the field: loading, the joystick, the conversation box and the debug text, the field
// HUD with its popups, the in-game menu, the character tab and the save and load list. Each movie offers the
// functions that its screen calls and sends the commands that the screen takes.

namespace sample::menus {
namespace {

constexpr Color kPanelSeen{40, 56, 112, 230};
constexpr Color kVeil{0, 0, 0, 150};
constexpr Color kHp{200, 60, 60, 255};
constexpr Color kMp{60, 110, 220, 255};
constexpr Color kGrey{110, 110, 120, 255};
constexpr Color kStick{40, 56, 112, 150};
constexpr Color kRim{214, 170, 60, 150};

/// A filled polygon of pixel points.
Tag polygonShape(int id, const std::vector<std::pair<int, int>>& points, Color color) {
    swf::Shape shape;
    int left = points[0].first, right = left, top = points[0].second, bottom = top;
    std::vector<std::pair<int, int>> twips;
    for (const auto& [x, y] : points) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        twips.emplace_back(x * kTwips, y * kTwips);
    }
    shape.bound = {left * kTwips, right * kTwips, top * kTwips, bottom * kTwips};
    shape.fills = {{.color = color}};
    shape.records = swf::polygon(twips);
    return swf::defineShape(id, shape);
}

/// A disc about the origin, as a polygon of 32 sides.
Tag disc(int id, int radius, Color color) {
    std::vector<std::pair<int, int>> points;
    for (int k = 0; k < 32; ++k) {
        const double angle = 2 * M_PI * k / 32;
        points.emplace_back(static_cast<int>(std::lround(radius * std::cos(angle))),
                            static_cast<int>(std::lround(radius * std::sin(angle))));
    }
    return polygonShape(id, points, color);
}

/// A text field of the label's face: left-aligned unless told, showing its holder's variable or, without one, set by
/// name; an HTML field takes what the screen sends as HTML.
Tag field(int id, int width, int height, const char* variable, Color color, int pixels, int align = 0,
          bool html = false) {
    return swf::defineEditText(id, {.bound = {0, width * kTwips, 0, height * kTwips},
                                    .variable = variable,
                                    .readOnly = true,
                                    .html = html,
                                    .fontId = kFont,
                                    .height = pixels * kTwips,
                                    .color = color,
                                    .align = align});
}

Tag at(int depth, int id, const char* name, int x, int y) {
    return swf::place({.depth = depth, .id = id, .name = name, .matrix = Matrix::atPixel(x, y)});
}

Tag sprite(int id, std::initializer_list<Tag> inner) {
    Tags tags(inner);
    tags.push_back(swf::showFrame());
    return swf::defineSprite(id, tags);
}

/// Makes a button of the widget send a command when clicked, and stand still otherwise.
std::string sends(const std::string& path, const std::string& command, const std::string& arguments = "\"\"") {
    return restsUp(path) + path + ".on_clicked = function() { fscommand(\"" + command + "\", " + arguments + "); };\n";
}

// Loading.

bool buildLoading(const Context& context) {
    const Size& size = kSizes[0];
    Tags tags = {swf::backgroundColor(kGround), rectangle(1, size.width, size.height, kGround),
                 rectangle(2, 560, 28, kShade), rectangle(3, 552, 20, kGold), labelFont(),
                 sprite(4, {at(1, 3, "", 0, 0)}), label(5, 700, 44, "title", kLight, 32),
                 label(6, 700, 30, "progressText", kLight, 18),
                 // A tip runs on to a second line where a language says more than one holds.
                 paragraph(7, 720, 54, "tip", kLight, 18)};
    addButtonWidget(tags, 11, 12, 13, 14, 260, 44);
    tags.push_back(at(1, 1, "", 0, 0));
    tags.push_back(at(2, 5, "", 50, 110));
    tags.push_back(at(4, 2, "", 120, 270));
    tags.push_back(at(5, 4, "bar", 124, 274));
    tags.push_back(at(6, 6, "", 50, 306));
    tags.push_back(at(7, 7, "", 40, 420));
    tags.push_back(at(8, 14, "btn_go", 270, 350));
    // "3" once for each loading, when the movie stands ready; "1" when the player goes on, which the button allows only
    // at 100.
    const std::string script =
        "bar._xscale = 0;\n"
        "btn_go._visible = false;\n"
        "_root.readySent = false;\n"
        "_root.progress = 0;\n"
        "_root.gone = false;\n"
        // The kind of loading changes nothing that a player needs to see.
        "function init(kind) { _root.progress = 0; _root.gone = false; "
        "_root.readySent = false; btn_go._visible = false; }\n"
        "function setTextFieldVal(title, tip, progressLabel, goOn) {\n"
        "    _root.title = title;\n"
        "    _root.tip = tip;\n"
        "    _root.progressLabel = progressLabel;\n"
        "    btn_go.caption = goOn;\n"
        "}\n"
        "function setProgress(percent) {\n"
        "    if (percent < 0) percent = 0;\n"
        "    if (percent > 100) percent = 100;\n"
        "    _root.progress = percent;\n"
        "    bar._xscale = percent;\n"
        "    _root.progressText = _root.progressLabel + \" \" + percent + \"%\";\n"
        "    btn_go._visible = percent >= 100;\n"
        "}\n"
        "_root.onEnterFrame = function() {\n"
        "    if (!_root.readySent) { _root.readySent = true; fscommand(\"3\", \"\"); }\n"
        "};\n" +
        restsUp("btn_go") +
        "btn_go.on_clicked = function() {\n"
        "    if (_root.progress >= 100 && !_root.gone) { _root.gone = true; fscommand(\"1\", \"\"); }\n"
        "};\n";
    return writeMovie(context, "loading", size, tags, script);
}

// The joystick.

bool buildJoystick(const Context& context) {
    bool ok = true;
    for (const Size& size : kSizes) {
        const int radius = 70;
        Tags tags = {disc(1, radius, kStick),
                     disc(2, radius - 6, Color{16, 24, 56, 120}),
                     disc(3, 32, kRim),
                     disc(4, 26, kGold),
                     sprite(5, {at(1, 3, "", 0, 0), at(2, 4, "", 0, 0)}),
                     sprite(6, {at(1, 1, "", 0, 0), at(2, 2, "", 0, 0), at(3, 5, "knob", 0, 0)})};
        tags.push_back(at(1, 6, "pad", 0, 0));
        // Where the menu manager puts the first touch: the stick's centre on the left or, when customised, the right.
        const int leftX = static_cast<int>(size.width * 0.14791666);
        const int rightX = static_cast<int>(size.width * 0.8520833);
        const int centreY = static_cast<int>(size.height * 0.775);
        std::string script = "_root.leftX = " + std::to_string(leftX) + ";\n_root.rightX = " + std::to_string(rightX) +
                             ";\n_root.centreY = " + std::to_string(centreY) +
                             ";\n_root.radius = " + std::to_string(radius) + ";\n";
        // The deflection goes out as x|y, each from -1 to 1, x to the right and y downwards.
        script +=
            "pad._visible = false;\n"
            "_root.held = false;\n"
            "function centre() { pad.knob._x = 0; pad.knob._y = 0; }\n"
            "function SetJoystickShow(side) {\n"
            "    pad._x = side ? _root.rightX : _root.leftX;\n"
            "    pad._y = _root.centreY;\n"
            "    pad._visible = true;\n"
            "}\n"
            "function SetJoystickHide(side) { pad._visible = false; }\n"
            "function initJoystickMode() { _root.held = false; centre(); }\n"
            "function letGo() {\n"
            "    if (!_root.held) return;\n"
            "    _root.held = false;\n"
            "    centre();\n"
            "    fscommand(\"Joystick\", \"0|0\");\n"
            "    fscommand(\"release\", \"\");\n"
            "}\n"
            "pad.onPress = function() { _root.held = true; fscommand(\"press\", \"\"); };\n"
            "pad.onRelease = letGo;\n"
            "pad.onReleaseOutside = letGo;\n"
            "_root.onEnterFrame = function() {\n"
            "    if (!_root.held) return;\n"
            "    var dx = _root._xmouse - pad._x;\n"
            "    var dy = _root._ymouse - pad._y;\n"
            "    var d = Math.sqrt(dx * dx + dy * dy);\n"
            "    if (d > _root.radius) { dx = dx * _root.radius / d; dy = dy * _root.radius / d; }\n"
            "    pad.knob._x = dx;\n"
            "    pad.knob._y = dy;\n"
            "    fscommand(\"Joystick\", (dx / _root.radius) + \"|\" + (dy / _root.radius));\n"
            "};\n";
        ok = writeMovie(context, "joystick", size, tags, script) && ok;
    }
    return ok;
}

// The conversation box and the debug text.

bool buildDialog(const Context& context) {
    const Size& size = kSizes[0];
    // Lines are measured at a smaller size than they are shown, so that the box's 410 units fill most of its width:
    // at 15 pixels a full line shows about 660 wide, which leaves the line's field room for the letters' rounding
    // at either size. At 14 a full line came out wider than its field, and wrapped inside it.
    constexpr int kShownPixels = 24;
    constexpr int kMeasuredPixels = 15;
    // The box is tall enough that Next stands below the second line's letters.
    constexpr int kBoxHeight = 144;
    Tags tags = {labelFont(),
                 rectangle(1, 760, kBoxHeight, kPanelSeen),
                 rectangle(2, 760, 4, kGold),
                 rectangle(3, 240, 36, kGold),
                 field(4, 232, 30, "", kGround, 20, 0, true),
                 rectangle(23, 240, 36, kLight),
                 sprite(5, {at(1, 3, "plain", 0, 0), at(2, 23, "npc", 0, 0), at(3, 4, "nameText", 10, 4)}),
                 field(6, 700, 36, "", kLight, kShownPixels, 0, true),
                 field(7, 2000, 30, "", kLight, kMeasuredPixels),
                 rectangle(8, 480, 190, kPanelSeen),
                 field(9, 440, 34, "", kLight, 22, 2, true),
                 field(10, 440, 30, "", kLight, 18, 2, true),
                 rectangle(11, 760, kBoxHeight, Color{0, 0, 0, 1}),
                 sprite(12, {at(1, 11, "", 0, 0)})};
    addButtonWidget(tags, 13, 14, 15, 16, 130, 36);
    addButtonWidget(tags, 17, 18, 19, 20, 160, 40);
    tags.push_back(sprite(21, {at(1, 8, "", 0, 0), at(2, 9, "first", 20, 36), at(3, 10, "second", 20, 80),
                               at(4, 20, "btn_ok", 160, 130)}));
    tags.push_back(sprite(22, {at(1, 1, "", 0, 0), at(2, 2, "", 0, 0), at(3, 12, "btn_page", 0, 0),
                               at(4, 6, "line0", 30, 24), at(5, 6, "line1", 30, 66), at(6, 16, "btn_next", 610, 100)}));
    // The box stands at the top, clear of the field's controls: the joystick and the hand button share the bottom
    // corners, the pause button the top right one, on every screen that this movie is stretched over.
    tags.push_back(at(1, 22, "box", 20, 96));
    // The speaker's plate stands on the box, clear of the button that skips a scene.
    tags.push_back(at(2, 5, "namePlate", 40, 96 - 36));
    tags.push_back(at(3, 16, "btn_skip", 570, 20));
    tags.push_back(at(4, 21, "popup", 160, 130));
    tags.push_back(at(5, 7, "widthTool", 0, -100));
    const std::string script =
        "widthTool._visible = false;\n"
        "box._visible = false;\n"
        "namePlate._visible = false;\n"
        "popup._visible = false;\n"
        "btn_skip._visible = false;\n"
        "_root.mode = 0;\n"
        "namePlate.npc._visible = false;\n"
        "function setStr(skip, next) { btn_skip.caption = skip; box.btn_next.caption = next; popup.btn_ok.caption = "
        "next; }\n"
        "function cleanText(line) { if (line == 0) box.line0.htmlText = \"\"; else box.line1.htmlText = \"\"; }\n"
        "function setTextMultiLine(line, text) {\n"
        "    if (line == 0) box.line0.htmlText = text; else box.line1.htmlText = text;\n"
        "}\n"
        "function showNameDialog(show) { namePlate._visible = show; }\n"
        "function setNameText(text) { namePlate.nameText.htmlText = text; namePlate._visible = box._visible; "
        "_root.named = true; }\n"
        "function showDialog(show) {\n"
        "    box._visible = show;\n"
        "    namePlate._visible = show && _root.named;\n"
        "    btn_skip._visible = show && _root.mode <= 1;\n"
        "}\n"
        // Mode 1, an NPC's talk, has a plate of its own colour.
        "function setDialogMode(mode) {\n"
        "    _root.mode = mode;\n"
        "    namePlate.npc._visible = mode == 1;\n"
        "    namePlate.plain._visible = mode != 1;\n"
        "}\n"
        "function setPopupText(first, second) { popup.first.htmlText = first; popup.second.htmlText = second; "
        "popup._visible = true; }\n"
        "function setShowSkip(show) { btn_skip._visible = show; if (!show) { box._visible = false; namePlate._visible "
        "= false; } }\n"
        "function setShowSkipManual(value, flag) { btn_skip._visible = flag; }\n"
        "box.btn_page.on_clicked = function() { fscommand(\"0\", \"\"); };\n" +
        sends("box.btn_next", "0") + sends("btn_skip", "2") + restsUp("popup.btn_ok") +
        "popup.btn_ok.on_clicked = function() { popup._visible = false; fscommand(\"1\", \"\"); };\n";
    return writeMovie(context, "dialog", size, tags, script);
}

bool buildDebugText(const Context& context) {
    const Size& size = kSizes[0];
    constexpr int kSlots = 8;
    Tags tags = {labelFont(), field(1, 500, 24, "text", kGold, 16), sprite(2, {at(1, 1, "", 0, 0)})};
    std::string script = "function slotOf(n) {\n";
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string name = "slot" + std::to_string(slot);
        tags.push_back(at(slot + 1, 2, name.c_str(), 0, 24 * slot));
        script += "    if (n == " + std::to_string(slot) + ") return " + name + ";\n";
    }
    script +=
        "    return undefined;\n"
        "}\n"
        "function setText(slot, text, x, y, show) {\n"
        "    var shown = slotOf(slot);\n"
        "    if (shown == undefined) return;\n"
        "    shown.text = text;\n"
        "    shown._x = x;\n"
        "    shown._y = y;\n"
        "    shown._visible = show;\n"
        "}\n";
    for (int slot = 0; slot < kSlots; ++slot) script += "slot" + std::to_string(slot) + "._visible = false;\n";
    return writeMovie(context, "dialog_debug", size, tags, script);
}

// The field HUD.

bool buildFieldHud(const Context& context) {
    bool ok = true;
    for (const Size& size : kSizes) {
        Tags tags = {
            labelFont(), disc(1, 48, kGold), disc(2, 48, kGrey), disc(3, 48, kGoldPressed),
            // The icons of the action: a speech bubble, a hand's diamond, a look, getting off.
            polygonShape(4, {{-24, -18}, {24, -18}, {24, 10}, {-4, 10}, {-16, 22}, {-12, 10}, {-24, 10}}, kGround),
            polygonShape(5, {{0, -24}, {22, 0}, {0, 24}, {-22, 0}}, kGround),
            polygonShape(6, {{-26, 0}, {0, -16}, {26, 0}, {0, 16}}, kGround),
            polygonShape(7, {{-10, -22}, {10, -22}, {10, 2}, {22, 2}, {0, 24}, {-22, 2}, {-10, 2}}, kGround),
            disc(8, 26, kPanelSeen), rectangle(9, 8, 24, kGold)};
        tags.push_back(buttonSprite(10,
                                    {at(1, 1, "", 0, 0), at(2, 4, "talk", 0, 0), at(3, 5, "use", 0, 0),
                                     at(4, 6, "look", 0, 0), at(5, 7, "off", 0, 0), at(6, 2, "disabled", 0, 0)},
                                    {swf::removeAt(1), at(1, 3, "", 0, 0)}));
        tags.push_back(sprite(11, {at(1, 8, "", 0, 0), at(2, 9, "", -10, -12), at(3, 9, "", 2, -12)}));
        // The popups: a veil, a panel, the text and its buttons. The veil takes every touch that misses the buttons
        // (a sprite named "btn" takes touches), so that nothing under a popup answers while it waits for its answer.
        tags.push_back(rectangle(12, size.width, size.height, kVeil));
        tags.push_back(sprite(21, {at(1, 12, "", 0, 0)}));
        tags.push_back(rectangle(13, 560, 200, kPanel));
        // A popup's words, three lines of the popups' letters; a notice that tells more (what a quest gave, and each
        // hero's new level, with gold and a piece) takes the whole panel above its buttons in smaller letters, six
        // lines.
        tags.push_back(paragraph(14, 520, 90, "text", kLight, 22));
        tags.push_back(paragraph(22, 520, 116, "fineText", kLight, 15));
        addButtonWidget(tags, 15, 16, 17, 18, 160, 44);
        tags.push_back(sprite(19, {at(1, 21, "btn_veil", -(size.width - 560) / 2, -(size.height - 200) / 2),
                                   at(2, 13, "", 0, 0), at(3, 14, "words", 20, 40), at(6, 22, "fine", 20, 10),
                                   at(4, 18, "btn_yes", 90, 130), at(5, 18, "btn_no", 310, 130)}));
        tags.push_back(
            sprite(20, {at(1, 21, "btn_veil", -(size.width - 560) / 2, -(size.height - 200) / 2), at(2, 13, "", 0, 0),
                        at(3, 14, "words", 20, 40), at(6, 22, "fine", 20, 10), at(4, 18, "btn_ok", 200, 130)}));
        const int popupX = (size.width - 560) / 2;
        const int popupY = (size.height - 200) / 2;
        const int rightX = size.width - 90;
        const int bottomY = size.height - 90;
        tags.push_back(at(1, 10, "btn_action", rightX, bottomY));
        tags.push_back(at(2, 11, "btn_pause", size.width - 50, 46));
        tags.push_back(at(3, 19, "yesNo", popupX, popupY));
        tags.push_back(at(4, 20, "single", popupX, popupY));
        tags.push_back(at(5, 20, "info", popupX, popupY));
        std::string script = "_root.actionRight = " + std::to_string(rightX) + ";\n_root.actionLeft = 90;\n";
        // Button codes: 4 no action, 2 talk, 3 use, 5 look, 6 get off, -1 none; talking sends "2", using and looking
        // "3", getting off "6".
        script +=
            "btn_action._visible = false;\n"
            "btn_pause._visible = false;\n"
            "yesNo._visible = false;\n"
            "single._visible = false;\n"
            "info._visible = false;\n"
            "_root.code = -1;\n"
            "function setm_nLeftRightMode(side) { btn_action._x = side ? _root.actionLeft : _root.actionRight; }\n"
            "function setButton(code) {\n"
            "    _root.code = code;\n"
            "    btn_action._visible = code != -1;\n"
            "    btn_action.talk._visible = code == 2;\n"
            "    btn_action.use._visible = code == 3;\n"
            "    btn_action.look._visible = code == 5;\n"
            "    btn_action.off._visible = code == 6;\n"
            "    btn_action.disabled._visible = code == 4;\n"
            "}\n"
            "function setPauseBtn(show) { btn_pause._visible = show; }\n"
            // The popups stand in one place, so they show one at a time: one that comes while another shows waits
            // for it to close, and the player answers each where he reads it.
            "var waiting = [];\n"
            "function busy() { return yesNo._visible || single._visible || info._visible; }\n"
            "function reveal(popup) { forget(popup); if (busy()) waiting.push(popup); else popup._visible = true; }\n"
            "function forget(popup) {\n"
            "    for (var i = 0; i < waiting.length; i++) if (waiting[i] == popup) { waiting.splice(i, 1); i--; }\n"
            "}\n"
            "function close(popup) { popup._visible = false; forget(popup); if (!busy() && waiting.length > 0) "
            "waiting.shift()._visible = true; }\n"
            // The words in the popups' letters while they keep to their three lines, else in the smaller ones.
            "function say(popup, text) {\n"
            "    popup.words.text = text;\n"
            "    var more = popup.words.textHeight > popup.words._height;\n"
            "    popup.words._visible = !more;\n"
            "    popup.fine._visible = more;\n"
            "    popup.fineText = more ? text : \"\";\n"
            "}\n"
            "yesNo.fine._visible = false;\nsingle.fine._visible = false;\ninfo.fine._visible = false;\n"
            "function setPopup(text, yes, no) {\n"
            "    say(yesNo, text);\n"
            "    yesNo.btn_yes.caption = yes;\n"
            "    yesNo.btn_no.caption = no;\n"
            "    if (!yesNo._visible) reveal(yesNo);\n"
            "}\n"
            "function setsinglePopup(text, button) { say(single, text); single.btn_ok.caption = button; "
            "if (!single._visible) reveal(single); }\n"
            "function hidePopup() { close(yesNo); }\n"
            "function hideSinglePopup() { close(single); }\n"
            "function setInfoPopup(shown, text, button) { say(info, text); info.btn_ok.caption = button; "
            "if (!shown) close(info); else if (!info._visible) reveal(info); }\n" +
            restsUp("btn_action") +
            "btn_action.on_clicked = function() {\n"
            "    if (_root.code == 2) fscommand(\"2\", \"\");\n"
            "    if (_root.code == 3 || _root.code == 5) fscommand(\"3\", \"\");\n"
            "    if (_root.code == 6) fscommand(\"6\", \"\");\n"
            "};\n"
            "btn_pause.onPress = function() {};\n"
            "btn_pause.on_clicked = function() { fscommand(\"7\", \"\"); };\n" +
            restsUp("yesNo.btn_yes") + restsUp("yesNo.btn_no") + restsUp("single.btn_ok") + restsUp("info.btn_ok") +
            "yesNo.btn_yes.on_clicked = function() { close(yesNo); fscommand(\"8\", \"\"); };\n"
            "yesNo.btn_no.on_clicked = function() { close(yesNo); fscommand(\"9\", \"\"); };\n"
            "single.btn_ok.on_clicked = function() { close(single); fscommand(\"10\", \"\"); };\n"
            "info.btn_ok.on_clicked = function() { close(info); };\n";
        ok = writeMovie(context, "getItem", size, tags, script) && ok;
    }
    return ok;
}

// The in-game menu and the character tab.

struct Entry {
    const char* name;
    const char* command;
    const char* label;  ///< The argument of setStr that captions it.
};

bool buildInGameMenu(const Context& context) {
    const Size& size = kSizes[0];
    Tags tags = {swf::backgroundColor(kGround),
                 labelFont(),
                 rectangle(1, size.width, size.height, kGround),
                 rectangle(2, 330, 104, kPanel),
                 rectangle(3, 200, 10, kShade),
                 rectangle(4, 200, 10, kHp),
                 rectangle(5, 200, 10, kMp),
                 label(6, 300, 34, "heading", kLight, 26)};
    addButtonWidget(tags, 7, 8, 9, 10, 190, 40);
    // A card's name, and its level on the right, with room for a level of two digits in any language ("Niveau 10"
    // wrapped in a field of 90).
    tags.push_back(field(11, 180, 28, "name", kLight, 20));
    tags.push_back(field(12, 120, 28, "level", kGold, 18, 1));
    tags.push_back(field(13, 110, 20, "hpText", kLight, 14, 1));
    tags.push_back(field(14, 110, 20, "mpText", kLight, 14, 1));
    tags.push_back(sprite(15, {at(1, 4, "", 0, 0)}));
    tags.push_back(sprite(16, {at(1, 5, "", 0, 0)}));
    tags.push_back(sprite(17, {at(1, 2, "", 0, 0), at(2, 11, "", 12, 8), at(3, 12, "", 196, 8), at(4, 3, "", 12, 50),
                               at(5, 15, "hp", 12, 50), at(6, 13, "", 214, 44), at(7, 3, "", 12, 76),
                               at(8, 16, "mp", 12, 76), at(9, 14, "", 214, 70)}));
    tags.push_back(at(1, 1, "", 0, 0));
    tags.push_back(at(2, 6, "", 40, 24));
    for (int slot = 0; slot < 3; ++slot)
        tags.push_back(at(3 + slot, 17, ("member" + std::to_string(slot)).c_str(), 40, 70 + 120 * slot));
    const Entry entries[] = {
        {"btn_status", "10", "status"}, {"btn_items", "14", "items"},       {"btn_shards", "11", "shards"},
        {"btn_use", "12", "useItem"},   {"btn_leader", "13", "leader"},     {"btn_map", "15", "map"},
        {"btn_quests", "16", "quests"}, {"btn_settings", "18", "settings"}, {"btn_load", "19", "load"},
        {"btn_help", "21", "help"},     {"btn_quit", "20", "quitToTitle"},  {"btn_back", "3", "back"}};
    std::string script =
        // The sixteen labels: the status (with the worn equipment), one that this movie does not show, the
        // shards, item use, the leader, the map, the quests, the items, the settings, load and help, quitting, going
        // back, quitting the race, the heading and the level's mark.
        "function setStr(status, unused, shards, useItem, leader, map, quests, items, settings, load, help, "
        "quitToTitle, back, quitRace, heading, levelMark) {\n"
        "    _root.heading = heading;\n"
        "    _root.levelMark = levelMark;\n"
        "    _root.quitToTitle = quitToTitle;\n"
        "    _root.quitRace = quitRace;\n";
    int depth = 10;
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const Entry& entry = entries[i];
        const int x = 400 + 200 * static_cast<int>(i % 2);
        const int y = 70 + 58 * static_cast<int>(i / 2);
        tags.push_back(at(depth++, 10, entry.name, x, y));
        script += std::string("    ") + entry.name + ".caption = " + entry.label + ";\n";
    }
    script +=
        "}\n"
        "function memberOf(slot) { if (slot == 0) return member0; if (slot == 1) return member1; return member2; }\n"
        "function init(mode) {\n"
        "    _root.mode = mode;\n"
        "    _root._visible = true;\n"
        "    btn_quit.caption = mode == 2 ? _root.quitRace : _root.quitToTitle;\n"
        "    member0._visible = false; member1._visible = false; member2._visible = false;\n"
        "}\n"
        "function setCharList(shown, slot, index, hp, maxHp, mp, maxMp, level, name, second, flag) {\n"
        "    var line = memberOf(slot);\n"
        "    line._visible = shown;\n"
        "    if (!shown) return;\n"
        "    line.name = name;\n"
        "    line.level = _root.levelMark + \" \" + level;\n"
        "    line.hpText = hp + \" / \" + maxHp;\n"
        "    line.mpText = mp + \" / \" + maxMp;\n"
        "    line.hp._xscale = maxHp > 0 ? 100 * hp / maxHp : 0;\n"
        "    line.mp._xscale = maxMp > 0 ? 100 * mp / maxMp : 0;\n"
        "}\n"
        "function visibleInGameMenu(show) { _root._visible = show; }\n"
        "member0._visible = false; member1._visible = false; member2._visible = false;\n";
    for (const Entry& entry : entries) {
        if (std::string(entry.name) == "btn_quit") continue;
        script += sends(entry.name, entry.command);
    }
    script += restsUp("btn_quit") +
              "btn_quit.on_clicked = function() { fscommand(_root.mode == 2 ? \"22\" : \"20\", \"\"); };\n";
    return writeMovie(context, "inGameMenu", size, tags, script);
}

bool buildCharTab(const Context& context) {
    const Size& size = kSizes[0];
    Tags tags = {labelFont(), rectangle(1, 600, 360, kPanel), rectangle(2, 180, 40, kGold),
                 rectangle(3, 180, 40, kGoldPressed)};
    tags.push_back(at(1, 1, "panel", 100, 80));
    for (int tab = 0; tab < 3; ++tab)
        tags.push_back(at(2 + tab, tab == 0 ? 2 : 3, ("tab" + std::to_string(tab)).c_str(), 110 + 195 * tab, 40));
    const std::string script = "_root._visible = false;\nfunction init() { _root._visible = true; }\n";
    return writeMovie(context, "charTab", size, tags, script);
}

// The save and load list.

bool buildSaveLoad(const Context& context) {
    const Size& size = kSizes[0];
    Tags tags = {swf::backgroundColor(kGround),
                 labelFont(),
                 rectangle(1, size.width, size.height, kGround),
                 rectangle(2, 600, 78, kGold),
                 rectangle(3, 600, 78, kGoldPressed),
                 label(4, 600, 40, "heading", kLight, 30)};
    tags.push_back(field(5, 120, 30, "chapterText", kGround, 20));
    // Wide enough for the automatic save's name before a map's.
    tags.push_back(field(6, 430, 30, "map", kGround, 22));
    tags.push_back(field(7, 260, 26, "timeText", kGround, 16));
    tags.push_back(field(8, 160, 26, "levelText", kGround, 16, 1));
    tags.push_back(field(9, 560, 30, "emptyText", kShade, 22, 2));
    // An empty slot of the load list has nothing to load: it lies flat on the panel, with its label in the light
    // letters of a line rather than on a button's gold.
    tags.push_back(rectangle(15, 600, 78, kPanel));
    tags.push_back(sprite(16, {at(1, 15, "", 0, 0)}));
    tags.push_back(field(17, 560, 30, "vacantText", kLight, 22, 2));
    tags.push_back(buttonSprite(
        10,
        {at(1, 2, "", 0, 0), at(2, 5, "", 16, 8), at(3, 6, "", 150, 8), at(4, 7, "", 150, 44), at(5, 8, "", 424, 44),
         at(6, 9, "", 20, 24), at(7, 16, "vacant", 0, 0), at(8, 17, "vacantLine", 20, 24)},
        {swf::removeAt(1), at(1, 3, "", 0, 0)}));
    addButtonWidget(tags, 11, 12, 13, 14, 180, 40);
    tags.push_back(at(1, 1, "", 0, 0));
    tags.push_back(at(2, 4, "title", 100, 20));
    for (int slot = 0; slot < 4; ++slot)
        tags.push_back(at(3 + slot, 10, ("btn_slot" + std::to_string(slot)).c_str(), 100, 74 + 90 * slot));
    tags.push_back(at(8, 14, "btn_back", 310, 432));
    std::string script =
        "_root.list = 2;\n"
        "function setStr(saveHeading, loadHeading, empty, timeLabel, levelLabel, back) {\n"
        "    _root.saveHeading = saveHeading;\n"
        "    _root.loadHeading = loadHeading;\n"
        "    _root.emptyLabel = empty;\n"
        "    _root.timeLabel = timeLabel;\n"
        "    _root.levelLabel = levelLabel;\n"
        "    btn_back.caption = back;\n"
        "}\n"
        // 2 lists the slots to save into, 3 those to load from.
        "function init(list) {\n"
        "    _root.list = list;\n"
        "    _root.heading = list == 2 ? _root.saveHeading : _root.loadHeading;\n"
        "    _root._visible = true;\n"
        "}\n"
        "function slotOf(n) { if (n == 0) return btn_slot0; if (n == 1) return btn_slot1; if (n == 2) return "
        "btn_slot2; return btn_slot3; }\n"
        "function setSaveLoadButton(used, slot, map, label, time, level, chapter) {\n"
        "    var button = slotOf(slot);\n"
        "    button.used = used;\n"
        // A slot whose file cannot be loaded comes with its state as the map and no time: it shows that state where
        // an empty slot shows its label. An empty slot may come with a name of its own in place of that label.
        "    var game = used && time != \"\";\n"
        "    button.chapterText = used ? label : \"\";\n"
        "    button.map = game ? map : \"\";\n"
        "    button.timeText = game ? _root.timeLabel + \" \" + time : \"\";\n"
        "    button.levelText = game ? _root.levelLabel + \" \" + level : \"\";\n"
        "    var words = game ? \"\" : (map != \"\" ? map : _root.emptyLabel);\n"
        // Nothing can be loaded from a slot with no file: it takes no touch and does not look like a button.
        "    var vacant = _root.list == 3 && !used;\n"
        "    button.enabled = !vacant;\n"
        "    button.vacant._visible = vacant;\n"
        "    button.vacantLine._visible = vacant;\n"
        "    button.emptyText = vacant ? \"\" : words;\n"
        "    button.vacantText = vacant ? words : \"\";\n"
        "}\n"
        "function hideSaveLoad() { _root._visible = false; }\n"
        "function choose(slot) {\n"
        "    var button = slotOf(slot);\n"
        "    if (_root.list == 2) fscommand(\"2\", \"\" + slot);\n"
        "    else if (button.used) fscommand(\"3\", \"\" + slot);\n"
        "}\n" +
        sends("btn_back", "1");
    for (int slot = 0; slot < 4; ++slot) {
        const std::string name = "btn_slot" + std::to_string(slot);
        script += restsUp(name) + name + ".used = false;\n" + name + ".emptyText = \"\";\n" + name +
                  ".vacantText = \"\";\n" + name + ".vacant._visible = false;\n" + name +
                  ".vacantLine._visible = false;\n" + name + ".on_clicked = function() { choose(" +
                  std::to_string(slot) + "); };\n";
    }
    return writeMovie(context, "saveLoad", size, tags, script);
}

}  // namespace

bool buildFieldMovies(const Context& context) {
    bool ok = buildLoading(context);
    ok = buildJoystick(context) && ok;
    ok = buildDialog(context) && ok;
    ok = buildDebugText(context) && ok;
    ok = buildFieldHud(context) && ok;
    ok = buildInGameMenu(context) && ok;
    ok = buildCharTab(context) && ok;
    return buildSaveLoad(context) && ok;
}

}  // namespace sample::menus
