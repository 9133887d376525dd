#include "tools/sample/MenuWidgets.h"

#include <iterator>
#include <string>

// The movies of the screens that start the game: the splash, the title, the options, the transition and the map
// title. Each movie offers the functions that its screen calls and sends the commands that the screen takes.

namespace sample {
namespace menus {
namespace {

/// The grey of an unavailable button, as the field's action button shows when there is nothing to do.
constexpr Color kUnavailable{110, 110, 120, 255};

bool buildSplash(const Context& context) {
    const Size& size = kSizes[0];
    Tags tags = {
        swf::backgroundColor(kGround),
        rectangle(1, size.width, size.height, kGround),
        rectangle(2, 520, 120, kPanel),
        rectangle(3, 320, 36, kGold),
        labelFont(),
        label(5, 320, 30, "caption", kGround),
        label(6, 520, 60, "name", kLight, 40),
        swf::defineSprite(4, {swf::place({.id = 3}), swf::place({.depth = 2, .id = 5, .matrix = Matrix::atPixel(0, 6)}),
                              swf::showFrame()}),
        swf::defineSprite(7, {swf::place({.id = 2}),
                              swf::place({.depth = 2, .id = 6, .matrix = Matrix::atPixel(0, 34)}), swf::showFrame()}),
        swf::place({.depth = 1, .id = 1}),
        swf::place({.depth = 2, .id = 7, .name = "title", .matrix = Matrix::atPixel(140, 120)}),
        swf::place({.depth = 3, .id = 4, .name = "prompt", .matrix = Matrix::atPixel(240, 360)})};
    const std::string script =
        "prompt._visible = false;\n"
        "title.name = \"Sollerand\";\n"
        "function init(text) { _root.promptText = text; prompt.caption = text; }\n"
        "function enableTouch() { prompt._visible = true; }\n"
        "function hideTouchScreen() { prompt._visible = false; }\n";
    return writeMovie(context, "splash", size, tags, script);
}

bool buildMainMenu(const Context& context) {
    const Button buttons[] = {
        {"btn_new", "2"}, {"btn_continue", "3"}, {"btn_options", "4"}, {"btn_help", "13"}, {"btn_quit", "1"}};
    bool ok = true;
    for (const Size& size : kSizes) {
        Tags tags = {swf::backgroundColor(kGround), rectangle(1, size.width, size.height, kGround),
                     rectangle(2, 360, size.height - 80, kPanel), labelFont()};
        addButtonWidget(tags, 3, 4, 6, 5, 240, 44);
        // Continue with nothing to continue: the button's look in the grey of the field's unavailable action.
        tags.push_back(rectangle(11, 240, 44, kUnavailable));
        tags.push_back(label(12, 240, 32, "caption", kGround));
        tags.push_back(swf::defineSprite(
            13,
            {swf::place({.id = 11}),
             swf::place({.depth = 2, .id = 12, .name = "label", .matrix = Matrix::atPixel(0, 10)}), swf::showFrame()}));
        tags.push_back(rectangle(7, size.width - 120, size.height - 80, kPanel));
        tags.push_back(label(8, size.width - 160, 40, "title", kLight, 28));
        // The page's words run from the top of their place down to the button back, in as many lines as they take.
        tags.push_back(paragraph(9, size.width - 160, size.height - 280, "text", kLight, 18));
        tags.push_back(swf::defineSprite(
            10, {swf::place({.id = 7}), swf::place({.depth = 2, .id = 8, .matrix = Matrix::atPixel(20, 30)}),
                 swf::place({.depth = 3, .id = 9, .matrix = Matrix::atPixel(20, 110)}),
                 swf::place({.depth = 4,
                             .id = 5,
                             .name = "btn_help_back",
                             .matrix = Matrix::atPixel((size.width - 120) / 2 - 120, size.height - 160)}),
                 swf::showFrame()}));
        const int left = size.width / 2 - 120;
        tags.push_back(swf::place({.depth = 1, .id = 1, .name = "ground"}));
        tags.push_back(
            swf::place({.depth = 2, .id = 2, .name = "panel", .matrix = Matrix::atPixel(size.width / 2 - 180, 40)}));
        // The buttons stand where the tour taps them on the wide screens; the tall one centres them on its panel.
        constexpr int kButtonPitch = 60;
        constexpr int kButtonHeight = 44;
        const int column = static_cast<int>(std::size(buttons)) * kButtonPitch - (kButtonPitch - kButtonHeight);
        int top = size.height > 480 ? (size.height - column) / 2 : 90;
        // The game's name heads the panel, above the buttons.
        tags.push_back(label(14, 360, 40, "gameName", kLight, 28));
        tags.push_back(
            swf::place({.depth = 3,
                        .id = 14,
                        .name = "heading",
                        .matrix = Matrix::atPixel(size.width / 2 - 180, size.height > 480 ? top - 80 : 46)}));
        std::string script =
            quietFunctions(
                {"setAboutStr", "enableMQP", "hideMoreGames", "freeTga", "setInfo", "showKoreanGRB", "hideKoreanGRB"}) +
            // The help: its first page, with a button back to the title or, when the in-game menu opened it, to
            // that menu.
            // The title's buttons give way to the help while it shows, so that none stands under its page.
            "help._visible = false;\n"
            "_root.helpFromMenu = false;\n"
            "_root.saved = false;\n"
            "_root.gameName = \"Sollerand\";\n"
            "function showTitle(on) {\n"
            "    heading._visible = on;\n"
            "    btn_new._visible = on; btn_options._visible = on; btn_help._visible = on; btn_quit._visible = on;\n"
            "    btn_continue._visible = on && _root.saved;\n"
            "    btn_continue_off._visible = on && !_root.saved;\n"
            "}\n"
            "function setHelpStr(title, text) { help.title = title; help.text = text; }\n"
            "function showHelp(fromMenu) { _root.helpFromMenu = fromMenu; help._visible = true; showTitle(false); }\n"
            // Opened from the in-game menu, the help is all that shows, over that menu, and leaving it leaves
            // nothing of the title.
            "function initHelpMode() { ground._visible = false; panel._visible = false; showHelp(true); }\n"
            "function forcePressBack() { help._visible = false; showTitle(!_root.helpFromMenu); }\n" +
            restsUp("help.btn_help_back") +
            "help.btn_help_back.on_clicked = function() {\n"
            "    forcePressBack();\n"
            "    if (_root.helpFromMenu) fscommand(\"16\", \"\");\n"
            "};\n" +
            "btn_continue_off._visible = false;\n"
            "function init(saved, language) {\n"
            "    ground._visible = true; panel._visible = true; _root.helpFromMenu = false;\n"
            "    _root.saved = saved;\n"
            "    btn_continue.enabled = saved;\n"
            "    showTitle(!help._visible);\n"
            "}\n"
            // The prompt, then a caption a button, in the order of the buttons.
            "function setStr(prompt, newGame, continueGame, options, helpLabel, quit, a, b, c, d, back) {\n"
            "    help.btn_help_back.caption = back;\n"
            "    btn_new.caption = newGame;\n"
            "    btn_continue.caption = continueGame;\n"
            "    btn_continue_off.caption = continueGame;\n"
            "    btn_options.caption = options;\n"
            "    btn_help.caption = helpLabel;\n"
            "    btn_quit.caption = quit;\n"
            "}\n";
        int depth = 10;
        for (const Button& button : buttons) {
            tags.push_back(
                swf::place({.depth = depth++, .id = 5, .name = button.name, .matrix = Matrix::atPixel(left, top)}));
            if (std::string(button.name) == "btn_continue")
                tags.push_back(swf::place(
                    {.depth = depth++, .id = 13, .name = "btn_continue_off", .matrix = Matrix::atPixel(left, top)}));
            script += restsUp(button.name) + button.name + ".on_clicked = function() { fscommand(\"" + button.command +
                      "\", \"\"); };\n";
            top += kButtonPitch;
        }
        tags.push_back(swf::place({.depth = depth++, .id = 10, .name = "help", .matrix = Matrix::atPixel(60, 40)}));
        // The title's own help button shows the page too.
        script += "btn_help.on_clicked = function() { showHelp(false); fscommand(\"13\", \"\"); };\n";
        ok = writeMovie(context, "mainMenu", size, tags, script) && ok;
    }
    return ok;
}

bool buildOption(const Context& context) {
    // Back first, where the tour taps it; then a button a setting, each stepping its value on and sending it.
    struct Setting {
        const char* name;
        const char* command;
        int column;
        int row;
    };
    const Setting settings[] = {{"btn_music", "2", 0, 0}, {"btn_effects", "3", 0, 1}, {"btn_voice", "4", 0, 2},
                                {"btn_party", "5", 1, 0}, {"btn_stick", "10", 1, 1},  {"btn_language", "9", 1, 2}};
    bool ok = true;
    for (const Size& size : kSizes) {
        // A ground of its own, so that the title under it does not show round the panel.
        Tags tags = {rectangle(1, 440, size.height - 120, kPanel), labelFont(),
                     label(9, 440, 34, "heading", kLight, 22), rectangle(11, size.width, size.height, kGround)};
        addButtonWidget(tags, 3, 4, 10, 5, 200, 44);
        tags.push_back(swf::place({.depth = 1, .id = 11}));
        tags.push_back(swf::defineSprite(6, {swf::showFrame()}));
        tags.push_back(swf::defineSprite(7, {swf::place({.id = 6, .name = "language_select"}), swf::showFrame()}));
        tags.push_back(swf::defineSprite(8, {swf::place({.id = 7, .name = "option"}), swf::showFrame()}));
        tags.push_back(swf::place({.depth = 2, .id = 1, .matrix = Matrix::atPixel(size.width / 2 - 220, 60)}));
        tags.push_back(swf::place({.depth = 3, .id = 8, .name = "option_all"}));
        tags.push_back(
            swf::place({.depth = 4, .id = 9, .name = "title", .matrix = Matrix::atPixel(size.width / 2 - 220, 64)}));
        // The labels: music, effects, voices, party control, joystick, vibration, language, back, the heading.
        std::string script =
            "var labels = [\"Music\", \"Effects\", \"Voices\", \"Party Control\", \"Joystick\", \"Language\"];\n"
            "var languages = [\"English\", \"Fran\xc3\xa7\x61is\", \"Deutsch\", \"Italiano\", \"Espa\xc3\xb1ol\", "
            "\"Japanese\","
            " \"Korean\", \"Chinese\", \"Portugu\xc3\xaas\"];\n"
            "var music = 3; var effects = 3; var voice = 1; var party = 0; var stick = 0; var language = 0;\n"
            // The movie's own words, in each language that it has them in (English where it has none): the page is
            // in the language that the game speaks, which init gives.
            "var offered = [true, true, true, true, true, true, true, true, true];\n"
            "var onWords = [\"On\", \"Oui\"]; var offWords = [\"Off\", \"Non\"];\n"
            "var rightWords = [\"R\", \"D\"]; var leftWords = [\"L\", \"G\"];\n"
            "var speaks = 0;\n"
            "function word(words) { return words[speaks] != undefined ? words[speaks] : words[0]; }\n"
            "function onOff(v) { return v != 0 ? word(onWords) : word(offWords); }\n"
            "function show() { btn_music.caption = labels[0] + \" \" + music; btn_effects.caption = labels[1] + \" \" +"
            " effects; btn_voice.caption = labels[2] + \" \" + onOff(voice); btn_party.caption = labels[3] + \" \" +"
            " onOff(party); btn_stick.caption = labels[4] + \" \" + (stick != 0 ? word(rightWords) : word(leftWords));"
            " btn_language.caption = languages[language]; }\n"
            "function label(text, otherwise) { return text == undefined || text == \"\" ? otherwise : text; }\n"
            "function setStr(musicText, effectsText, voicesText, partyText, joystickText, vibration, languageText,"
            " back, heading) {\n"
            "    _root.heading = heading;\n"
            "    btn_back.caption = back;\n"
            "    var given = [musicText, effectsText, voicesText, partyText, joystickText, languageText];\n"
            "    for (var i = 0; i < 6; i++) labels[i] = label(given[i], labels[i]);\n"
            "    show();\n"
            "}\n"
            "function init(m, e, v, p, l, mode, s) { music = m; effects = e; voice = v; party = p; language = l;"
            " speaks = l; stick = s; show(); }\n"
            // A language that comes without a name is one that the game does not offer: the button passes it by.
            "option_all.option.language_select.setLanguageText = function(a, b, c, d, e, f, g, h, i) {"
            " var given = [a, b, c, d, e, f, g, h, i]; for (var k = 0; k < 9; k++) { _root.offer(k, given[k]);"
            " languages[k] = _root.label(given[k], languages[k]); } _root.show(); };\n"
            "function offer(k, name) { offered[k] = name != undefined && name != \"\"; }\n"
            // Volumes step 0 to 5, switches between 0 and 1, the language through the nine.
            "function step(name) {\n"
            "    if (name == \"btn_music\") { music = (music + 1) % 6; return music; }\n"
            "    if (name == \"btn_effects\") { effects = (effects + 1) % 6; return effects; }\n"
            "    if (name == \"btn_voice\") { voice = 1 - voice; return voice; }\n"
            "    if (name == \"btn_party\") { party = 1 - party; return party; }\n"
            "    if (name == \"btn_stick\") { stick = 1 - stick; return stick; }\n"
            "    var next = (language + 1) % 9; var tries = 0;\n"
            "    while (!offered[next] && tries < 9) { next = (next + 1) % 9; tries++; }\n"
            "    language = next; return language;\n"
            "}\n" +
            restsUp("btn_back") + "btn_back.on_clicked = function() { fscommand(\"1\", \"\"); };\n";
        tags.push_back(swf::place(
            {.depth = 10, .id = 5, .name = "btn_back", .matrix = Matrix::atPixel(size.width / 2 - 100, 100)}));
        int depth = 11;
        for (const Setting& setting : settings) {
            tags.push_back(swf::place(
                {.depth = depth++,
                 .id = 5,
                 .name = setting.name,
                 .matrix = Matrix::atPixel(size.width / 2 - 210 + setting.column * 220, 170 + setting.row * 60)}));
            script += restsUp(setting.name) + setting.name + ".on_clicked = function() { fscommand(\"" +
                      setting.command + "\", \"\" + _root.step(\"" + setting.name + "\")); _root.show(); };\n";
        }
        script += "show();\n";
        ok = writeMovie(context, "option", size, tags, script) && ok;
    }
    return ok;
}

bool buildTransition(const Context& context) {
    const Size& size = kSizes[0];
    Tags tags = {rectangle(1, 2000, 2000, kShade), swf::defineSprite(2, {swf::place({.id = 1}), swf::showFrame()}),
                 swf::place({.depth = 1, .id = 2, .name = "fade0"}),
                 swf::place({.depth = 2, .id = 2, .name = "fade1"})};
    const std::string script =
        "fade0._visible = false;\nfade1._visible = false;\n"
        "function showAni() { fade0._visible = true; }\n"
        "function hideAni() { fade0._visible = false; fade1._visible = false; }\n"
        "function showAni2() { fade1._visible = true; }\n"
        "function hideAni2() { fade0._visible = false; fade1._visible = false; }\n";
    return writeMovie(context, "transition", size, tags, script);
}

bool buildMapTitle(const Context& context) {
    // The banner shows a title for three seconds, then the movie asks to close unless the old film still runs. The
    // old film is the sepia of a weak device: a brown veil over the view, dark bands above and below, two scratches.
    constexpr Color kSepia{112, 72, 30, 90};
    constexpr Color kBand{20, 12, 4, 170};
    constexpr Color kScratch{236, 228, 200, 70};
    bool ok = true;
    for (const Size& size : kSizes) {
        Tags tags = {
            rectangle(1, 420, 60, kPanel), labelFont(), label(3, 420, 40, "title", kLight, 24),
            swf::defineSprite(
                2, {swf::place({.id = 1}), swf::place({.depth = 2, .id = 3, .matrix = Matrix::atPixel(0, 14)}),
                    swf::showFrame()}),
            rectangle(4, size.width, size.height, kSepia), rectangle(5, size.width, 36, kBand),
            rectangle(6, 2, size.height, kScratch),
            swf::defineSprite(7, {swf::place({.depth = 1, .id = 4}), swf::place({.depth = 2, .id = 5}),
                                  swf::place({.depth = 3, .id = 5, .matrix = Matrix::atPixel(0, size.height - 36)}),
                                  swf::place({.depth = 4, .id = 6, .matrix = Matrix::atPixel(size.width / 3, 0)}),
                                  swf::place({.depth = 5, .id = 6, .matrix = Matrix::atPixel(size.width * 3 / 4, 0)}),
                                  swf::showFrame()}),
            swf::place({.depth = 1, .id = 7, .name = "film"}),
            // The banner stands low in the middle, between the stick and the hand button, so that the conversation
            // box, its speaker's plate and its skip button at the top stay clear of it.
            swf::place({.depth = 2,
                        .id = 2,
                        .name = "banner",
                        .matrix = Matrix::atPixel(size.width / 2 - 210, size.height - 100)})};
        const std::string script =
            "banner._visible = false; film._visible = false; var shownFrames = -1;\n"
            "function setMaptitle(text) { banner.title = text; banner._visible = true; shownFrames = 0; }\n"
            "function setChapterTitle(text) { setMaptitle(text); }\n"
            "function setOldEffect(on) { _root.oldFilm = on; film._visible = on; if (!on && shownFrames < 0)"
            " fscommand(\"100\", \"\"); }\n"
            "_root.onEnterFrame = function() { if (shownFrames < 0) return; shownFrames++; if (shownFrames < 90) "
            "return;"
            " banner._visible = false; shownFrames = -1; if (!_root.oldFilm) fscommand(\"100\", \"\"); };\n";
        ok = writeMovie(context, "mapTitle", size, tags, script) && ok;
    }
    return ok;
}

}  // namespace

bool buildStartMovies(const Context& context) {
    bool ok = buildSplash(context);
    ok = buildMainMenu(context) && ok;
    ok = buildOption(context) && ok;
    ok = buildTransition(context) && ok;
    return buildMapTitle(context) && ok;
}

}  // namespace menus

bool buildMenus(const Context& context) {
    bool ok = menus::buildStartMovies(context);
    ok = menus::buildFieldMovies(context) && ok;
    ok = menus::buildBattleMovies(context) && ok;
    ok = menus::buildPartyMovies(context) && ok;
    return menus::buildRaceMovies(context) && ok;
}

}  // namespace sample
