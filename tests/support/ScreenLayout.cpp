#include "support/ScreenLayout.h"

#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "platform/Numbers.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/shape/styles.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/timeline/generic_character.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"
#include "support/RunningGame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace support {
namespace {

constexpr float kTwipsPerPixel = 20;
/// Clips nest no deeper than this in the menus' movies; a deeper walk stops.
constexpr int kDeepest = 16;
/// A caption counts as drawn when this many pixels of its button have about its colour: a letter's stroke or two.
constexpr int kDrawnPixels = 8;
/// Letters are smoothed at their edges, so their colour is met within this much.
constexpr int kColourTolerance = 24;
/// Pixels that a caption's letters may stray past their button, which their smoothing takes.
constexpr int kSlack = 2;
/// A caption sits in the middle of its button within this part of the button's height, as an eye takes it.
constexpr int kOffMiddleShare = 10;
/// A clip that covers this share of the screen is a backdrop (a ground, a veil) for the clips that it holds.
constexpr float kBackdropShare = 0.8f;

/// A ground covers this share of the screen at least: all of it but the rounding of its edges.
constexpr float kGroundShare = 0.98f;

/// A box on the screen, in pixels; empty while left > right.
struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool empty() const { return left > right || top > bottom; }
    void add(const Box& other) {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

/// The screen's box of a box in a clip's coordinates (twips), through the clip's world matrix and the root's view.
Box screenBox(const qbswf::root& root, const qbswf::matrix& world, const qbswf::rect& local) {
    Box box;
    for (const qbswf::point corner : {qbswf::point{local.x_min, local.y_min}, qbswf::point{local.x_max, local.y_min},
                                      qbswf::point{local.x_min, local.y_max}, qbswf::point{local.x_max, local.y_max}}) {
        const qbswf::point movie = world.transform(corner);
        int x = 0, y = 0;
        if (!screenPointOf(root, movie.x / kTwipsPerPixel, movie.y / kTwipsPerPixel, x, y)) return {};
        box.add({static_cast<float>(x), static_cast<float>(y), static_cast<float>(x), static_cast<float>(y)});
    }
    return box;
}

std::string textOf(const qbswf::edit_text_character& text) {
    return std::string(text.get_text().c_str());
}

Pixel colourOf(const qbswf::edit_text_character& text) {
    const qbswf::rgba colour = text.get_definition()->color;
    return {colour.r, colour.g, colour.b, colour.a};
}

qbswf::edit_text_character* asText(qbswf::character* clip) {
    return clip && clip->is(qbswf::edit_text_character::CLASS_ID) ? static_cast<qbswf::edit_text_character*>(clip)
                                                                  : nullptr;
}
qbswf::sprite_instance* asSprite(qbswf::character* clip) {
    return clip && clip->is(qbswf::sprite_instance::CLASS_ID) ? static_cast<qbswf::sprite_instance*>(clip) : nullptr;
}

/// The button widget's caption: its child `label`. A line of text holds a `label` too, but a button has a second
/// frame, in which it shows itself pressed.
qbswf::edit_text_character* captionOf(qbswf::sprite_instance& clip) {
    if (clip.get_frame_count() < 2) return nullptr;
    qbswf::display_list& children = clip.get_display_list();
    for (int i = 0; i < children.size(); ++i) {
        qbswf::character* child = children.get_character(i);
        if (child && child->get_name() == "label" && asText(child)) return asText(child);
    }
    return nullptr;
}

/// A clip without a caption that the menus press (a name with "btn" in it, or a handler of the touch), that takes a
/// touch now and shows itself pressed under the finger: a button to the player. One that a script has disabled, or
/// whose parent is, takes no touch and shows nothing under the finger, as an empty slot of the load list lies flat:
/// it is a part of the panel, not a button, and the touches on it are the screen's.
bool pressable(qbswf::sprite_instance& clip) {
    const bool pressed = std::strstr(clip.get_name().c_str(), "btn") != nullptr || clip.has_mouse_handler();
    return pressed && clip.is_enabled() && clip.get_frameid_from_label("pressed") >= 0;
}

struct Walk {
    int screen;
    const qbswf::root& root;
    Box whole;  ///< the screen
    std::vector<ShownElement>& out;

    /// What a shown clip draws: its shapes' boxes and its texts' letters, with the texts it shows.
    Box ink(qbswf::character& clip, std::string& texts, int depth) {
        Box box;
        if (!clip.get_visible() || depth > kDeepest) return box;
        if (qbswf::edit_text_character* text = asText(&clip)) {
            const qbswf::rect letters = text->get_letter_bounds();
            if (textOf(*text).empty() || letters.is_empty()) return box;
            texts += (texts.empty() ? "" : " | ") + textOf(*text);
            return screenBox(root, text->get_world_matrix(), letters);
        }
        if (qbswf::sprite_instance* sprite = asSprite(&clip)) {
            qbswf::display_list& children = sprite->get_display_list();
            for (int i = 0; i < children.size(); ++i)
                if (qbswf::character* child = children.get_character(i)) box.add(ink(*child, texts, depth + 1));
            return box;
        }
        if (clip.is(qbswf::generic_character::CLASS_ID)) {
            qbswf::rect bound;
            clip.get_bound(&bound);
            // A shape's bound is in its parent's coordinates.
            const qbswf::matrix world = clip.get_parent() ? clip.get_parent()->get_world_matrix() : qbswf::matrix{};
            return screenBox(root, world, bound);
        }
        return box;
    }

    static void place(ShownElement& element, const Box& box) {
        element.left = platform::toInt(std::round(box.left));
        element.top = platform::toInt(std::round(box.top));
        element.right = platform::toInt(std::round(box.right));
        element.bottom = platform::toInt(std::round(box.bottom));
    }

    /// The labelled buttons inside a clip, for their captions.
    void buttons(qbswf::character& clip, const std::string& path, int depth) {
        qbswf::sprite_instance* sprite = asSprite(&clip);
        if (!sprite || !clip.get_visible() || depth > kDeepest) return;
        if (qbswf::edit_text_character* caption = captionOf(*sprite)) {
            std::string texts;
            ShownElement button{
                .screen = screen, .path = path, .button = true, .captioned = true, .colour = colourOf(*caption)};
            if (caption->get_visible()) button.text = textOf(*caption);
            const Box box = ink(clip, texts, depth);
            if (box.empty()) return;
            place(button, box);
            std::string letters;
            if (const Box drawn = ink(*caption, letters, depth + 1); !drawn.empty()) {
                button.captionLeft = platform::toInt(std::round(drawn.left));
                button.captionTop = platform::toInt(std::round(drawn.top));
                button.captionRight = platform::toInt(std::round(drawn.right));
                button.captionBottom = platform::toInt(std::round(drawn.bottom));
            }
            out.push_back(button);
            return;
        }
        if (pressable(*sprite)) {
            ShownElement button{.screen = screen, .path = path, .button = true};
            const Box box = ink(clip, button.text, depth);
            if (box.empty()) return;
            place(button, box);
            out.push_back(button);
            return;
        }
        eachNamedChild(*sprite, path, [&](qbswf::character& child, const std::string& childPath) {
            buttons(child, childPath, depth + 1);
        });
    }

    template <typename Visit>
    static void eachNamedChild(qbswf::sprite_instance& sprite, const std::string& path, Visit visit) {
        qbswf::display_list& children = sprite.get_display_list();
        for (int i = 0; i < children.size(); ++i) {
            qbswf::character* child = children.get_character(i);
            if (!child || child->get_name().empty()) continue;
            const std::string name = child->get_name().c_str();
            visit(*child, path.empty() ? name : path + "." + name);
        }
    }

    /// The pieces of a clip: its named clips, each of those that a mask clips cut to the mask.
    void pieces(qbswf::sprite_instance& sprite, const std::string& path, int depth) {
        Box mask;
        int maskedUpTo = 0;
        eachNamedChild(sprite, path, [&](qbswf::character& child, const std::string& childPath) {
            if (child.get_clip_depth() > 0) {
                std::string texts;
                mask = ink(child, texts, depth);
                maskedUpTo = child.get_clip_depth();
            }
            piece(child, childPath, depth, child.get_depth() <= maskedUpTo ? &mask : nullptr);
        });
    }

    /// A piece of the screen; one that spreads over the screen stands for its named clips, and one that shows
    /// nothing but a colour over it is a backdrop.
    void piece(qbswf::character& clip, const std::string& path, int depth, const Box* mask) {
        if (!clip.get_visible() || depth > kDeepest) return;
        std::string texts;
        Box box = ink(clip, texts, depth);
        if (mask) {
            box.left = std::max(box.left, mask->left);
            box.top = std::max(box.top, mask->top);
            box.right = std::min(box.right, mask->right);
            box.bottom = std::min(box.bottom, mask->bottom);
        }
        if (box.empty()) return;
        qbswf::sprite_instance* sprite = asSprite(&clip);
        const float area = (box.right - box.left) * (box.bottom - box.top);
        const float screenArea = (whole.right - whole.left) * (whole.bottom - whole.top);
        if (area >= kBackdropShare * screenArea && !(sprite && captionOf(*sprite))) {
            if (sprite) pieces(*sprite, path, depth + 1);
            return;
        }
        ShownElement element{.screen = screen, .path = path, .piece = true, .text = texts};
        place(element, box);
        out.push_back(element);
        buttons(clip, path, depth);
        // A piece that is a button was listed by `buttons` as well: one entry does for both.
        if (out.back().button && out.back().path == path) {
            out.back().piece = true;
            out.erase(out.end() - 2);
        }
    }
};

bool inside(const ShownElement& a, const ShownElement& b) {
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

/// Two pieces cover each other in part, and one of them has words that the other may hide; one that lies wholly on
/// another (a button on a popup's panel) stands on it, and marks without words may meet (the hero beside his goal on
/// a map).
/// Two boxes that meet where neither holds the other.
bool cross(const ShownElement& a, const ShownElement& b) {
    const bool meet = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    return meet && !inside(a, b) && !inside(b, a);
}

bool overlap(const ShownElement& a, const ShownElement& b) {
    return cross(a, b) && !(a.text.empty() && b.text.empty());
}

std::string describe(const ShownElement& element) {
    std::ostringstream text;
    text << "screen " << element.screen << " " << (element.button ? "button " : "") << element.path << " \""
         << element.text << "\" at (" << element.left << ", " << element.top << ")-(" << element.right << ", "
         << element.bottom << ")";
    return text.str();
}

std::string captionBox(const ShownElement& element) {
    std::ostringstream text;
    text << "(" << element.captionLeft << ", " << element.captionTop << ")-(" << element.captionRight << ", "
         << element.captionBottom << ")";
    return text.str();
}

/// The middle row of a button's pixels in its caption's colour, where its letters are laid out; -1 when there are
/// none. A screen stretched to the display draws the plate's edge a pixel inside the button's box, and the ground
/// beside the plate may be of the caption's colour.
int inkMiddle(const Picture& picture, const ShownElement& element) {
    std::vector<int> rows;
    const int top = std::max(element.top, element.captionTop), bottom = std::min(element.bottom, element.captionBottom);
    const int left = std::max(element.left, element.captionLeft), right = std::min(element.right, element.captionRight);
    for (int y = std::max(0, top); y < std::min(picture.height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(picture.width, right); ++x)
            if (picture.at(x, y).isNear(element.colour, kColourTolerance)) rows.push_back(y);
    return rows.empty() ? -1 : rows[rows.size() / 2];
}

int pixelsOfColour(const Picture& picture, const ShownElement& element, Pixel colour) {
    int count = 0;
    for (int y = std::max(0, element.top); y < std::min(picture.height, element.bottom); ++y)
        for (int x = std::max(0, element.left); x < std::min(picture.width, element.right); ++x)
            if (picture.at(x, y).isNear(colour, kColourTolerance)) ++count;
    return count;
}

}  // namespace

bool screenPointOf(const qbswf::root& root, float movieX, float movieY, int& x, int& y) {
    qbswf::point origin{0, 0};
    qbswf::point unit{1000, 1000};
    root.screen_to_logical(origin);
    root.screen_to_logical(unit);
    const float scaleX = (unit.x - origin.x) / 1000;
    const float scaleY = (unit.y - origin.y) / 1000;
    if (scaleX == 0 || scaleY == 0) return false;
    x = platform::toInt((movieX - origin.x) / scaleX);
    y = platform::toInt((movieY - origin.y) / scaleY);
    return true;
}

std::vector<ShownElement> shownElements(const std::vector<int>& screens) {
    std::vector<ShownElement> elements;
    for (const int screen : screens) {
        IMenuBase* menu = menus().getScreen(screen);
        qbswf::root* root = menu ? menu->GetRoot() : nullptr;
        qbswf::sprite_instance* movie = root ? asSprite(root->get_root_movie()) : nullptr;
        if (!menus().isEnabled(screen) || !movie || !movie->get_visible()) continue;
        Walk walk{screen, *root, {}, elements};
        const qbswf::rect frame{0, root->get_movie_width() * kTwipsPerPixel, 0,
                                root->get_movie_height() * kTwipsPerPixel};
        walk.whole = screenBox(*root, qbswf::matrix{}, frame);
        walk.pieces(*movie, "", 1);
    }
    return elements;
}

std::vector<int> screensWithAGround(const std::vector<int>& screens) {
    std::vector<int> grounded;
    for (const int screen : screens) {
        IMenuBase* menu = menus().getScreen(screen);
        qbswf::root* root = menu ? menu->GetRoot() : nullptr;
        qbswf::sprite_instance* movie = root ? asSprite(root->get_root_movie()) : nullptr;
        if (!menus().isEnabled(screen) || !movie || !movie->get_visible()) continue;
        std::vector<ShownElement> unused;
        Walk walk{screen, *root, {}, unused};
        const qbswf::rect frame{0, root->get_movie_width() * kTwipsPerPixel, 0,
                                root->get_movie_height() * kTwipsPerPixel};
        walk.whole = screenBox(*root, qbswf::matrix{}, frame);
        const float screenArea = (walk.whole.right - walk.whole.left) * (walk.whole.bottom - walk.whole.top);
        // The shapes that the root itself draws, named or not, each in one solid colour that hides what lies under.
        qbswf::display_list& children = movie->get_display_list();
        for (int i = 0; i < children.size(); ++i) {
            qbswf::character* child = children.get_character(i);
            if (!child || !child->get_visible() || !child->is(qbswf::generic_character::CLASS_ID)) continue;
            const auto* shape = dynamic_cast<const qbswf::shape_character_def*>(child->get_character_def());
            if (!shape || shape->get_fill_styles().size() == 0) continue;
            bool opaque = child->get_world_cxform().a_mult >= 1;
            for (int f = 0; f < shape->get_fill_styles().size(); ++f) {
                const qbswf::fill_style& fill = shape->get_fill_styles()[f];
                opaque = opaque && fill.type == qbswf::fill_style::SOLID && fill.color.a == 255;
            }
            std::string texts;
            const Box box = walk.ink(*child, texts, 1);
            if (!opaque || box.empty()) continue;
            const float left = std::max(box.left, walk.whole.left), right = std::min(box.right, walk.whole.right);
            const float top = std::max(box.top, walk.whole.top), bottom = std::min(box.bottom, walk.whole.bottom);
            if (right > left && bottom > top && (right - left) * (bottom - top) >= kGroundShare * screenArea) {
                grounded.push_back(screen);
                break;
            }
        }
    }
    return grounded;
}

std::string layoutTroubles(const std::vector<ShownElement>& elements, const Picture& picture) {
    std::string troubles;
    for (const ShownElement& element : elements) {
        if (!element.button || !element.captioned) continue;
        if (element.text.empty())
            troubles += "\n  no caption: " + describe(element);
        else if (pixelsOfColour(picture, element, element.colour) < kDrawnPixels)
            troubles += "\n  caption not drawn: " + describe(element);
        if (element.text.empty() || element.captionLeft > element.captionRight) continue;
        if (element.captionLeft < element.left - kSlack || element.captionRight > element.right + kSlack ||
            element.captionTop < element.top - kSlack || element.captionBottom > element.bottom + kSlack)
            troubles += "\n  caption leaves its button: " + describe(element) + ", letters " + captionBox(element);
        // Where the eye finds the letters: the middle row of the pixels drawn in the caption's colour, which the
        // few pixels of the descenders and the accents hardly move.
        const int middle = (element.top + element.bottom) / 2;
        const int ink = inkMiddle(picture, element);
        const int allowed = std::max(kSlack, (element.bottom - element.top) / kOffMiddleShare);
        if (ink >= 0 && std::abs(ink - middle) > allowed)
            troubles += "\n  caption off its button's middle by " + std::to_string(ink - middle) +
                        " pixels: " + describe(element);
    }
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const ShownElement& a = elements[i];
            const ShownElement& b = elements[j];
            if (a.piece && b.piece && overlap(a, b)) troubles += "\n  overlap: " + describe(a) + " and " + describe(b);
            // A button crossed by another, or by words that are no part of it, reads as the other's: a tap on the
            // place where they meet finds one of them.
            else if ((a.button && b.button && cross(a, b)) || ((a.button || b.button) && overlap(a, b)))
                troubles += "\n  over a button: " + describe(a) + " and " + describe(b);
        }
    return troubles;
}

}  // namespace support
