#include "support/RestingButtons.h"

#include "menuqz/RenderQZ.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/sprite_instance.h"

#include <cstring>

namespace support {
namespace {

/// Clips nest no deeper than this in the menus' movies; a deeper walk stops.
constexpr int kDeepest = 16;

qbswf::sprite_instance* asSprite(qbswf::character* clip) {
    return clip && clip->is(qbswf::sprite_instance::CLASS_ID) ? static_cast<qbswf::sprite_instance*>(clip) : nullptr;
}

/// Whether the menus would let the clip take a touch were it enabled: a name with "btn" in it, or a handler of the
/// touch (as the layer's own test asks).
bool pressable(const qbswf::sprite_instance& clip) {
    return std::strstr(clip.get_name().c_str(), "btn") != nullptr || clip.has_mouse_handler();
}

void walk(qbswf::sprite_instance& sprite, const std::string& path, int depth, std::vector<MovieButton>& out) {
    if (depth > kDeepest) return;
    qbswf::display_list& children = sprite.get_display_list();
    for (int i = 0; i < children.size(); ++i) {
        qbswf::sprite_instance* child = asSprite(children.get_character(i));
        if (!child) continue;
        const std::string name = child->get_name().c_str();
        const std::string childPath = name.empty() ? path : path.empty() ? name : path + "." + name;
        const int pressed = child->get_frameid_from_label("pressed");
        if (pressed >= 0 && pressable(*child)) out.push_back({childPath, child, pressed});
        walk(*child, childPath, depth + 1, out);
    }
}

std::string frameText(const qbswf::sprite_instance& clip) {
    return "on frame " + std::to_string(clip.get_current_frame() + 1) + " of " +
           std::to_string(clip.get_frame_count()) +
           (clip.get_play_state() == qbswf::character::PLAY ? ", playing" : ", standing");
}

}  // namespace

std::vector<MovieButton> buttonsOf(RenderQZ& movie) {
    std::vector<MovieButton> buttons;
    if (qbswf::sprite_instance* root = asSprite(movie.GetFlashRoot())) walk(*root, "", 0, buttons);
    return buttons;
}

bool shownWhole(const MovieButton& button) {
    for (const qbswf::character* clip = button.clip; clip; clip = clip->get_parent())
        if (!clip->get_visible()) return false;
    return true;
}

bool heldDown(RenderQZ& movie, const MovieButton& button) {
    for (int c = 0; c < RenderQZ::kControllerCount; ++c)
        for (const qbswf::character* held = movie.GetController(c).pressed.get_ptr(); held; held = held->get_parent())
            if (held == button.clip) return true;
    return false;
}

std::string restlessness(RenderQZ& movie, const MovieButton& button) {
    const qbswf::sprite_instance& clip = *button.clip;
    const bool still = clip.get_play_state() != qbswf::character::PLAY;
    // A finger that slid onto the button holds it as well, though no press played its pressed frame.
    if (heldDown(movie, button)) return still ? "" : "held down, " + frameText(clip);
    if (!RenderQZ::CanHandleMouseEvent(button.clip)) return still ? "" : "disabled, " + frameText(clip);
    if (still && clip.get_current_frame() < button.pressedFrame) return "";
    return "held by no finger, " + frameText(clip) + ", its pressed frame " + std::to_string(button.pressedFrame + 1);
}

}  // namespace support
