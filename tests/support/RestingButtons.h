#pragma once

#include <string>
#include <vector>

class RenderQZ;
namespace qbswf {
class sprite_instance;
}

namespace support {

/// A clip of a movie that the menus press and that shows itself pressed: it has a "pressed" frame, and the menus let
/// it take a touch, or would if it were enabled.
struct MovieButton {
    std::string path;  ///< through the named clips from the movie's root, as "yesNo.btn_yes"
    qbswf::sprite_instance* clip = nullptr;
    int pressedFrame = 0;
};

/// Every button of a loaded movie, shown or hidden, in the order of its display lists.
std::vector<MovieButton> buttonsOf(RenderQZ& movie);

/// How a button stands otherwise than a player relies on, or nothing while it stands as it should. While no finger
/// holds it, one that takes a touch stands still on a frame before its pressed one, as it was drawn at rest; one that
/// a script disabled (a choice drawn pressed) stands still wherever the script put it. One that a finger holds stands
/// still too, once its press has played: on its pressed frame, or at rest where the finger slid onto it.
std::string restlessness(RenderQZ& movie, const MovieButton& button);

/// Whether the button and every clip around it are shown. A hidden clip stands as it was, playing or not, until it
/// is shown again: only then does it move, and show how it stands.
bool shownWhole(const MovieButton& button);

/// Whether a finger holds the button down through the menus of its movie.
bool heldDown(RenderQZ& movie, const MovieButton& button);

}  // namespace support
