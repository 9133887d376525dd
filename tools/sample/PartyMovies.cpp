#include "tools/sample/MenuWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The movies of the party's screens: the inventory, the shards, the shop and item use, the party order, the maps,
// the quests and the developer's level select. Each offers the functions that its screen calls, shows what it is
// given on lines of text and buttons, and sends the commands that its screen takes.

namespace sample::menus {
namespace {

constexpr int kButtonWidth = 176;
constexpr int kButtonHeight = 34;
constexpr int kLineWidth = 360;
constexpr int kLineHeight = 24;
/// Half the side of a mark on a picture, which stands on its point.
constexpr int kMarkHalf = 6;

enum Ids : int {
    kGroundId = 1,
    kPanelId = 2,
    kPlateId = 3,
    kPressedId = 4,
    kButtonId = 5,
    kCaptionId = 6,
    kLineLabelId = 7,
    kLineId = 8,
    kMarkId = 9,
    kMarkSpriteId = 10,
    kNarrowPlateId = 11,
    kNarrowPressedId = 12,
    kNarrowCaptionId = 13,
    kNarrowButtonId = 14,
    kShortLabelId = 15,
    kShortLineId = 16,
    kAreaId = 17,
    kAreaSpriteId = 18,
    kWideLabelId = 19,
    kWideLineId = 20,
    kPairLabelId = 23,
    kPairLineId = 24,
    kParagraphLabelId = 25,
    kParagraphLineId = 26,
};

/// A row of a list in two lines, what it names over whose it is, in smaller letters.
constexpr int kPairPixels = 14;
constexpr int kPairHeight = 34;

/// The land of a map's picture, below its marks.
constexpr swf::Color kLand{70, 104, 72, 255};
/// The side of the land's sprite, which a movie scales to the picture's size.
constexpr int kAreaSide = 100;

constexpr int kNarrowWidth = 140;
constexpr int kShortWidth = 190;
constexpr int kWideWidth = 720;

struct Place {
    std::string name;
    int x;
    int y;
};

/// A screen of lines of text and buttons on a panel; a button runs `pressed(name)` of the root when it is clicked.
/// Short lines and narrow buttons make the lists and the tabs.
struct Layout {
    std::vector<Place> lines;
    std::vector<Place> buttons;
    std::vector<Place> marks;
    std::vector<Place> shortLines;
    /// Lines across the panel, for what says more than a line of the others' width holds.
    std::vector<Place> wideLines;
    /// Rows of a list as wide as the short lines, each in two lines.
    std::vector<Place> pairLines;
    /// Lines as wide as the others that run on down in as many lines as their words take, up to `paragraphHeight`.
    std::vector<Place> paragraphLines;
    int paragraphHeight = kLineHeight;
    std::vector<Place> narrowButtons;
    int narrowWidth = kNarrowWidth;
    /// Further definitions, and objects put at depths from 5 to 9, below the lines and the buttons.
    Tags definitions;
    std::vector<swf::Placement> placements;
    /// Smaller letters than the other buttons', so that a place's or a tab's name fits on one line.
    int narrowPixels = 16;
    int lineWidth = kLineWidth;
    int shortWidth = kShortWidth;
    /// The size of the short lines' letters.
    int shortPixels = 16;
    int wideWidth = kWideWidth;
};

/// Names from a stem and a count: stem0, stem1 and so on, each below the one before.
void column(std::vector<Place>& places, const std::string& stem, int count, int x, int y, int step) {
    for (int i = 0; i < count; ++i) places.push_back({stem + std::to_string(i), x, y + i * step});
}

bool writeScreen(const Context& context, const char* name, bool sized, const Layout& layout,
                 const std::string& functions) {
    bool ok = true;
    for (const Size& size : kSizes) {
        if (!sized && size.suffix[0] != '\0') continue;
        Tags tags = {swf::backgroundColor(kGround), rectangle(kGroundId, size.width, size.height, kGround),
                     rectangle(kPanelId, size.width - 32, size.height - 32, kPanel), labelFont()};
        addButtonWidget(tags, kPlateId, kPressedId, kCaptionId, kButtonId, kButtonWidth, kButtonHeight);
        tags.push_back(label(kLineLabelId, layout.lineWidth, kLineHeight, "text", kLight, 16));
        tags.push_back(
            swf::defineSprite(kLineId, {swf::place({.id = kLineLabelId, .name = "label"}), swf::showFrame()}));
        addButtonWidget(tags, kNarrowPlateId, kNarrowPressedId, kNarrowCaptionId, kNarrowButtonId, layout.narrowWidth,
                        kButtonHeight, layout.narrowPixels);
        tags.push_back(label(kShortLabelId, layout.shortWidth, kLineHeight, "text", kLight, layout.shortPixels));
        tags.push_back(
            swf::defineSprite(kShortLineId, {swf::place({.id = kShortLabelId, .name = "label"}), swf::showFrame()}));
        tags.push_back(label(kWideLabelId, layout.wideWidth, kLineHeight, "text", kLight, 16));
        tags.push_back(
            swf::defineSprite(kWideLineId, {swf::place({.id = kWideLabelId, .name = "label"}), swf::showFrame()}));
        tags.push_back(paragraph(kPairLabelId, layout.shortWidth, kPairHeight, "text", kLight, kPairPixels));
        tags.push_back(
            swf::defineSprite(kPairLineId, {swf::place({.id = kPairLabelId, .name = "label"}), swf::showFrame()}));
        tags.push_back(paragraph(kParagraphLabelId, layout.lineWidth, layout.paragraphHeight, "text", kLight, 16));
        tags.push_back(swf::defineSprite(kParagraphLineId,
                                         {swf::place({.id = kParagraphLabelId, .name = "label"}), swf::showFrame()}));
        tags.push_back(rectangle(kAreaId, kAreaSide, kAreaSide, kLand));
        tags.push_back(swf::defineSprite(kAreaSpriteId, {swf::place({.id = kAreaId}), swf::showFrame()}));
        tags.push_back(rectangle(kMarkId, 2 * kMarkHalf, 2 * kMarkHalf, kGold));
        // The mark's middle is its clip's origin, so that it stands on its point however it is turned.
        tags.push_back(swf::defineSprite(
            kMarkSpriteId,
            {swf::place({.id = kMarkId, .matrix = Matrix::atPixel(-kMarkHalf, -kMarkHalf)}), swf::showFrame()}));
        tags.insert(tags.end(), layout.definitions.begin(), layout.definitions.end());
        tags.push_back(swf::place({.depth = 1, .id = kGroundId}));
        tags.push_back(swf::place({.depth = 2, .id = kPanelId, .matrix = Matrix::atPixel(16, 16)}));
        for (const swf::Placement& placement : layout.placements) tags.push_back(swf::place(placement));
        // The 800 by 480 layout spread over a larger screen: each place keeps its share of the width and the height,
        // so that a point that the tutorials give in the layout of 480 by 320 still finds what it points at.
        const auto spread = [&](const Place& place) {
            return Matrix::atPixel(place.x * size.width / 800, place.y * size.height / 480);
        };

        int depth = 10;
        for (const Place& line : layout.lines)
            tags.push_back(swf::place({.depth = depth++, .id = kLineId, .name = line.name, .matrix = spread(line)}));
        for (const Place& line : layout.shortLines)
            tags.push_back(
                swf::place({.depth = depth++, .id = kShortLineId, .name = line.name, .matrix = spread(line)}));
        for (const Place& line : layout.wideLines)
            tags.push_back(
                swf::place({.depth = depth++, .id = kWideLineId, .name = line.name, .matrix = spread(line)}));
        for (const Place& line : layout.pairLines)
            tags.push_back(
                swf::place({.depth = depth++, .id = kPairLineId, .name = line.name, .matrix = spread(line)}));
        for (const Place& line : layout.paragraphLines)
            tags.push_back(
                swf::place({.depth = depth++, .id = kParagraphLineId, .name = line.name, .matrix = spread(line)}));
        for (const Place& mark : layout.marks)
            tags.push_back(
                swf::place({.depth = depth++, .id = kMarkSpriteId, .name = mark.name, .matrix = spread(mark)}));
        std::string script;
        std::vector<std::pair<const Place*, int>> buttons;
        for (const Place& button : layout.buttons) buttons.emplace_back(&button, kButtonId);
        for (const Place& button : layout.narrowButtons) buttons.emplace_back(&button, kNarrowButtonId);
        for (const auto& [place, sprite] : buttons) {
            const Place& button = *place;
            tags.push_back(swf::place({.depth = depth++, .id = sprite, .name = button.name, .matrix = spread(button)}));
            script += restsUp(button.name) + button.name + ".on_clicked = function() { _root.pressed(\"" + button.name +
                      "\"); };\n";
        }
        ok = writeMovie(context, name, size, tags, script + functions) && ok;
    }
    return ok;
}

/// A word that the game hands a page, or the page's own where none came (a movie played without a text table).
const char* kWord = "function word(text, otherwise) { return text == undefined || text == \"\" ? otherwise : text; }\n";

/// The index at the end of a button's name, as in "item3".
const char* kIndexOf =
    "function indexOf(what) { return Number(what.substr(what.length - 1, 1)); }\n"
    "function show(clip, on) { clip._visible = on; }\n";

bool buildInven(const Context& context) {
    Layout layout;
    // The member's figures on the left, each line under its labels; what a piece would change beside its list.
    layout.lines = {{"title", 40, 28},  {"member", 40, 54}, {"experience", 40, 76}, {"health", 40, 98},
                    {"power", 40, 120}, {"more", 40, 142},  {"gold", 40, 164},      {"changes", 420, 132}};
    column(layout.lines, "wear", 4, 40, 196, 26);
    column(layout.lines, "item", 4, 420, 196, 26);
    // The skills stand in the place of the pieces' list, which they replace: a member who knows many runs on down it.
    layout.paragraphLines.push_back({"skills", 420, 164});
    layout.paragraphHeight = 134;
    layout.buttons = {{"btn_prev", 420, 40}, {"btn_next", 600, 40}, {"btn_auto", 420, 90}, {"btn_skills", 600, 90}};
    column(layout.buttons, "tab", 4, 40, 310, 0);
    for (int i = 0; i < 4; ++i) layout.buttons[4 + static_cast<std::size_t>(i)].x = 40 + i * 186;
    // The pieces that the open tab lists: the longest name of a piece, in any language, fits on one line of them.
    for (int i = 0; i < 4; ++i) layout.narrowButtons.push_back({"equip" + std::to_string(i), 40 + i * 186, 356});
    layout.narrowWidth = kButtonWidth;
    layout.narrowPixels = 15;
    layout.buttons.push_back({"back", 600, 410});
    const std::string functions =
        std::string(kIndexOf) +
        "var slotNames = [];\nvar equipCommands = [];\n_root.slot = 0;\n"
        "_root.equipmentTitle = \"Equipment\"; _root.goldLabel = \"Gold\"; _root.nothingWord = \"Nothing here\";\n"
        // The figures' labels, as the game hands them after the tabs: level, experience, next, and from HP to evade.
        "var labels = {level: \"Level\", exp: \"Experience\", next: \"Next\", hp: \"HP\", mp: \"MP\", attack: "
        "\"Attack\", defence: \"Defence\", magic: \"Magic\", spirit: \"Spirit\", critical: \"Critical\", evade: "
        "\"Evade\", change: \"Change\"};\n" +
        kWord +
        "function setStr() {\n"
        "    _root.statusTitle = arguments[9]; title.text = arguments[9];\n"
        "    _root.goldLabel = word(arguments[3], \"Gold\"); _root.equipmentTitle = word(arguments[26], "
        "\"Equipment\"); _root.nothingWord = word(arguments[28], \"Nothing here\");\n"
        "    labels = {level: word(arguments[0], labels.level), exp: word(arguments[1], labels.exp), next: "
        "word(arguments[2], labels.next), hp: word(arguments[15], labels.hp), mp: word(arguments[16], labels.mp), "
        "attack: word(arguments[17], labels.attack), defence: word(arguments[18], labels.defence), magic: "
        "word(arguments[19], labels.magic), spirit: word(arguments[20], labels.spirit), critical: word(arguments[21], "
        "labels.critical), evade: word(arguments[24], labels.evade), change: word(arguments[27], labels.change)};\n"
        "    for (var i = 0; i < 4; i++) { slotNames[i] = arguments[4 + i]; _root[\"tab\" + i].caption = arguments[4 + "
        "i]; }\n"
        "    btn_prev.caption = \"<\"; btn_next.caption = \">\";\n"
        "    btn_auto.caption = arguments[25]; btn_skills.caption = arguments[14]; back.caption = arguments[8];\n"
        "}\n"
        // One list at a time, a slot's or the skills: the one that stands open is the list of `listBy` ("slot0" to
        // "slot3", "skills"), and goes when another opens or the page turns to another member.
        "_root.listBy = \"\";\n"
        "function clearList() { for (var i = 0; i < 4; i++) { _root[\"item\" + i].text = \"\"; _root[\"equip\" + "
        "i]._visible = false; } skills.text = \"\"; _root.listBy = \"\"; }\n"
        // A tab or Skills tapped while its own list stands open closes it; otherwise the list asked for replaces the
        // one that stood open. Says whether the list is to be asked for.
        "function opens(which) { var open = _root.listBy == which; clearList(); return !open; }\n"
        // A list asked for that comes back with no line says so on its first line, and closes as a list does.
        "function saysIfEmpty(which) { if (which == \"skills\") { if (skills.text == \"\") { skills.text ="
        " _root.nothingWord; show(skills, true); } } else if (item0.text == \"\") item0.text = _root.nothingWord;"
        " _root.listBy = which; }\n"
        // Page 0 is the member's status with what is worn; page 1 the pieces of the bag to wear, from the weapons on.
        "function initInven(page) {\n"
        "    clearList(); _root.page = page;\n"
        "    title.text = page == 1 ? _root.equipmentTitle : _root.statusTitle;\n"
        "    if (page == 1) { _root.slot = 0; fscommand(\"10\", \"\"); saysIfEmpty(\"slot0\"); }\n"
        "}\n"
        // The steps to the member before and after show only where there is another member to step to.
        "function setPartyInfo(count) { _root.memberCount = count; show(btn_prev, count > 1); show(btn_next, count > "
        "1); }\n"
        "function setStatValue(index, what, level, exp, next, gold, maxHP, maxMP, hp, mp, attack, defence, magicAttack,"
        " magicDefence, critical, criticalDamage, regenHP, regenMP, evade) {\n"
        "    member.text = what + \"  \" + labels.level + \" \" + level;\n"
        "    experience.text = labels.exp + \" \" + exp + \"  \" + labels.next + \" \" + next;\n"
        "    health.text = labels.hp + \" \" + hp + \"/\" + maxHP + \"  \" + labels.mp + \" \" + mp + \"/\" + maxMP;\n"
        "    power.text = labels.attack + \" \" + attack + \"  \" + labels.defence + \" \" + defence + \"  \" + "
        "labels.magic + \" \" + magicAttack + \"  \" + labels.spirit + \" \" + magicDefence;\n"
        "    more.text = labels.critical + \" \" + critical + \"  \" + labels.evade + \" \" + evade;\n"
        "    _root.gold.text = _root.goldLabel + \" \" + gold;\n"
        "}\n"
        "function setInvenBtn(slot, what) { _root[\"wear\" + slot].text = slotNames[slot] + \": \" + what; }\n"
        "function setInvenBtn0(what) { setInvenBtn(0, what); }\n"
        "function setInvenBtn1(what) { setInvenBtn(1, what); }\n"
        "function setInvenBtn2(what) { setInvenBtn(2, what); }\n"
        "function setInvenBtn3(what) { setInvenBtn(3, what); }\n"
        // What a piece changes, the figures that it leaves as they are left out, so that a line fits in any language.
        "function changed(hp, attack, defence) { var s = \"\"; var figures = [[labels.hp, hp], [labels.attack, "
        "attack], [labels.defence, defence]];\n"
        "    for (var k = 0; k < 3; k++) if (figures[k][1] != 0) s += (s == \"\" ? \"\" : \"  \") + figures[k][0] + "
        "\" \" + (figures[k][1] > 0 ? \"+\" : \"\") + figures[k][1];\n"
        "    return s == \"\" ? \"0\" : s; }\n"
        "function setItemButton(id, i, what, description, command, hp, mp, attack, defence, magicAttack, magicDefence,"
        " critical, criticalDamage, spare1, spare2, evade, changeHP, changeMP, changeAttack, changeDefence) {\n"
        "    if (i > 3) return;\n"
        "    _root[\"item\" + i].text = what + \": \" + changed(changeHP, changeAttack, changeDefence);\n"
        "    equipCommands[i] = command;\n"
        "    _root[\"equip\" + i].caption = what; _root[\"equip\" + i]._visible = true;\n"
        "    _root.listBy = \"slot\" + _root.slot;\n"
        "}\n"
        "function setStateValueIncDec(hp, mp, attack, defence) {\n"
        "    changes.text = hp == -999999 ? \"\" : labels.change + \": \" + changed(hp, attack, defence);\n"
        "}\n"
        "function setSkillButton(b, id, what) { skills.text = (b == 0 ? \"\" : skills.text + \", \") + what;"
        " _root.listBy = \"skills\"; }\n"
        "function visibleSkillList(on) { show(skills, on != 0); }\n"
        "function pressed(which) {\n"
        "    if (which == \"btn_prev\") { fscommand(\"14\", \"\"); clearList(); }\n"
        "    else if (which == \"btn_next\") { fscommand(\"15\", \"\"); clearList(); }\n"
        "    else if (which == \"btn_auto\") fscommand(\"1\", \"\");\n"
        "    else if (which == \"btn_skills\") { if (opens(\"skills\")) { fscommand(\"17\", \"\");"
        " saysIfEmpty(\"skills\"); } }\n"
        "    else if (which == \"back\") fscommand(\"0\", \"\");\n"
        "    else if (which.substr(0, 3) == \"tab\") { if (opens(\"slot\" + indexOf(which))) { _root.slot = "
        "indexOf(which); fscommand(String(10 + _root.slot), \"\"); saysIfEmpty(\"slot\" + _root.slot); } }\n"
        "    else { var i = indexOf(which); fscommand(String(equipCommands[i]), _root.slot + \"|\" + i); clearList(); "
        "}\n"
        "}\n";
    return writeScreen(context, "inven", false, layout, functions);
}

bool buildShard(const Context& context) {
    Layout layout;
    // What the chosen piece holds and the bag's count say more than a line of the list's width holds in some
    // languages: the line runs across the panel, and the page's number stands beside the title.
    layout.lines = {{"title", 40, 28}, {"page", 420, 28}};
    layout.wideLines = {{"info", 40, 56}};
    for (int i = 0; i < 4; ++i) layout.narrowButtons.push_back({"tab" + std::to_string(i), 32 + i * 148, 84});
    // A piece's row names it over whose it is, so that a long name and its owner both fit beside its button.
    column(layout.pairLines, "piece", 4, 24, 128, 40);
    column(layout.narrowButtons, "pick", 4, 220, 130, 40);
    column(layout.shortLines, "slot", 3, 410, 134, 36);
    column(layout.narrowButtons, "hole", 3, 610, 130, 36);
    column(layout.shortLines, "shard", 6, 410, 248, 36);
    column(layout.narrowButtons, "take", 6, 610, 244, 36);
    layout.buttons.push_back({"btn_mount", 24, 300});
    layout.buttons.push_back({"btn_remove", 210, 300});
    layout.buttons.push_back({"btn_prev", 24, 350});
    layout.buttons.push_back({"btn_next", 210, 350});
    layout.buttons.push_back({"back", 24, 410});
    const std::string functions =
        std::string(kIndexOf) +
        "_root.slot = 0; _root.piece = -1; _root.hole = 0; _root.mount = -1;\n"
        // The slot whose pieces the list shows, -1 while it shows none.
        "_root.listed = -1;\n"
        "var holeShards = [];\nvar shardSerials = [];\nfor (var k = 0; k < 3; k++) holeShards[k] = -1;\n"
        // The lists' buttons show once the screen fills their lines.
        "for (var n = 0; n < 4; n++) show(_root[\"pick\" + n], false);\n"
        "for (var n = 0; n < 3; n++) show(_root[\"hole\" + n], false);\n"
        "for (var n = 0; n < 6; n++) show(_root[\"take\" + n], false);\n"
        "var words = {choose: \"Choose\", take: \"Take\", page: \"Page\", slot: \"Slot\", shards: \"shards in the "
        "bag\", "
        "shard: \"shard in the bag\", empty: \"(empty)\", of: \"of\", nothingWorn: \"Nothing worn there takes a "
        "shard.\", nothing: \"Nothing here\"};\n" +
        kWord +
        "function setStr() { title.text = arguments[4];\n"
        "    for (var i = 0; i < 4; i++) _root[\"tab\" + i].caption = arguments[i];\n"
        "    words = {choose: word(arguments[7], \"Choose\"), take: word(arguments[9], \"Take\"), page: "
        "word(arguments[10], "
        "\"Page\"), slot: word(arguments[11], \"Slot\"), shards: word(arguments[12], \"shards in the bag\"), empty: "
        "word(arguments[13], \"(empty)\"), of: word(arguments[14], \"of\"), shard: word(arguments[15], \"shard in the "
        "bag\"), nothingWorn: word(arguments[16], \"Nothing worn there takes a shard.\"), nothing: word(arguments[17], "
        "\"Nothing here\")};\n"
        "    btn_mount.caption = arguments[5]; btn_remove.caption = word(arguments[8], \"Remove\"); btn_prev.caption = "
        "\"<\"; "
        "btn_next.caption "
        "= \">\";"
        " back.caption = arguments[6]; }\n"
        "function initShard() {}\nfunction setShow(on) { _root._visible = on; }\n"
        // The piece, the slot and the shard chosen are drawn pressed and take no tap: each stays chosen until another
        // is, or until its list is filled anew.
        "function mark(stem, count, chosen) { for (var k = 0; k < count; k++) { var b = _root[stem + k];"
        " b.enabled = k != chosen; b.gotoAndStop(k == chosen ? 2 : 1); } }\n"
        // A kind of which nothing worn takes a shard says so on the line under the title, where the bag's count shows
        // once a piece is chosen.
        "function setMaxScroll(n) { _root.listed = -1; for (var i = 0; i < 4; i++) { _root[\"piece\" + i].text = \"\"; "
        "_root[\"pick\" + i].caption = words.choose; show(_root[\"pick\" + i], i < n); } mark(\"pick\", 4, -1);"
        " if (n == 0) { info.text = words.nothingWorn; piece0.text = words.nothing; _root.listed = _root.slot; }"
        " else if (info.text == words.nothingWorn) info.text = \"\"; }\n"
        // A tab tapped while its own list stands open closes the list, which says nothing of what it held.
        "function closeList() { _root.listed = -1; for (var i = 0; i < 4; i++) { _root[\"piece\" + i].text = \"\";"
        " show(_root[\"pick\" + i], false); } mark(\"pick\", 4, -1);"
        " if (info.text == words.nothingWorn) info.text = \"\"; }\n"
        "function initScrollYFirst() {}\n"
        "function setItemButton(shown, i, id, what, description, command, s0, s1, s2, owner) {\n"
        "    if (i > 3) return;\n"
        "    _root[\"piece\" + i].text = what + \"\\n(\" + owner + \")\"; _root[\"pick\" + i].caption = words.choose;\n"
        "    _root.listed = _root.slot;\n"
        "    owners[i] = owner;\n"
        "}\n"
        // The line under the title says whose piece the slots belong to, and how many shards the bag holds, in words
        // that say it is the bag's count and not the piece's.
        "var owners = [];\n_root.pieceName = \"\"; _root.shardCount = 0;\n"
        "function showInfo() {\n"
        "    var whose = _root.piece >= 0 && owners[_root.piece] != undefined && owners[_root.piece] != \"\" ?"
        " \" \" + words.of + \" \" + owners[_root.piece] : \"\";\n"
        "    info.text = (_root.pieceName != \"\" ? _root.pieceName + whose + \"  -  \" : \"\") + _root.shardCount + "
        "\" \" + (_root.shardCount == 1 ? words.shard : words.shards);\n"
        "}\n"
        "function setShardList(shown, k, what, info, id, serial, j) {\n"
        "    _root[\"shard\" + k].text = shown ? what : \"\"; shardSerials[k] = serial; show(_root[\"take\" + k], "
        "shown);\n"
        "    _root[\"take\" + k].caption = words.take;\n"
        "}\n"
        "function setShardListLengthNumber(count) { _root.shardCount = count; showInfo();"
        " if (count == 0) shard0.text = words.nothing; else if (shard0.text == words.nothing) shard0.text = \"\"; }\n"
        // The page buttons show where there is a page to turn to.
        "function setSharListPageNum(p, pages) { page.text = words.page + \" \" + p + \" / \" + pages; show(btn_prev, "
        "p > 1); show(btn_next, p < pages); _root.mount = -1; mark(\"take\", 6, -1); }\n"
        "show(btn_prev, false); show(btn_next, false);\n"
        "function setShardInfoSlot(shown, i, what, info, id, serial) {\n"
        "    _root[\"slot\" + i].text = shown ? (id == -1 ? words.empty : what) : \"-\"; holeShards[i] = shown ? "
        "serial : -1;\n"
        "    show(_root[\"hole\" + i], shown); _root[\"hole\" + i].caption = words.slot + \" \" + (i + 1);\n"
        "}\n"
        "function setShardInfo(id, words, what) { _root.pieceName = what; showInfo(); }\n"
        "function setHaveItemCnt() {}\nfunction hideNotify() {}\nfunction hideShardInfoWindow() {}\n"
        // The chosen piece's slots are asked for again after Mount and Remove; with no piece chosen there are none.
        "function refresh() { if (_root.piece >= 0) fscommand(String(20 + _root.piece), _root.slot + \"|\" + "
        "_root.piece); }\n"
        "function pressed(which) {\n"
        "    var i = indexOf(which);\n"
        "    if (which == \"back\") fscommand(\"0\", \"\");\n"
        "    else if (which == \"btn_prev\") fscommand(\"2\", \"\");\n"
        "    else if (which == \"btn_next\") fscommand(\"3\", \"\");\n"
        "    else if (which == \"btn_mount\") { fscommand(\"1\", _root.hole + \"|1|0|\" + _root.mount + \"|\" + "
        "holeShards[_root.hole]"
        " + \"|\" + _root.slot + \"|0\"); refresh(); }\n"
        "    else if (which == \"btn_remove\") { fscommand(\"1\", _root.hole + \"|0|0|-1|\" + holeShards[_root.hole] + "
        "\"|\""
        " + _root.slot + \"|0\"); refresh(); }\n"
        "    else if (which.substr(0, 3) == \"tab\") { if (_root.listed == i) closeList();"
        " else { _root.slot = i; fscommand(String(10 + i), \"\"); } }\n"
        "    else if (which.substr(0, 4) == \"pick\") { _root.piece = i; mark(\"pick\", 4, i); refresh(); }\n"
        "    else if (which.substr(0, 4) == \"hole\") { _root.hole = i; mark(\"hole\", 3, i); }\n"
        "    else if (which.substr(0, 4) == \"take\") { _root.mount = shardSerials[i]; mark(\"take\", 6, i); }\n"
        "}\n";
    return writeScreen(context, "shard", true, layout, functions);
}

bool buildVender(const Context& context) {
    Layout layout;
    layout.lines = {{"title", 40, 28}, {"gold", 420, 28}, {"info", 410, 300}};
    // The five kinds of the bag, and the shop's special wares as a sixth.
    layout.narrowWidth = 118;
    for (int i = 0; i < 6; ++i) layout.narrowButtons.push_back({"tab" + std::to_string(i), 32 + i * 124, 84});
    // A ware's line holds its name and its price on one line: "Harbour Blade  120 gold" and longer, the longest name
    // of any language with the count that the bag holds of it.
    layout.shortWidth = 240;
    layout.shortPixels = 13;
    column(layout.shortLines, "item", 6, 24, 134, 36);
    column(layout.narrowButtons, "pick", 6, 270, 130, 36);
    column(layout.shortLines, "member", 3, 410, 134, 36);
    // A list with no lines says so where its first line would stand.
    layout.shortLines.push_back({"nothing", 24, 134});
    column(layout.narrowButtons, "use", 3, 656, 130, 36);
    layout.buttons.push_back({"btn_buy", 40, 360});
    layout.buttons.push_back({"btn_sell", 220, 360});
    layout.buttons.push_back({"btn_ok", 400, 360});
    layout.buttons.push_back({"btn_mount", 40, 410});
    layout.buttons.push_back({"btn_airship", 220, 410});
    layout.buttons.push_back({"back", 600, 410});
    const std::string functions =
        std::string(kIndexOf) +
        "_root.mode = 0; _root.selling = false; _root.tab = 0; _root.pick = -1; _root.pickId = -1;\nvar ids = [];\n"

        "var tabNames = [];\n"
        "var words = {choose: \"Choose\", gold: \"Gold\", unit: \"gold\", nothing: \"Nothing here\", use: \"Use\", hp: "
        "\"HP\"};\n" +
        kWord +
        "function setStr() {\n"
        "    words = {choose: word(arguments[15], \"Choose\"), gold: word(arguments[17], \"Gold\"), unit: "
        "word(arguments[18], \"gold\"), nothing: word(arguments[19], \"Nothing here\"), use: word(arguments[20], "
        "\"Use\"), hp: word(arguments[21], \"HP\")};\n"
        "    tabNames = [arguments[0], arguments[1], arguments[2], arguments[5], arguments[4], arguments[3]];\n"
        "    for (var i = 0; i < 6; i++) _root[\"tab\" + i].caption = tabNames[i];\n"
        "    btn_buy.caption = arguments[7]; btn_sell.caption = arguments[6]; btn_ok.caption = arguments[13];\n"
        "    btn_mount.caption = arguments[8]; btn_airship.caption = word(arguments[16], \"Airship\"); back.caption = "
        "arguments[14];\n"
        "    _root.useTitle = arguments[10]; _root.shopTitle = arguments[11];\n"
        "}\n"
        // The special wares are bought only: the bag has no such kind to sell from.
        "function showTabs() { show(tab5, _root.mode == 0 && !_root.selling); }\n"
        // A new list forgets the ware chosen and what the panel said of it; the same list filled again after a trade
        // keeps the choice, so that Buy or Sell trades it again.
        "function clearLines() { nothing.text = \"\"; for (var i = 0; i < 6; i++) { _root[\"item\" + i].text = \"\"; "
        "show(_root[\"pick\" + i], false); } }\n"
        "function clearList() { clearLines(); _root.pick = -1; _root.pickId = -1; info.text = \"\"; mark(\"pick\", 6, "
        "-1); "
        "}\n"
        // The kind whose list shows, and the ware chosen, are drawn pressed and take no tap: the page is its list,
        // and the ware stays chosen until another is.
        "function mark(stem, count, chosen) { for (var k = 0; k < count; k++) { var b = _root[stem + k];"
        " b.enabled = k != chosen; b.gotoAndStop(k == chosen ? 2 : 1); } }\n"
        "function markTabs() { mark(\"tab\", 6, _root.tab); mark(\"pick\", 6, _root.pick); }\n"
        "function initVender(mode, rider) {\n"
        "    _root.mode = mode; _root.selling = false; showTabs(); clearList(); title.text = mode == 0 ? "
        "_root.shopTitle : _root.useTitle;\n"
        "    show(btn_buy, mode == 0); show(btn_sell, mode == 0); show(btn_ok, mode == 0); show(btn_mount, mode == 1); "
        "show(btn_airship, mode "
        "== 1);\n"
        "    for (var i = 0; i < 3; i++) show(_root[\"use\" + i], false);\n"
        "    if (mode == 0) { _root.tab = 0; fscommand(\"30\", \"0\"); saysIfEmpty(); }\n"
        "    else { _root.tab = 4; fscommand(\"44\", \"4\"); fscommand(\"8\", \"\"); }\n"
        "    markTabs();\n"
        "}\n"
        "function setMyMoney(gold, amount) { _root.gold.text = words.gold + \" \" + amount; }\n"
        // The panel repeats the chosen ware's line, so it is drawn anew with the list: a line refilled for the same
        // ware shows its count now, and a choice whose ware has left its line (the last one used or sold) is dropped.
        "function removeBtn() { clearLines(); if (_root.pick >= 0) info.text = \"\"; }\n"
        "function setItemButton(shown, i, id, what, description, command, slots, price, count, selling, priceText) {\n"
        "    if (i > 5) return;\n"
        // A price is shown where it is paid: in the shop; using an item costs nothing.
        "    _root[\"item\" + i].text = what + (selling ? \" x\" + count : \"\") + (_root.mode == 0 ? \"  \" + "
        "priceText + \" \" + words.unit : \"\");\n"
        "    _root[\"pick\" + i].caption = words.choose; show(_root[\"pick\" + i], shown); ids[i] = id;\n"
        "    if (i == _root.pick) { if (shown && id == _root.pickId) info.text = _root[\"item\" + i].text; else { "
        "_root.pick = -1; _root.pickId = -1; markTabs(); } }\n"
        "}\n"
        "function setBuySellWindow(on) { info.text = \"\"; nothing.text = on ? \"\" : words.nothing; }\n"
        // The shop sends nothing for a kind it has no wares of, where the bag's side says its list is empty: the
        // list says so for the shop's side too.
        "function saysIfEmpty() { if (item0.text == \"\") nothing.text = words.nothing; }\n"
        "function getVendorItemCnt() {}\nfunction getInvenItemCnt() {}\nfunction processInvenKind(tab) {}\n"
        "function setUseItemCharButton(shown, slot, index, what, level, hp, mp, maxHP, maxMP) {\n"
        "    _root[\"member\" + slot].text = shown ? what + \" \" + words.hp + \" \" + hp + \"/\" + maxHP : \"\";\n"
        "    _root[\"use\" + slot].caption = words.use; show(_root[\"use\" + slot], shown);\n"
        "}\n"
        "function setVisibleMainWindow(on) { _root._visible = on; }\nfunction swfFree() {}\n"
        // A choice whose line the list no longer has (the last of a ware sold) is no choice: the panel asks for one.
        // With none, the screen is asked all the same, and says what it needs, each time.
        "function chosen() { if (_root.pick >= 0 && _root[\"item\" + _root.pick].text == \"\") _root.pick = -1; "
        "return _root.pick >= 0; }\n"
        "function trade() { chosen(); fscommand(_root.selling ? \"5\" : \"4\", _root.tab + \"|\" + _root.pick + "
        "\"|1\"); }\n"
        "function list() {\n"
        "    markTabs();\n"
        "    if (_root.mode == 1 || _root.selling) fscommand(String(40 + _root.tab), String(_root.tab));\n"
        "    else { fscommand(String(30 + _root.tab), String(_root.tab)); saysIfEmpty(); }\n"
        "}\n"
        "function pressed(which) {\n"
        "    var i = indexOf(which);\n"
        "    if (which == \"back\") fscommand(_root.mode == 0 ? \"1\" : \"7\", \"\");\n"
        // Buy and Sell turn to the shop's wares or to the bag; on the side that shows, with a ware chosen, each asks
        // to trade it, as OK does.
        "    else if (which == \"btn_buy\") { if (!_root.selling) trade(); else { _root.selling = "
        "false; showTabs(); clearList(); list(); } }\n"
        "    else if (which == \"btn_sell\") { if (_root.selling) trade(); else { _root.selling = "
        "true; if (_root.tab == 5) _root.tab = 0; showTabs(); clearList(); list(); } }\n"
        "    else if (which == \"btn_ok\") trade();\n"
        // The mount is ridden whatever the list shows.
        "    else if (which == \"btn_mount\") fscommand(\"11\", _root.tab + \"|\" + _root.pick);\n"
        "    else if (which == \"btn_airship\") fscommand(\"12\", \"\");\n"
        "    else if (which.substr(0, 3) == \"tab\") { if (i == _root.tab) markTabs(); else { _root.tab = i; "
        "clearList();"
        " list(); } }\n"
        "    else if (which.substr(0, 4) == \"pick\") { _root.pick = i; _root.pickId = ids[i]; info.text = "
        "_root[\"item\" "
        "+ i].text; markTabs(); }\n"
        "    else if (which.substr(0, 3) == \"use\") { chosen(); fscommand(\"6\", _root.tab + \"|\" + _root.pick + "
        "\"|\" + i); fscommand(\"8\", \"\"); }\n"
        "}\n";
    return writeScreen(context, "vender", true, layout, functions);
}

bool buildLeaderChange(const Context& context) {
    Layout layout;
    layout.lines = {{"title", 40, 28}, {"hint", 40, 56}};
    column(layout.lines, "member", 7, 40, 96, 40);
    column(layout.buttons, "char", 7, 420, 92, 40);
    layout.buttons.push_back({"btn_ok", 420, 410});
    layout.buttons.push_back({"back", 600, 410});
    const std::string functions =
        std::string(kIndexOf) +
        "var order = [];\nvar names = [];\n_root.chosen = -1;\n"
        "for (var k = 0; k < 7; k++) { order[k] = -1; names[k] = \"\"; show(_root[\"char\" + k], false); }\n"
        "var moveWord = \"Move\"; var levelWord = \"Level\"; var hpWord = \"HP\";\n" +
        kWord +
        "function setStr() { title.text = arguments[0]; hint.text = arguments[1]; btn_ok.caption = arguments[3];"
        " back.caption = arguments[5]; levelWord = word(arguments[6], levelWord);"
        " moveWord = word(arguments[7], \"Move\"); hpWord = word(arguments[8], hpWord); }\n"
        "function init() { _root.chosen = -1; }\n"
        "function setCharButton(shown, slot, index, again, what, level, hp, mp, maxHP, maxMP) {\n"
        "    order[slot] = shown ? index : -1;\n"
        "    names[slot] = shown ? what + \"  \" + levelWord + \" \" + level + \"  \" + hpWord + \" \" + hp + \"/\""
        " + maxHP : \"\";\n"
        "}\n"
        "function refreshCharButton() {\n"
        "    for (var i = 0; i < 7; i++) { _root[\"member\" + i].text = (i == _root.chosen ? \"> \" : \"\") + "
        "names[i];\n"
        "        _root[\"char\" + i].caption = moveWord; show(_root[\"char\" + i], order[i] >= 0); }\n"
        "}\n"
        "function hideNotify() {}\n"
        "function pressed(which) {\n"
        "    if (which == \"back\") { fscommand(\"1\", \"\"); return; }\n"
        "    if (which == \"btn_ok\") {\n"
        "        var chosen = \"\" + order[0];\n"
        "        for (var k = 1; k < 7; k++) chosen += \"|\" + order[k];\n"
        "        fscommand(\"2\", chosen);\n"
        "        return;\n"
        "    }\n"
        "    var i = indexOf(which);\n"
        "    if (_root.chosen < 0) { _root.chosen = i; }\n"
        "    else { var a = order[i]; order[i] = order[_root.chosen]; order[_root.chosen] = a;\n"
        "        var n = names[i]; names[i] = names[_root.chosen]; names[_root.chosen] = n; _root.chosen = -1; }\n"
        "    refreshCharButton();\n"
        "}\n";
    return writeScreen(context, "leaderChange", false, layout, functions);
}

/// World units of a level to one pixel of its drawn plan, before the movie scales the plan to the picture.
constexpr int kPlanUnits = 10;
constexpr int kPlansId = 40;
constexpr int kPlanFrameId = 41;
constexpr int kPlanFrameSpriteId = 42;

/// The plan of each of the sample's levels, seen from above: its grounds and its blocks in their colours, later ones
/// over earlier ones, as sprites named after the levels in one sprite `kPlansId`, with the world's origin at the
/// sprite's and the y axis pointing up the screen.
bool addLevelPlans(const Context& context, Tags& tags, std::string& names) {
    std::vector<swf::Tag> plans;
    int id = 1000;
    int depth = 1;
    for (const auto& path : context.list("levels", {".level"})) {
        std::string text;
        if (!context.read(path, text)) return false;
        std::istringstream lines(text);
        std::string line;
        Tags plan;
        int part = 1;
        while (std::getline(lines, line)) {
            std::istringstream words(line.substr(0, line.find('#')));
            std::string verb, name;
            words >> verb;
            // ground x0 y0 x1 y1 z r g b; block name x0 y0 x1 y1 z0 z1 r g b
            if (verb == "block")
                words >> name;
            else if (verb != "ground")
                continue;
            float x0 = 0, y0 = 0, x1 = 0, y1 = 0, z0 = 0, z1 = 0, r = 0, g = 0, b = 0;
            words >> x0 >> y0 >> x1 >> y1 >> z0;
            if (verb == "block") words >> z1;
            words >> r >> g >> b;
            if (!words) continue;
            const int left = static_cast<int>(std::min(x0, x1)) / kPlanUnits;
            const int top = -static_cast<int>(std::max(y0, y1)) / kPlanUnits;
            const int width = std::max(1, static_cast<int>(std::abs(x1 - x0)) / kPlanUnits);
            const int height = std::max(1, static_cast<int>(std::abs(y1 - y0)) / kPlanUnits);
            const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
            tags.push_back(rectangle(id, width, height, {byte(r), byte(g), byte(b), 255}));
            plan.push_back(swf::place({.depth = part++, .id = id++, .matrix = Matrix::atPixel(left, top)}));
        }
        plan.push_back(swf::showFrame());
        tags.push_back(swf::defineSprite(id, plan));
        plans.push_back(swf::place({.depth = depth++, .id = id++, .name = path.stem().string()}));
        names += (names.empty() ? "\"" : ", \"") + path.stem().string() + "\"";
    }
    plans.push_back(swf::showFrame());
    tags.push_back(swf::defineSprite(kPlansId, plans));
    return true;
}

bool buildMiniMap(const Context& context) {
    Layout layout;
    // The quest's caption names its mark: it stands over the mark, or under it where the mark is near the top of
    // the picture.
    layout.lines = {{"title", 40, 28}, {"quest", 0, 0}};
    layout.marks = {{"hero", 0, 0}, {"target", 0, 0}};
    layout.buttons = {{"btn_world", 420, 360}, {"back", 600, 410}};
    // The picture: the land, and over it the plan of the current level, both within the frame, which masks them.
    std::string names;
    if (!addLevelPlans(context, layout.definitions, names)) return false;
    layout.definitions.push_back(rectangle(kPlanFrameId, kAreaSide, kAreaSide, kLand));
    layout.definitions.push_back(
        swf::defineSprite(kPlanFrameSpriteId, {swf::place({.id = kPlanFrameId}), swf::showFrame()}));
    layout.placements = {
        {.depth = 5, .id = kPlanFrameSpriteId, .name = "frame", .matrix = Matrix::atPixel(40, 90), .clipDepth = 7},
        {.depth = 6, .id = kAreaSpriteId, .name = "land", .matrix = Matrix::atPixel(40, 90)},
        {.depth = 7, .id = kPlansId, .name = "plans", .matrix = Matrix::atPixel(40, 90)},
    };
    const std::string functions =
        std::string(kIndexOf) + "_root.side = 360; _root.larger = 1;\nvar planNames = [" + names + "];\n" + kWord +
        "function setStr(title, back, world) { _root.title.text = title; _root.back.caption = back; "
        "btn_world.caption = word(world, \"World\"); }\n"
        // The picture shows the middle of the map's rectangle, as the screen places the marks on it: the longer side
        // of the picture spans the rectangle's width, the shorter one its share of it.
        "function init(what, width, height, larger, minX, minY, maxX, maxY) {\n"
        "    _root.scale = _root.side / Math.max(width, height);\n"
        "    frame._xscale = land._xscale = width * _root.scale; frame._yscale = land._yscale = height * _root.scale;\n"
        "    var d = maxX - minX;\n"
        "    if (height < width) { var m = (d - d * height / width) / 2; minY += m; maxY -= m; }\n"
        "    else if (height > width) { var n = (d - d * width / height) / 2; minX += n; maxX -= n; }\n"
        "    var across = width * _root.scale / ((maxX - minX) / " +
        std::to_string(kPlanUnits) +
        ");\n"
        "    var down = height * _root.scale / ((maxY - minY) / " +
        std::to_string(kPlanUnits) +
        ");\n"
        "    plans._xscale = 100 * across; plans._yscale = 100 * down;\n"
        "    plans._x = 40 - minX / " +
        std::to_string(kPlanUnits) + " * across; plans._y = 90 + maxY / " + std::to_string(kPlanUnits) +
        " * down;\n"
        "    for (var k = 0; k < planNames.length; k++) plans[planNames[k]]._visible = planNames[k] == what;\n"
        "    show(target, false); quest.text = \"\";\n"
        "}\n"
        "function place(clip, x, y) { clip._x = 40 + x * _root.scale; clip._y = 90 + y * _root.scale; }\n"
        "function setHeroIcon(angle, x, y) { place(hero, x, y); hero._rotation = angle; }\n"
        "function setMainQuest(words, number, x, y) { place(target, x, y); show(target, true); quest.text = words;\n"
        "    quest._x = target._x - " +
        std::to_string(kLineWidth / 2) + "; var above = target._y - " + std::to_string(kMarkHalf + 2 + kLineHeight) +
        ";\n"
        "    quest._y = above >= 90 ? above : target._y + " +
        std::to_string(kMarkHalf + 2) +
        "; }\n"
        "function setSubQuest(words, number, x, y) { setMainQuest(words, number, x, y); }\n"
        "function pressed(which) { fscommand(which == \"back\" ? \"1\" : \"2\", \"\"); }\n";
    return writeScreen(context, "miniMap", false, layout, functions);
}

bool buildWorldMap(const Context& context) {
    Layout layout;
    layout.lines = {{"title", 40, 28}, {"here", 420, 28}};
    // Three columns, wide enough for the longest place's name with the mark of the place where the party is.
    layout.narrowWidth = 240;
    for (int i = 0; i < 21; ++i)
        layout.narrowButtons.push_back({"place" + std::to_string(i), 32 + (i % 3) * 246, 64 + (i / 3) * 48});
    layout.buttons.push_back({"back", 600, 410});
    const std::string functions =
        "var mapNames = [];\nvar shownNames = [];\nvar states = [];\n_root.destination = \"\";\n"
        "for (var k = 0; k < 21; k++) _root[\"place\" + k]._visible = false;\n"
        "function setOrgMapName() { for (var i = 0; i < arguments.length; i++) mapNames[i] = arguments[i];"
        " mapNames[20] = \"moon_final_level\"; }\n"
        "function setStr() { for (var i = 0; i < 20; i++) shownNames[i] = arguments[i]; shownNames[20] = arguments[19];"
        " title.text = arguments[20]; back.caption = arguments[21]; }\n"
        "function init() {}\n"
        "function setMapState(i, state, shown) {\n"
        "    states[i] = shown; var clip = _root[\"place\" + i];\n"
        "    clip.caption = (shown == 3 ? \"* \" : \"\") + shownNames[i]; clip._visible = shown >= 1;\n"
        // The place where the party is is drawn pressed and takes no tap: there is nowhere to fly.
        "    clip.enabled = shown != 3; clip.gotoAndStop(shown == 3 ? 2 : 1);\n"
        "}\n"
        "function initAirShip(here) { _root.here.text = here < 0 ? \"\" : shownNames[here]; }\n"
        "function setMapIcon() {}\n"
        "function confirmPopupOK() { fscommand(\"3\", _root.destination); }\n"
        "function cancelPopup() { _root.destination = \"\"; }\n"
        "function hideBack() { back._visible = false; }\n"
        "function pressed(which) {\n"
        "    if (which == \"back\") { fscommand(\"1\", \"\"); return; }\n"
        "    var i = Number(which.substr(5));\n"
        "    if (states[i] == 3) { _root[which].gotoAndStop(2); return; }\n"
        "    _root.destination = mapNames[i]; fscommand(\"2\", shownNames[i]);\n"
        "}\n";
    return writeScreen(context, "worldMap", true, layout, functions);
}

bool buildSubQuest(const Context& context) {
    Layout layout;
    layout.lines = {{"title", 40, 28}, {"chosen", 240, 28}};
    // The story's log holds a line for each step told so far: it has the room of five, under the quests.
    constexpr int kLogLabelId = 21;
    constexpr int kLogId = 22;
    layout.definitions = {
        paragraph(kLogLabelId, 540, 5 * kLineHeight, "text", kLight, 16),
        swf::defineSprite(kLogId, {swf::place({.id = kLogLabelId, .name = "label"}), swf::showFrame()})};
    layout.placements = {{.depth = 5, .id = kLogId, .name = "log", .matrix = Matrix::atPixel(40, 330)}};
    // The lines reach to the follow buttons, so that a quest's description keeps to its one line.
    layout.lineWidth = 540;
    // A quest's description stands on the line below its title, and the next quest below both.
    column(layout.lines, "quest", 5, 40, 66, 2 * kLineHeight + 2);
    column(layout.lines, "about", 5, 40, 66 + kLineHeight, 2 * kLineHeight + 2);
    column(layout.buttons, "follow", 5, 600, 66, 2 * kLineHeight + 2);
    layout.buttons.push_back({"back", 600, 410});
    const std::string functions =
        std::string(kIndexOf) +
        "var ids = [];\n"
        "function setStr(title, description, follow, back) { _root.title.text = title; _root.followText = follow;"
        " _root.back.caption = back; }\n"
        "function init() { for (var i = 0; i < 5; i++) { _root[\"quest\" + i].text = \"\"; _root[\"about\" + i].text = "
        "\"\";"
        " show(_root[\"follow\" + i], false); } chosen.text = \"\"; }\n"
        "function setQuestButton(count, index, id, kind, title, description) {\n"
        "    if (index > 4) return;\n"
        "    ids[index] = id; _root[\"quest\" + index].text = title; _root[\"about\" + index].text = description;\n"
        "    _root[\"follow\" + index].caption = _root.followText; show(_root[\"follow\" + index], true);\n"
        "}\n"
        "function setLog(words) { log.text = words; }\n"
        "function setListEmpty(word) { quest0.text = word; }\n"
        // The quest followed is drawn pressed, and its Follow takes no tap until another is followed.
        "function setSelectedQuestIndex(id) { for (var i = 0; i < ids.length; i++) { var b = _root[\"follow\" + i];"
        " b.enabled = ids[i] != id; b.gotoAndStop(ids[i] == id ? 2 : 1); if (ids[i] == id) chosen.text = \"> \""
        " + _root[\"quest\" + i].text; } }\n"
        "function pressed(which) {\n"
        "    if (which == \"back\") { fscommand(\"1\", \"\"); return; }\n"
        "    var i = indexOf(which); fscommand(\"2\", String(ids[i])); setSelectedQuestIndex(ids[i]);\n"
        "}\n";
    return writeScreen(context, "subQuest", false, layout, functions);
}

bool buildCheat(const Context& context) {
    Layout layout;
    layout.lines = {{"values", 40, 28}, {"version", 420, 28}};
    // A level's entry, with its chapter's mark, fits on one line in the narrow buttons' smaller letters.
    layout.narrowWidth = kButtonWidth;
    for (int i = 0; i < 12; ++i)
        layout.narrowButtons.push_back({"level" + std::to_string(i), 40 + (i % 4) * 186, 70 + (i / 4) * 50});
    layout.buttons.push_back({"btn_gold", 40, 260});
    layout.buttons.push_back({"btn_items", 220, 260});
    layout.buttons.push_back({"btn_page", 400, 260});
    layout.buttons.push_back({"back", 600, 410});
    const std::string functions =
        "var entries = [];\nvar commands = [];\nvar offered = [];\nvar listed = [];\n_root.page = 1;\n_root.pages = "
        "1;\n"
        "for (var k = 0; k < 12; k++) _root[\"level\" + k]._visible = false;\n"
        "function initCheat(gold, level) { values.text = \"Gold \" + gold + \"  Level \" + level;\n"
        "    btn_gold.caption = \"Gold 99999\"; btn_items.caption = \"Test items\"; btn_page.caption = \"Page\"; "
        "back.caption = \"Close\"; }\n"
        "function setMapButton(shown, i, words, command) { entries[i] = words; commands[i] = command; "
        "offered[i] = shown; }\n"
        // The pages list the entries offered, twelve a page, in the table's order.
        "function setCheatPage(page) {\n"
        "    listed = [];\n"
        "    var count = 0;\n"
        "    for (var e = 0; e < entries.length; e++) if (offered[e]) { listed[count] = e; count++; }\n"
        "    _root.pages = 1;\n"
        "    while (_root.pages * 12 < count) _root.pages++;\n"
        // With one page there is no other to turn to.
        "    btn_page._visible = _root.pages > 1;\n"
        "    _root.page = page;\n"
        "    for (var k = 0; k < 12; k++) { var n = (page - 1) * 12 + k; var clip = _root[\"level\" + k];\n"
        "        clip._visible = n < count;\n"
        "        if (clip._visible) { clip.caption = entries[listed[n]]; clip.entry = listed[n]; } }\n"
        "}\n"
        "function setVersionText(words) { version.text = words; }\n"
        "function pressed(which) {\n"
        "    if (which == \"back\") fscommand(\"5\", \"\");\n"
        "    else if (which == \"btn_gold\") fscommand(\"1\", \"99999\");\n"
        "    else if (which == \"btn_items\") fscommand(\"4\", \"\");\n"
        "    else if (which == \"btn_page\") setCheatPage(_root.page % _root.pages + 1);\n"
        "    else fscommand(String(commands[_root[which].entry]), \"\");\n"
        "}\n";
    return writeScreen(context, "cheat", false, layout, functions);
}

}  // namespace

bool buildPartyMovies(const Context& context) {
    bool ok = buildInven(context);
    ok = buildShard(context) && ok;
    ok = buildVender(context) && ok;
    ok = buildLeaderChange(context) && ok;
    ok = buildMiniMap(context) && ok;
    ok = buildWorldMap(context) && ok;
    ok = buildSubQuest(context) && ok;
    return buildCheat(context) && ok;
}

}  // namespace sample::menus
