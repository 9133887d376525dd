#include "tools/actionscript/Compiler.h"
#include "tools/sample/Step.h"
#include "tools/swf/Movie.h"
#include "tools/swf/Shapes.h"
#include "tools/swf/Tags.h"

#include <string>
#include <vector>

// The sample's menu movies, drawn from one set of widgets with one look: a night-blue ground, gold panels and
// buttons. Each movie offers the functions that its screen calls and sends the commands that the screen takes.

namespace sample {
namespace {

using swf::Color;
using swf::Matrix;
using swf::Tag;
using swf::Tags;

constexpr int kTwips = swf::kTwipsPerPixel;
constexpr Color kGround{16, 24, 56, 255};
constexpr Color kPanel{40, 56, 112, 255};
constexpr Color kGold{214, 170, 60, 255};
constexpr Color kGoldPressed{150, 110, 30, 255};
constexpr Color kShade{0, 0, 0, 255};

/// The sizes that a sized screen has a movie for, with their file suffixes.
struct Size {
    int width;
    int height;
    const char* suffix;
};
constexpr Size kSizes[] = {{800, 480, ""}, {854, 480, "_854"}, {960, 640, "_960"}};

Tag rectangle(int id, int width, int height, Color color) {
    swf::Shape shape;
    shape.bound = {0, width * kTwips, 0, height * kTwips};
    shape.fills = {{.color = color}};
    shape.records =
        swf::polygon({{0, 0}, {width * kTwips, 0}, {width * kTwips, height * kTwips}, {0, height * kTwips}});
    return swf::defineShape(id, shape);
}

/// Compiles a script; an error fails the step.
bool code(const Context& context, const std::string& source, const char* name, Tag& tag) {
    const actionscript::Compilation compiled = actionscript::compile(source, name);
    if (!compiled.error.empty()) {
        context.error(std::string(name) + ": " + compiled.error);
        return false;
    }
    tag = swf::doAction(compiled.code);
    return true;
}

/// The button widget: a gold plate that darkens while pressed, as a sprite with a "pressed" label.
void addButtonWidget(Tags& tags, int plate, int pressedPlate, int sprite, int width, int height) {
    tags.push_back(rectangle(plate, width, height, kGold));
    tags.push_back(rectangle(pressedPlate, width, height, kGoldPressed));
    tags.push_back(swf::defineSprite(sprite, {swf::place({.id = plate}), swf::showFrame(), swf::frameLabel("pressed"),
                                              swf::removeAt(1), swf::place({.id = pressedPlate}), swf::showFrame()}));
}

struct Button {
    const char* name;
    const char* command;
};

bool writeMovie(const Context& context, const std::string& name, const Size& size, Tags tags,
                const std::string& script) {
    Tag action;
    if (!code(context, script, name.c_str(), action)) return false;
    tags.push_back(action);
    tags.push_back(swf::showFrame());
    const swf::Bytes bytes = swf::write(swf::Movie{.tags = tags, .width = size.width, .height = size.height});
    return context.write("data/swf/Menus/" + name + size.suffix + ".swf",
                         std::as_bytes(std::span(bytes.data(), bytes.size())));
}

/// Functions that only note their call, for a movie that has nothing to show for them yet.
std::string quietFunctions(std::initializer_list<const char*> names) {
    std::string source;
    for (const char* name : names) source += std::string("function ") + name + "() {}\n";
    return source;
}

bool buildSplash(const Context& context) {
    const Size& size = kSizes[0];
    Tags tags = {swf::backgroundColor(kGround),
                 rectangle(1, size.width, size.height, kGround),
                 rectangle(2, 520, 120, kPanel),
                 rectangle(3, 320, 36, kGold),
                 swf::defineSprite(4, {swf::place({.id = 3}), swf::showFrame()}),
                 swf::place({.depth = 1, .id = 1}),
                 swf::place({.depth = 2, .id = 2, .name = "title", .matrix = Matrix::atPixel(140, 120)}),
                 swf::place({.depth = 3, .id = 4, .name = "prompt", .matrix = Matrix::atPixel(240, 360)})};
    const std::string script =
        "prompt._visible = false;\n"
        "function init(text) { _root.promptText = text; }\n"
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
                     rectangle(2, 360, size.height - 80, kPanel)};
        addButtonWidget(tags, 3, 4, 5, 240, 44);
        const int left = size.width / 2 - 120;
        tags.push_back(swf::place({.depth = 1, .id = 1}));
        tags.push_back(swf::place({.depth = 2, .id = 2, .matrix = Matrix::atPixel(size.width / 2 - 180, 40)}));
        std::string script =
            quietFunctions({"setStr", "setHelpStr", "setAboutStr", "enableMQP", "hideMoreGames", "forcePressBack",
                            "freeTga", "setInfo", "showKoreanGRB", "hideKoreanGRB", "initHelpMode"}) +
            "function init(saved, language) { btn_continue.enabled = saved; }\n";
        int depth = 10;
        int top = 90;
        for (const Button& button : buttons) {
            tags.push_back(
                swf::place({.depth = depth++, .id = 5, .name = button.name, .matrix = Matrix::atPixel(left, top)}));
            script += std::string(button.name) + ".stop();\n" + button.name +
                      ".on_clicked = function() { fscommand(\"" + button.command + "\", \"\"); };\n" + button.name +
                      ".onRelease = function() { this.gotoAndStop(1); };\n";
            top += 60;
        }
        ok = writeMovie(context, "mainMenu", size, tags, script) && ok;
    }
    return ok;
}

