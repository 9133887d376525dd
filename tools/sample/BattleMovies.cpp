#include "tools/sample/MenuWidgets.h"

#include <algorithm>
#include <string>

// The movies of the battle: the HUD with its party panels, command buttons, target buttons and popups, the battle
// result and the chapter result. Each offers the functions that its screen calls and sends the commands it takes.

namespace sample {
namespace menus {
namespace {

/// A damage or heal number's line, its text centred.
constexpr int kPopWidth = 150;
constexpr int kPopHeight = 30;

/// The skill list's buttons: the most skills a hero of the sample has, his limit break among them.
constexpr int kPicks = 5;

/// The grey of a command that has nobody to act on it, as the field's action button shows when there is nothing to do.
constexpr Color kUnavailable{110, 110, 120, 255};

enum Ids : int {
    Panel = 1,
    Plate = 3,
    PlatePressed = 4,
    ButtonSprite = 5,
    Caption = 6,
    Line = 7,
    LineSprite = 8,
    Popup = 9,
    PopupSprite = 10,
    Ground = 11,
    Gauge = 12,
    GaugeSprite = 13,
    Track = 14,
    TrackSprite = 15,
    Pip = 16,
    PipSprite = 17,
    ListPlate = 18,
    ListPlatePressed = 19,
    ListCaption = 20,
    ListButtonSprite = 21,
    Unavailable = 22,
    ListUnavailable = 23,
};

/// The controlled hero's time gauge, drawn full at this width beside his panel.
constexpr int kGaugeWidth = 120;
/// Right of the longest panel line, left of the pause button at the smallest size.
constexpr int kGaugeLeft = 440;
/// The orders that wait for the hero's turn, one mark each, right of his gauge.
constexpr int kOrdersShown = 3;
constexpr int kPipWidth = 10;
constexpr int kPipStep = 14;
/// What the gauge has yet to fill.
constexpr Color kTrack{20, 28, 60, 255};

/// The lists' buttons, which name skills, items with their count and foes: the longest name of any language, with
/// a count of two digits, fits on one line of a button ("Bâton de bois flotté x3" wrapped at 13 pixels in 150).
constexpr int kListPixels = 12;
constexpr int kListWidth = 160;

/// The battle's button: the button widget with a grey plate under its caption, its clip "disabled", shown while the
/// button has nothing to do. It stays where it is and takes the touches on its place, so that a finger that knows
/// the column finds every command on its row, and does nothing while grey.
void addCommandWidget(Tags& tags, int plate, int pressedPlate, int grey, int caption, int sprite, int width, int height,
                      int pixels = 20) {
    tags.push_back(rectangle(plate, width, height, kGold));
    tags.push_back(rectangle(pressedPlate, width, height, kGoldPressed));
    tags.push_back(rectangle(grey, width, height, kUnavailable));
    const int top = std::max(0, height / 2 - pixels * 3 / 5);
    tags.push_back(label(caption, width, height - top, "caption", kGround, pixels));
    tags.push_back(
        buttonSprite(sprite,
                     {swf::place({.id = plate}), swf::place({.depth = 2, .id = grey, .name = "disabled"}),
                      swf::place({.depth = 3, .id = caption, .name = "label", .matrix = Matrix::atPixel(0, top)})},
                     {swf::removeAt(1), swf::place({.id = pressedPlate})}));
}

/// A row of buttons named `prefix`0 to `prefix`(count - 1), each sending `command` with its argument variable.

std::string buttonRow(Tags& tags, int& depth, const char* prefix, int count, int left, int top, int step, bool vertical,
                      int sprite = ButtonSprite) {
    std::string script;
    for (int i = 0; i < count; ++i) {
        const std::string name = prefix + std::to_string(i);
        const int x = vertical ? left : left + i * step;
        const int y = vertical ? top + i * step : top;
        tags.push_back(swf::place({.depth = depth++, .id = sprite, .name = name, .matrix = Matrix::atPixel(x, y)}));
        script += restsUp(name);
        script += name + ".disabled._visible = false;\n";
    }
    return script;
}

bool buildBattleHud(const Context& context) {
    bool ok = true;
    for (const Size& size : kSizes) {
        Tags tags = {rectangle(Panel, size.width, 96, kPanel), labelFont()};
        addCommandWidget(tags, Plate, PlatePressed, Unavailable, Caption, ButtonSprite, kCommandWidth, kCommandHeight);
        addCommandWidget(tags, ListPlate, ListPlatePressed, ListUnavailable, ListCaption, ListButtonSprite, kListWidth,
                         44, kListPixels);
        tags.push_back(label(Line, 428, 30, "text", kLight, 14));
        tags.push_back(swf::defineSprite(LineSprite, {swf::place({.id = Line}), swf::showFrame()}));
        tags.push_back(label(Popup, kPopWidth, kPopHeight, "text", kGold, 24));
        tags.push_back(swf::defineSprite(PopupSprite, {swf::place({.id = Popup}), swf::showFrame()}));
        tags.push_back(rectangle(Gauge, kGaugeWidth, 8, kGold));
        tags.push_back(swf::defineSprite(GaugeSprite, {swf::place({.id = Gauge}), swf::showFrame()}));
        tags.push_back(rectangle(Track, kGaugeWidth, 8, kTrack));
        tags.push_back(swf::defineSprite(TrackSprite, {swf::place({.id = Track}), swf::showFrame()}));
        tags.push_back(rectangle(Pip, kPipWidth, 8, kGold));
        tags.push_back(swf::defineSprite(PipSprite, {swf::place({.id = Pip}), swf::showFrame()}));
        tags.push_back(swf::place({.depth = 1, .id = Panel, .matrix = Matrix::atPixel(0, size.height - 96)}));
        int depth = 10;
        // The party's panels along the bottom.
        std::string script;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "hero" + std::to_string(i);
            tags.push_back(swf::place({.depth = depth++,
                                       .id = LineSprite,
                                       .name = name,
                                       .matrix = Matrix::atPixel(10, size.height - 92 + i * 30)}));
            script += name + ".text = \"\";\n";
        }
        // The time gauge of the hero whom the commands order stands at the end of his panel's line, which the turn
        // mark begins: the hero changes, and the gauge and the mark move with him.
        tags.push_back(swf::place({.depth = depth++,
                                   .id = TrackSprite,
                                   .name = "gaugeTrack",
                                   .matrix = Matrix::atPixel(kGaugeLeft, size.height - 80)}));
        tags.push_back(swf::place({.depth = depth++,
                                   .id = GaugeSprite,
                                   .name = "gauge",
                                   .matrix = Matrix::atPixel(kGaugeLeft, size.height - 80)}));
        script += "var gaugeTop = " + std::to_string(size.height - 92) + ";\n";
        // A full gauge stays full while orders wait for the turn that spends it: each waiting order is marked, so
        // that a player sees how many stand in line before the line is full.
        for (int i = 0; i < kOrdersShown; ++i) {
            const std::string name = "order" + std::to_string(i);
            tags.push_back(
                swf::place({.depth = depth++,
                            .id = PipSprite,
                            .name = name,
                            .matrix = Matrix::atPixel(kGaugeLeft + kGaugeWidth + 8 + i * kPipStep, size.height - 80)}));
            script += name + "._visible = false;\n";
        }
        // Attack, skills, items, run away; the skill, item and target lists stand to the right. A taller screen
        // spreads the column, so that a point of the movies' 480 x 320 space finds the same button at every size.
        const auto down = [&size](int y) { return y * size.height / 480; };
        // With the whole party under orders, the fifth passes them to the next hero.
        const Button commands[] = {{"cmd0", "0"}, {"cmd1", "24"}, {"cmd2", "2"}, {"cmd3", "3"}, {"cmd5", "26"}};
        for (int i = 0; i < 5; ++i) {
            tags.push_back(swf::place(
                {.depth = depth++,
                 .id = ButtonSprite,
                 .name = commands[i].name,
                 .matrix = Matrix::atPixel(size.width - kCommandRight - kCommandWidth, down(20 + i * kCommandStep))}));
            script += restsUp(commands[i].name);
            script += std::string(commands[i].name) + ".disabled._visible = false;\n";
        }
        // The pause button, at the right end of the party's panel.
        tags.push_back(
            swf::place({.depth = depth++,
                        .id = ButtonSprite,
                        .name = "cmd4",
                        .matrix = Matrix::atPixel(size.width - kCommandRight - kCommandWidth, size.height - 70)}));
        script += restsUp("cmd4");
        script += "cmd4.disabled._visible = false;\n";
        // The lists' column ends where it ended when its buttons were narrower, clear of the commands' column.
        script += buttonRow(tags, depth, "pick", kPicks, size.width - 190 - kListWidth, down(20), down(52), true,
                            ListButtonSprite);
        script += buttonRow(tags, depth, "target", 3, 20, 20, 170, false, ListButtonSprite);
        for (int i = 0; i < 6; ++i) {
            const std::string name = "pop" + std::to_string(i);
            tags.push_back(swf::place({.depth = depth++, .id = PopupSprite, .name = name}));
            script += name + "._visible = false;\n";
        }
        // What a combatant does is named below the targets' row and left of the lists, which may be open meanwhile.
        tags.push_back(
            swf::place({.depth = depth++, .id = LineSprite, .name = "action", .matrix = Matrix::atPixel(20, 80)}));
        const std::string movieScale = std::to_string(size.width / 480.0) + ", " + std::to_string(size.height / 320.0);
        script +=
            quietFunctions({"setLanguage", "setWindButton", "setAiTypeStr", "setPauseAni", "showCritical", "showDodge",
                            "setParalizeUI", "removeSilenceUI", "setSenseUI", "removeSenseUI", "setDetailSenseUI",
                            "initFlashEfFromCpp", "completeSetItemButton", "setSkillEnd", "setItemEnd"}) +
            "var scaleX = " + movieScale.substr(0, movieScale.find(',')) + ";\n" +
            "var scaleY = " + movieScale.substr(movieScale.find(',') + 2) +
            ";\n"
            "var hp = [0, 0, 0]; var hpMax = [0, 0, 0]; var mp = [0, 0, 0]; var mpMax = [0, 0, 0];\n"
            "var names = [\"\", \"\", \"\"]; var pickIds = []; var pickTargets = []; var pickCommand = \"5\";\n"
            "var hasLimitBreak = 0; var popAge = [0, 0, 0, 0, 0, 0]; var limit = [0, 0, 0]; var nameAge = -1;\n"
            "var hpLabel = \"HP\"; var mpLabel = \"MP\"; var limitLabel = \"Limit\"; var nothingLabel = \"Nothing "
            "here\";\n"
            "var current = 0; var partyControl = 0; var commandsShown = false; var waiting = 0;\n"
            // The command whose list stands open (its skills, its items, or its targets), and whether the hero
            // under orders waits to run away.
            "var listBy = \"\"; var running = false; var runLabel = \"Run\"; var cancelLabel = \"Cancel\";\n"
            "var picks = " +
            std::to_string(kPicks) +
            ";\n"
            // The hero under orders is marked, and his gauge stands under his line.
            "function showPanel(i) { _root[\"hero\" + i].text = names[i] == \"\" ? \"\" : (i == current ? \"> \" :"
            " \"  \") + names[i] + \"  \" + hpLabel + \" \" + hp[i] + \"/\" + hpMax[i] + \"  \" + mpLabel + \" \""
            " + mp[i] + \"/\" + mpMax[i] + \"  \" + limitLabel + \" \" + limit[i] + \"%\"; }\n"
            "function showGauge() { gauge._visible = commandsShown && names[current] != \"\";"
            " gaugeTrack._visible = gauge._visible; gauge._y = gaugeTop + current * 30 + 11;"
            " gaugeTrack._y = gauge._y; for (var i = 0; i < " +
            std::to_string(kOrdersShown) +
            "; i++) {"
            " var o = _root[\"order\" + i]; o._visible = gauge._visible && i < waiting; o._y = gauge._y; } }\n"
            // The battle gives the gauge plus one, the gauge running from 0 to 100 and on while an order waits.
            "function SetAction(v) { var g = v - 1; if (g < 0) g = 0; if (g > 100) g = 100; gauge._xscale = g;"
            " showGauge(); }\n"
            "function setCurrentCharIndex(i) { var was = current; current = i; showPanel(was); showPanel(i);"
            " showCommands(commandsShown); }\n"
            "function setFullPartyControlMode(on) { partyControl = on; showCommands(commandsShown); }\n"
            // The labels come from the game's text table, in the player's language.
            "function label(text, otherwise) { return text == undefined || text == \"\" ? otherwise : text; }\n"
            "function setStr(attack, skill, item, run, tactics, change, hpText, mpText, limitText, target, queue, "
            "cancel,"
            " pause, nothing) {"
            " cmd0.caption = label(attack, \"Attack\"); cmd1.caption = label(skill, \"Skill\");"
            " cmd5.caption = label(change, \"Change\");"
            " cmd2.caption = label(item, \"Item\"); runLabel = label(run, \"Run\"); cancelLabel = label(cancel, "
            "\"Cancel\"); cmd3.caption = running ? cancelLabel : runLabel; cmd4.caption = label(pause, \"Pause\");"
            " nothingLabel = label(nothing, nothingLabel); hpLabel = label(hpText, hpLabel); mpLabel = label(mpText, "
            "mpLabel); limitLabel = label(limitText, "
            "limitLabel);"
            " for (var i = 0; i < 3; i++) showPanel(i); }\n"
            "function setCharLimitBreakGauge(i, v) { limit[i] = Math.floor(v); showPanel(i); }\n"
            // The commands show once the battle gives them their captions, as its play begins, and go with the
            // battle's end. The change of hero shows with the whole party under orders. A command with nobody to
            // take its order stands grey in its place and does nothing: the change of hero while no other hero
            // stands, every command but the pause while no hero of the party stands, whose lists close.
            "function standing(i) { return names[i] != \"\" && hp[i] > 0; }\n"
            "function lit(b) { return !b.disabled._visible; }\n"
            "function showCommands(shown) { commandsShown = shown; var any = false; var other = false;"
            " for (var i = 0; i < 3; i++) { if (standing(i)) { any = true; if (i != current) other = true; } }"
            " for (var i = 0; i < 5; i++) _root[\"cmd\" + i]._visible = shown;"
            " cmd5._visible = shown && partyControl == 1;"
            " for (var i = 0; i < 4; i++) _root[\"cmd\" + i].disabled._visible = !any;"
            " cmd4.disabled._visible = false; cmd5.disabled._visible = !other;"
            " if (shown && !any) { hidePicks(); hideTargets(); listBy = \"\"; } showGauge(); }\n"
            // The battle opens on its first hero; the movie asks whether the whole party takes orders.
            "function initSWF(party) { hidePicks(); hideTargets(); listBy = \"\"; setRunAwayVisible(false);"
            " action.text = \"\"; message = \"\"; current = 0; waiting = 0;"
            " showCommands(true); fscommand(\"25\", \"\"); }\n"
            "function visibleCharUI(shown, i, name) { names[i] = shown ? name : \"\"; showPanel(i);"
            " if (commandsShown) showCommands(true); }\n"
            "function setCharHp(i, v, m) { var was = hp[i] > 0; hp[i] = v; hpMax[i] = m; showPanel(i);"
            " if (commandsShown && was != (v > 0)) showCommands(true); }\n"
            "function setCharMp(i, v, m) { mp[i] = v; mpMax[i] = m; showPanel(i); }\n"
            "function hidePicks() { for (var i = 0; i < picks; i++) { _root[\"pick\" + i]._visible = false;"
            " _root[\"pick\" + i].disabled._visible = false; } pickIds = [];"
            " pickTargets = []; }\n"
            "function hideTargets() { for (var i = 0; i < 3; i++) _root[\"target\" + i]._visible = false; }\n"
            "function allhideCommond() { hidePicks(); hideTargets(); listBy = \"\"; showCommands(false);"
            " for (var i = 0; i < 3; i++) names[i] = \"\"; }\n"
            "function initTabButton() { hidePicks(); }\n"
            // A skill that the party character and its battle record both list is shown once.
            "function addPick(name, id, target) { var n = pickIds.length; if (n >= picks) return;"
            " for (var i = 0; i < n; i++) { if (pickIds[i] == id) return; }"
            " var b = _root[\"pick\" + n]; b.caption = name; b._visible = true; pickIds.push(id);"
            " pickTargets.push(target); }\n"
            // A limit break is offered once its hero's gauge is full, on its row in the battle's order.
            "function setTotTapScroll(k, name, id, cost, target, limitBreak, second, tab) { pickCommand = \"5\";"
            " if (limitBreak && (hasLimitBreak == 0 || limit[current] < 100)) return; addPick(name, id, target); }\n"
            "function setTotTapScrollItem(k, name, id, target, count, tab) { pickCommand = \"7\";"
            " addPick(name + \" x\" + count, id, target); }\n"
            // A hero with no skill to offer (none at all, or only a limit break while his gauge is not full) is told
            // so on the list's first line, which takes no tap.
            "function completeSetSkillButton() { if (listBy != \"skill\" || pickIds.length > 0) return;"
            " pick0.caption = nothingLabel; pick0.disabled._visible = true; pick0._visible = true; }\n"
            // The target type of a skill names the list: 0 one ally, 1 one opponent, the rest team-wide.
            "function listFor(target) { if (target == 0) return 0; if (target == 1) return 1; if (target == 2)"
            " return 2; if (target == 3) return 3; if (target == 5) return 5; if (target == 6) return 6; return 1; }\n"
            "function choosePick(n) { if (n >= pickIds.length) return; var id = pickIds[n]; var list = "
            "listFor(pickTargets[n]); hidePicks();"
            " fscommand(pickCommand, \"\" + id); fscommand(\"22\", \"\" + list); }\n"
            "function updateMonsterList(s0, k0, n0, s1, k1, n1, s2, k2, n2) { var s = [s0, s1, s2];"
            " var n = [n0, n1, n2]; for (var i = 0; i < 3; i++) { var b = _root[\"target\" + i];"
            " b._visible = s[i] != -1; b.caption = n[i]; b.slot = s[i]; } }\n"
            // The battle takes the commands back: whatever list stood open goes.
            "function setStateCommandBtn(on) { hidePicks(); hideTargets(); listBy = \"\"; }\n"
            // A command pressed again while its own list stands open closes it and leaves the battle's choice of
            // a target; another command's list closes before its own opens. Says which command's list was open.
            "function closeLists() { var was = listBy; hidePicks(); hideTargets(); listBy = \"\";"
            " if (was != \"\") fscommand(\"28\", \"\"); return was; }\n"
            // A command's list closes on a second tap only when it stands: one that showed nothing (an empty bag)
            // is asked for again.
            "function listShown() { for (var i = 0; i < picks; i++) if (_root[\"pick\" + i]._visible) return true;"
            " for (var i = 0; i < 3; i++) if (_root[\"target\" + i]._visible) return true; return false; }\n"
            "function command(which) { var open = listShown(); if (closeLists() == which && open) return false;"
            " listBy = which; return true; }\n"
            // While the hero under orders waits to run away, the run button withdraws the request.
            "function setRunAwayVisible(on) { running = on; cmd3.caption = on ? cancelLabel : runLabel; }\n"
            "function runOrWithdraw() { closeLists(); fscommand(running ? \"29\" : \"3\", \"\"); }\n"
            "function chooseTarget(slot) { hideTargets(); listBy = \"\"; fscommand(\"18\", \"\" + slot); }\n"
            // A started action runs at once: the queue never waits for a touch. The count is of the orders still
            // waiting: the one that starts is no longer among them.
            "function setQueue(mode, n, a, b, c, x, y, z) { waiting = n; showGauge();"
            " if (mode == 1) fscommand(\"14\", \"\"); }\n"
            "_root[\"setHaveLimitBreak \"] = function(on) { hasLimitBreak = on; };\n"
            // The battle gives the point of the head that a number belongs to: the number, centred in its line,
            // stands just above it, and its line stays on the screen beside a head at the edge or out of the view.
            "function popAt(i, text, x, y) { var p = _root[\"pop\" + i]; p.text = text;"
            " p._x = Math.max(0, Math.min(" +
            std::to_string(size.width - kPopWidth) + ", x * scaleX - " + std::to_string(kPopWidth / 2) +
            ")); p._y = y * scaleY - " + std::to_string(kPopHeight) +
            "; p._visible = true; popAge[i] = 0; clearOfAction(p); }\n"
            // A number that would stand across the name of what is done goes above it or under it, whichever is
            // nearer to where it stood, so that it stays by its head: the two would read as one word ("Blast25").
            "function clearOfAction(p) { if (action.text == \"\") return; if (p._x + p._width <= action._x ||"
            " action._x + action._width <= p._x || p._y + p._height <= action._y || action._y + action._height <="
            " p._y) return; var above = action._y - p._height; var below = action._y + action._height;"
            " p._y = above >= 0 && p._y - above <= below - p._y ? above : below; }\n"
            "function clearNumbers() { for (var i = 0; i < 6; i++) { var p = _root[\"pop\" + i];"
            " if (p._visible) clearOfAction(p); } }\n"
            "function SetDamage(amount, x, y, slot) { popAt(slot, \"\" + amount, x, y); }\n"
            // A number still up follows its head as the view moves on; it keeps its age.
            "function moveNumber(x, y, slot) { var p = _root[\"pop\" + slot]; if (!p._visible) return;"
            " var age = popAge[slot]; popAt(slot, p.text, x, y); popAge[slot] = age; }\n"
            "function setHeal(amount, x, y, slot) { popAt(slot, \"+\" + amount, x, y); }\n"
            "function setDamageTotal(total, x, y) {}\n"
            // A skill's name shows for a second and a half; the cut-scene line and the battle's message stay until
            // the battle takes them away. The message says what came of the player's own order (an escape that
            // failed, an order refused): no skill's name covers it, and one that comes meanwhile is not shown.
            "var message = \"\";\n"
            "function setSkillNamePopup(name) { if (message != \"\") return; action.text = name; nameAge = 0;"
            " clearNumbers(); }\n"
            "function setSkillNamePopupCutScean(name, on) { if (message != \"\") return;"
            " action.text = on ? name : \"\"; nameAge = -1; clearNumbers(); }\n"
            "function ShowAction(text) { message = text; action.text = text; nameAge = -1; clearNumbers(); }\n"
            "function HideAction(text) { message = \"\"; action.text = \"\"; nameAge = -1; }\n"
            "_root.onEnterFrame = function() { for (var i = 0; i < 6; i++) { if (_root[\"pop\" + i]._visible) {"
            " popAge[i]++; if (popAge[i] > 40) _root[\"pop\" + i]._visible = false; } }"
            " if (nameAge >= 0) { nameAge++; if (nameAge > 90) { action.text = \"\"; nameAge = -1; } } };\n"
            "cmd0.on_clicked = function() { if (lit(this) && _root.command(\"attack\")) { fscommand(\"0\", \"\");"
            " fscommand(\"22\", \"1\"); } };\n"
            "cmd1.on_clicked = function() { if (lit(this) && _root.command(\"skill\")) { fscommand(\"27\", \"\");"
            " fscommand(\"24\", \"\"); } };\n"
            "cmd2.on_clicked = function() { if (lit(this) && _root.command(\"item\")) fscommand(\"2\", \"\"); };\n"
            "cmd3.on_clicked = function() { if (lit(this)) _root.runOrWithdraw(); };\n"
            "cmd4.on_clicked = function() { fscommand(\"23\", \"\"); };\n"
            "cmd5.on_clicked = function() { if (lit(this)) fscommand(\"26\", \"\"); };\n";
        for (int i = 0; i < kPicks; ++i)
            script += "pick" + std::to_string(i) + ".on_clicked = function() { _root.choosePick(" + std::to_string(i) +
                      "); };\n";
        for (int i = 0; i < 3; ++i)
            script += "target" + std::to_string(i) + ".on_clicked = function() { _root.chooseTarget(this.slot); };\n";
        script += "gauge._xscale = 0; hidePicks(); hideTargets(); showCommands(false);\n";
        ok = writeMovie(context, "battle", size, tags, script) && ok;
    }
    return ok;
}

/// A result screen's ground, its panel and the shapes of its lines and its button, as both result screens have them.
Tags resultPanel(const Size& size) {
    Tags tags = {rectangle(Ground, size.width, size.height, kGround), rectangle(Panel, 600, 380, kPanel), labelFont()};
    addButtonWidget(tags, Plate, PlatePressed, Caption, ButtonSprite, 200, 44);
    tags.push_back(label(Line, 560, 30, "text", kLight, 20));
    tags.push_back(swf::defineSprite(LineSprite, {swf::place({.id = Line}), swf::showFrame()}));
    tags.push_back(swf::place({.depth = 1, .id = Ground}));
    tags.push_back(swf::place({.depth = 2, .id = Panel, .matrix = Matrix::atPixel(100, 30)}));
    return tags;
}

/// The empty lines line0 and on down the panel, `spacing` pixels apart, and the "done" button under them.
void placeLinesAndDone(Tags& tags, std::string& script, int count, int spacing) {
    int depth = 10;
    for (int i = 0; i < count; ++i) {
        const std::string name = "line" + std::to_string(i);
        tags.push_back(swf::place(
            {.depth = depth++, .id = LineSprite, .name = name, .matrix = Matrix::atPixel(120, 50 + i * spacing)}));
        script += name + ".text = \"\";\n";
    }
    tags.push_back(
        swf::place({.depth = depth++, .id = ButtonSprite, .name = "done", .matrix = Matrix::atPixel(300, 350)}));
}

bool buildBattleResult(const Context& context) {
    const Size& size = kSizes[0];
    Tags tags = resultPanel(size);
    std::string script =
        quietFunctions({"setINC_EXP_VAL"}) +
        "var heading = \"Victory\"; var ok = \"OK\"; var expLabel = \"EXP\"; var goldLabel = \"Gold\";\n"
        "var itemsLabel = \"Drops\"; var nextLabel = \"next\"; var timeLabel = \"Time\"; var damageLabel = "
        "\"Damage\";\n"
        "var defeatedLabel = \"Defeated\";\n"
        // The labels come from the game's text table, in the player's language.
        "function label(text, otherwise) { return text == undefined || text == \"\" ? otherwise : text; }\n"
        "function setStr(title, exp, gold, items, next, time, damage, defeated, close, gained) {"
        " heading = label(title, heading); expLabel = label(exp, expLabel); goldLabel = label(gold, goldLabel);"
        " itemsLabel = label(items, itemsLabel); nextLabel = label(next, nextLabel); timeLabel = label(time, "
        "timeLabel);"
        " damageLabel = label(damage, damageLabel); defeatedLabel = label(defeated, defeatedLabel);"
        " line0.text = heading; done.caption = label(close, ok); levelUp = label(gained, levelUp); }\n"
        "function setItemSingle(i0, n0, i1, n1, i2, n2, i3, n3) { setItemMulti(i0, n0, i1, n1, i2, n2, i3, n3); }\n"
        "function setItemMulti(i0, n0, i1, n1, i2, n2, i3, n3) { var s = \"\"; var ids = [i0, i1, i2, i3];"
        " var ns = [n0, n1, n2, n3]; for (var i = 0; i < 4; i++) if (ids[i] != -1) s += (s == \"\" ? \"\" : \", \")"
        " + ns[i]; line5.text = itemsLabel + \": \" + (s == \"\" ? \"-\" : s); }\n"
        // A hero whose experience rose to the next level's is told of the level gained, in place of the figure
        // passed: in the words that the game hands after the labels, else the movie's own (1 is French).
        "var levelUp = \"Level up!\";\n"
        "function setLanguage(language) { levelUp = language == 1 ? \"Niveau sup\u00e9rieur !\" : \"Level up!\"; }\n"
        "function hero(row, name, before, next, after) { var gained = after > before && after >= next;"
        " _root[\"line\" + row].text = name + \"  \" + expLabel + \" \" + before + \" -> \" + after + \"  \" +"
        " (gained ? levelUp : \"(\" + nextLabel + \" \" + next + \")\"); }\n"
        // The time and the damage come as ranks, 0 the best: shown as grades.
        "function grade(rank) { return rank == 0 ? \"A\" : rank == 1 ? \"B\" : \"C\"; }\n"
        // The gold won first, the purse after it; a game that gives the purse alone shows it alone.
        "function battleValues(gold, bar, time, damage, won) { line4.text = goldLabel + \" \" + (won == undefined ?"
        " gold : \"+\" + won + \" (\" + gold + \")\") + \"   \" + timeLabel + \" \" + grade(time) + \"   \" +"
        " damageLabel + \" \" + grade(damage); }\n"
        "function ShowResult_single(n, b, x, a, k, gold, bar, t, d, won) { hero(1, n, b, x, a); battleValues(gold, bar,"
        " t, d, won); }\n"
        "function ShowResult_multi2(n0, b0, x0, a0, k0, n1, b1, x1, a1, k1, gold, bar, t, d, won) { hero(1, n0, b0,"
        " x0, a0); hero(2, n1, b1, x1, a1); battleValues(gold, bar, t, d, won); }\n"
        "function ShowResult_multi3(n0, b0, x0, a0, k0, n1, b1, x1, a1, k1, n2, b2, x2, a2, k2, gold, bar, t, d, won)"
        " { hero(1, n0, b0, x0, a0); hero(2, n1, b1, x1, a1); hero(3, n2, b2, x2, a2); battleValues(gold, bar, t, d,"
        " won); }\n"
        "function monsters(k0, k1, k2, n0, n1, n2) { var s = n0; if (n1 != \"\") s += \", \" + n1; if (n2 != \"\")"
        " s += \", \" + n2; line6.text = defeatedLabel + \": \" + s; }\n"
        "function ShowResult_single_monster(k0, k1, k2, n0, n1, n2) { monsters(k0, k1, k2, n0, n1, n2); }\n"
        "function ShowResult_multi_monster(k0, k1, k2, n0, n1, n2) { monsters(k0, k1, k2, n0, n1, n2); }\n" +
        restsUp("done") + "done.on_clicked = function() { fscommand(\"BATTLE_RESULT\", \"\"); };\n";
    placeLinesAndDone(tags, script, 7, 42);
    return writeMovie(context, "battleResult", size, tags, script);
}

bool buildChapterResult(const Context& context) {
    const Size& size = kSizes[0];
    Tags tags = resultPanel(size);
    std::string script =
        // The level's and the experience's labels come after the texts that the screen's contract names.
        "var levelLabel = \"Level\"; var expLabel = \"EXP\";\n"
        "function init(chapter, heading, title, text, close, level, exp) { line0.text = heading + \" \" + chapter;"
        " line1.text = title; line2.text = text; done.caption = close == \"\" ? \"OK\" : close;"
        " if (level != undefined && level != \"\") levelLabel = level; if (exp != undefined && exp != \"\") expLabel ="
        " exp; }\n"
        "function setCharBtn(shown, slot, index, label, name, level, alive, exp, next) {"
        " _root[\"line\" + (3 + slot)].text = shown ? name + \"  \" + levelLabel + \" \" + level + \"  \" + expLabel"
        " + \" \" + exp + \"/\" + next : \"\"; }\n" +
        restsUp("done") + "done.on_clicked = function() { fscommand(\"0\", \"\"); };\n";
    placeLinesAndDone(tags, script, 6, 46);
    return writeMovie(context, "chapterResult", size, tags, script);
}

}  // namespace

bool buildBattleMovies(const Context& context) {
    bool ok = buildBattleHud(context);
    ok = buildBattleResult(context) && ok;
    return buildChapterResult(context) && ok;
}

}  // namespace menus
}  // namespace sample
