#pragma once

#include "tools/sample/Step.h"
#include "tools/swf/Movie.h"
#include "tools/swf/Shapes.h"
#include "tools/swf/Tags.h"
#include "tools/swf/Text.h"

#include <initializer_list>
#include <string>

/// The widgets of the sample's menu movies, with one look: a night-blue ground, gold panels and buttons. Each group of
/// screens writes its movies in a file of its own from these, and `buildMenus` calls every group.
namespace sample::menus {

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
constexpr Color kLight{236, 228, 200, 255};
/// The face of every label: a font of no glyphs, so that the player draws its text from the font file of the
/// language.
constexpr int kFont = 100;

/// The sizes that a sized screen has a movie for, with their file suffixes.
struct Size {
    int width;
    int height;
    const char* suffix;
};
inline constexpr Size kSizes[] = {{800, 480, ""}, {854, 480, "_854"}, {960, 640, "_960"}};

/// The battle's command buttons, which the tutorial's ring frames: their size, and the step from one to the next down
/// their column on a screen 480 pixels tall, which a taller screen spreads.
inline constexpr int kCommandWidth = 150;
inline constexpr int kCommandHeight = 44;
inline constexpr int kCommandStep = 52;
/// Where the column ends, from the screen's right edge.
inline constexpr int kCommandRight = 20;
/// Where the tutorials point at the column, across the layout of 480 by 320.
inline constexpr int kCommandPoint = 425;
/// Between two commands of the column on a screen of that height.
constexpr int commandGap(int height) {
    return kCommandStep * height / 480 - kCommandHeight;
}

Tag rectangle(int id, int width, int height, Color color);
/// Compiles a script; an error fails the step.
bool code(const Context& context, const std::string& source, const char* name, Tag& tag);
Tag labelFont();
/// The label widget: one line of centred text in a box, showing the variable of the clip that holds it.
Tag label(int id, int width, int height, const char* variable, Color color, int pixels = 20);
/// The paragraph widget: like the label, but a multiline field, so that the lines it wraps run down from the top of
/// its box; a label centres them on the place of its one line.
Tag paragraph(int id, int width, int height, const char* variable, Color color, int pixels = 20);
/// The button widget: a gold plate that darkens while pressed, as a sprite with a "pressed" label, and its caption,
/// the variable "caption" of the button, in letters of `pixels`.
void addButtonWidget(Tags& tags, int plate, int pressedPlate, int caption, int sprite, int width, int height,
                     int pixels = 20);
/// A button's clip: its look at rest on its first frame, then the frame labelled "pressed", which `pressedChanges`
/// make of it. The clip stands still on either frame, so that the press that the menus play there holds for as long
/// as the finger does, and nothing plays it on into the look at rest and round again.
Tag buttonSprite(int id, Tags atRest, Tags pressedChanges);
/// The script that keeps a placed button at rest: it stands on its first frame, and goes back to it when the finger
/// lifts, on the button or off it.
std::string restsUp(const std::string& path);

struct Button {
    const char* name;
    const char* command;
};

/// Writes "data/swf/Menus/" + name + the size's suffix + ".swf": the tags, then the script in the first frame.
bool writeMovie(const Context& context, const std::string& name, const Size& size, Tags tags,
                const std::string& script);
/// Functions that do nothing, for a movie that has nothing to show for them.
std::string quietFunctions(std::initializer_list<const char*> names);

// The groups of movies, each in its own file; `buildMenus` runs them all.
/// The splash, the title, the options, the transition and the map title.
bool buildStartMovies(const Context& context);
/// Loading, the joystick, the conversation box, the debug text, the field HUD, the in-game menu, the character tab
/// and the save and load list.
bool buildFieldMovies(const Context& context);
/// The battle HUD, the battle result and the chapter result.
bool buildBattleMovies(const Context& context);
/// The inventory, the shards, the shop and item use, the party order, the maps, the quests and the level select.
bool buildPartyMovies(const Context& context);
/// The race HUD and the tutorials' overlay.
bool buildRaceMovies(const Context& context);

}  // namespace sample::menus
