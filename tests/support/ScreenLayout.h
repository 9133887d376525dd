#pragma once

#include "support/Png.h"

#include <string>
#include <vector>

namespace qbswf {
class root;
}

namespace support {

/// Where a point of a movie, in its pixels, lies on the screen, from the root's own conversion the other way; false
/// for a root that shows nothing.
bool screenPointOf(const qbswf::root& root, float movieX, float movieY, int& x, int& y);

/// One thing that a player sees on a screen's movie, with the box on the screen, in pixels, that its drawing covers:
/// a piece of the screen (a named clip of the movie's root that draws something, or, for a clip that spreads over
/// the whole screen like a popup's veil, each of its named clips in turn) or a button: a clip of the menus' widget
/// (with a `label` text, its caption), or any other clip that the menus press and that shows itself pressed under the
/// finger (a save slot, the field's hand button), which may stand inside a piece.
struct ShownElement {
    int screen = 0;
    std::string path;  ///< from the movie's root, as "help.btn_help_back"
    bool piece = false;
    bool button = false;
    /// Whether the button is the widget, with a caption; another button shows what its texts say.
    bool captioned = false;
    std::string text;  ///< a button's caption, or the texts that a piece or a button without a caption shows
    Pixel colour;      ///< of a button's caption
    /// The pixels it covers, from `left` and `top` up to, not including, `right` and `bottom`.
    int left = 0, top = 0, right = 0, bottom = 0;
    /// Whether the pixel at `x`, `y` is one of its own: the game presses what is drawn on the pixel under the finger.
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    /// Where a button's caption draws its letters; empty (left > right) for a button without one.
    int captionLeft = 1, captionTop = 1, captionRight = 0, captionBottom = 0;
};

/// What the enabled screens among these show, each walked from its root; clips that are hidden, and everything inside
/// them, are left out. Needs a running game.
std::vector<ShownElement> shownElements(const std::vector<int>& screens);

/// The enabled screens among these that lay a ground of one opaque colour over the whole screen (a result screen's):
/// what is drawn under them, the screens below and the 3D view, is hidden. A veil that lets the view show through
/// (a popup's) is no ground. Needs a running game.
std::vector<int> screensWithAGround(const std::vector<int>& screens);

/// What is wrong with them as a player sees them in the picture, one line a fault; empty when nothing is: a button
/// without a caption, a caption none of whose pixels are drawn in its colour, a caption whose letters leave their
/// button or sit off its middle, two pieces that cover each other in part where one of them shows words.
std::string layoutTroubles(const std::vector<ShownElement>& elements, const Picture& picture);

}  // namespace support