bool buildOption(const Context& context) {
    const Button buttons[] = {{"btn_back", "1"}, {"btn_music_off", "2"}, {"btn_music_on", "2"}};
    const char* values[] = {"", "0", "5"};
    bool ok = true;
    for (const Size& size : kSizes) {
        Tags tags = {rectangle(1, 440, size.height - 120, kPanel)};
        addButtonWidget(tags, 3, 4, 5, 200, 44);
        tags.push_back(swf::defineSprite(6, {swf::showFrame()}));
        tags.push_back(swf::defineSprite(7, {swf::place({.id = 6, .name = "language_select"}), swf::showFrame()}));
        tags.push_back(swf::defineSprite(8, {swf::place({.id = 7, .name = "option"}), swf::showFrame()}));
        tags.push_back(swf::place({.depth = 1, .id = 1, .matrix = Matrix::atPixel(size.width / 2 - 220, 60)}));
        tags.push_back(swf::place({.depth = 2, .id = 8, .name = "option_all"}));
        std::string script =
            "function setStr() {}\nfunction init() {}\n"
            "option_all.option.language_select.setLanguageText = function() {};\n";
        int depth = 10;
        int top = 100;
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            const Button& button = buttons[i];
            tags.push_back(swf::place({.depth = depth++,
                                       .id = 5,
                                       .name = button.name,
                                       .matrix = Matrix::atPixel(size.width / 2 - 100, top)}));
            script += std::string(button.name) + ".stop();\n" + button.name +
                      ".on_clicked = function() { fscommand(\"" + button.command + "\", \"" + values[i] + "\"); };\n";
            top += 70;
        }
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
    bool ok = true;
    for (const Size& size : kSizes) {
        Tags tags = {
            rectangle(1, 420, 60, kPanel), swf::defineSprite(2, {swf::place({.id = 1}), swf::showFrame()}),
            swf::place({.depth = 1, .id = 2, .name = "banner", .matrix = Matrix::atPixel(size.width / 2 - 210, 30)})};
        const std::string script =
            "function setMaptitle(text) { _root.title = text; }\n"
            "function setOldEffect(on) { _root.oldFilm = on; }\n"
            "function setChapterTitle(text) { _root.title = text; }\n"
            "_root.onEnterFrame = function() {};\n";
        ok = writeMovie(context, "mapTitle", size, tags, script) && ok;
    }
    return ok;
}

}  // namespace

/// The movies of the splash, the title, the options, the transition and the map title.
bool buildMenus(const Context& context) {
    bool ok = buildSplash(context);
    ok = buildMainMenu(context) && ok;
    ok = buildOption(context) && ok;
    ok = buildTransition(context) && ok;
    return buildMapTitle(context) && ok;
}

}  // namespace sample
