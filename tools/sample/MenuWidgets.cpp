/*
 * Turns menu widgets given in pixels into SWF tags in twips, and writes a list of such tags with
 * its script as one movie. The widgets only return or append tags; nothing reaches the disk until
 * `writeMovie`, which compiles the script through `code` and closes the frame. Fields name their
 * font by `kFont`, so the tag from `labelFont` belongs in a movie's list ahead of them.
 */
#include "tools/sample/MenuWidgets.h"

#include "tools/actionscript/Compiler.h"

#include <algorithm>
#include <span>
#include <vector>

namespace sample::menus {

Tag rectangle(int id, int width, int height, Color color) {
    swf::Shape shape;
    shape.bound = {0, width * kTwips, 0, height * kTwips};
    shape.fills = {{.color = color}};
    shape.records =
        swf::polygon({{0, 0}, {width * kTwips, 0}, {width * kTwips, height * kTwips}, {0, height * kTwips}});
    return swf::defineShape(id, shape);
}

// On an error `tag` keeps its old value, and the report begins with `name`, which tells the reader
// which script failed.
bool code(const Context& context, const std::string& source, const char* name, Tag& tag) {
    const actionscript::Compilation compiled = actionscript::compile(source, name);
    if (!compiled.error.empty()) {
        context.error(std::string(name) + ": " + compiled.error);
        return false;
    }
    tag = swf::doAction(compiled.code);
    return true;
}

Tag labelFont() {
    return swf::defineFont(kFont, {.name = "Menu Sans"});
}

namespace {

Tag textField(int id, int width, int height, const char* variable, Color color, int pixels, bool multiline) {
    return swf::defineEditText(id, {.bound = {0, width * kTwips, 0, height * kTwips},
                                    .variable = variable,
                                    .multiline = multiline,
                                    .readOnly = true,
                                    .fontId = kFont,
                                    .height = pixels * kTwips,
                                    .color = color,
                                    .align = 2});
}

}  // namespace

Tag label(int id, int width, int height, const char* variable, Color color, int pixels) {
    return textField(id, width, height, variable, color, pixels, false);
}

Tag paragraph(int id, int width, int height, const char* variable, Color color, int pixels) {
    return textField(id, width, height, variable, color, pixels, true);
}

void addButtonWidget(Tags& tags, int plate, int pressedPlate, int caption, int sprite, int width, int height,
                     int pixels) {
    tags.push_back(rectangle(plate, width, height, kGold));
    tags.push_back(rectangle(pressedPlate, width, height, kGoldPressed));
    // The letters' middle lies about three fifths of their size below the top of their line: a line set that far
    // above the plate's middle centres the caption on a plate of any height.
    const int top = std::max(0, height / 2 - pixels * 3 / 5);
    // For a plate 44 high with letters of 20, `top` is 22 - 12 = 10 and the box gets the other 34,
    // ending at the plate's lower edge. On a plate 20 high the sum is -2, which is held at 0.
    tags.push_back(label(caption, width, height - top, "caption", kGround, pixels));
    // The sprite comes after the three characters it places by id. Its second frame lists changes
    // only: the gold plate leaves depth 1 before the pressed one takes it, and the caption stays
    // above at depth 2.
    tags.push_back(
        buttonSprite(sprite,
                     {swf::place({.id = plate}),
                      swf::place({.depth = 2, .id = caption, .name = "label", .matrix = Matrix::atPixel(0, top)})},
                     {swf::removeAt(1), swf::place({.id = pressedPlate})}));
}

Tag buttonSprite(int id, Tags atRest, Tags pressedChanges) {
    // The action is a constant, which compiles.
    static const Tag standStill = swf::doAction(actionscript::compile("stop();", "a button's frame").code);
    Tags frames = std::move(atRest);
    frames.push_back(standStill);
    frames.push_back(swf::showFrame());
    // A label names the frame still open, so it has to follow the first `showFrame`.
    frames.push_back(swf::frameLabel("pressed"));
    frames.insert(frames.end(), pressedChanges.begin(), pressedChanges.end());
    frames.push_back(standStill);
    frames.push_back(swf::showFrame());
    return swf::defineSprite(id, frames);
}

// Assigning these handlers replaces earlier ones on the clip, so a script that wants its own
// release must assign it later and do the return to frame 1 itself.
std::string restsUp(const std::string& path) {
    return path + ".stop();\n" + path + ".onRelease = function() { this.gotoAndStop(1); };\n" + path +
           ".onReleaseOutside = function() { this.gotoAndStop(1); };\n";
}

bool writeMovie(const Context& context, const std::string& name, const Size& size, Tags tags,
                const std::string& script) {
    Tag action;
    // Compiling first means that a script with an error writes no movie.
    if (!code(context, script, name.c_str(), action)) return false;
    // The action must come before `showFrame` to run in the first frame.
    tags.push_back(action);
    tags.push_back(swf::showFrame());
    const swf::Bytes bytes = swf::write(swf::Movie{.tags = tags, .width = size.width, .height = size.height});
    return context.write("data/swf/Menus/" + name + size.suffix + ".swf",
                         std::as_bytes(std::span(bytes.data(), bytes.size())));
}

std::string quietFunctions(std::initializer_list<const char*> names) {
    std::string source;
    for (const char* name : names) source += std::string("function ") + name + "() {}\n";
    return source;
}

}  // namespace sample::menus
